#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Outcome.h"

// What a sweep's summary says of one run, read back from the run's CSV.
struct RunStatistics {
    std::int64_t finalStep = 0;
    std::int64_t finalAnimals = 0;
    std::int64_t finalFood = 0;
    std::optional<std::int64_t> animalsDiedOutAt; // the first step without animals
    std::optional<std::int64_t> emptyAt;          // the first step without any lifeform
    std::int64_t animalSum = 0;
    std::int64_t peakAnimals = 0;
    std::int64_t foodSum = 0;
    std::int64_t peakFood = 0;

    std::int64_t Rows() const { return finalStep + 1; }

    // Reads a CSV of zolvane-sim ("step,animals,food", one line per step from
    // 0, each ending with "\n"); refused, saying why, for anything else.
    static OutcomeOf<RunStatistics> FromCsv(std::string_view text);

private:
    void Add(std::int64_t step, std::int64_t animals, std::int64_t food);
};
