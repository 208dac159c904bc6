#pragma once
#include <cstdint>

class CLifeformList;

// The numbers of animals and of food plants in a population.
struct PopulationCount {
    std::int64_t animals = 0;
    std::int64_t food = 0;

    std::int64_t Total() const { return animals + food; }
    friend bool operator==(const PopulationCount&, const PopulationCount&) = default;

    // Food plants are the lifeforms of KIND_FOOD; every other one is an
    // animal. Read from the list's own tally, without a walk.
    static PopulationCount Of(const CLifeformList& list);
};
