#pragma once
#include <cstdint>

// The numbers of animals and of food plants in a population.
struct PopulationCount {
    std::int64_t animals = 0;
    std::int64_t food = 0;

    std::int64_t Total() const { return animals + food; }
    friend bool operator==(const PopulationCount&, const PopulationCount&) = default;
};
