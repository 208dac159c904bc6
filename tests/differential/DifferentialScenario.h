#pragma once
#include <cstdint>
#include <ostream>
#include <vector>

#include "SimParameters.h"

class CLifeformList;

// How a scenario's first population is laid out.
enum class Layout {
    // SeedPopulation: the food plants ahead of the animals.
    Seeded,
    // Both classes mixed, each linked in at a random position, so that list
    // order is not the order of creation.
    Interleaved,
    // Animals on the field's edges heading out of it, food plants on the
    // edge lines at whole-number places: clamping and equal x values.
    EdgeCrowd,
    // Animals driven into the corners, food plants on every whole-number
    // point around them: many lifeforms at exactly equal distances.
    Cornered,
    // Seeded, then fields set by hand as no operation sets them: some
    // animals reach beyond DISTANCE_FAR, some carry the food kind.
    OddFields,
    // Seeded, with lifeforms of a class of their own among them.
    WithStrangers,
};

struct DifferentialScenario {
    const char* pszName;
    Layout layout;
    SimParameters params;
    std::uint32_t nAnimals;
    std::uint32_t nFood;
    std::uint32_t nRandomState; // the random source's state before the population is built
    std::int32_t nSteps;
};

// Builds the scenario's first population into the empty list, drawing from
// the random source as it stands; every lifeform reads pParams.
void BuildPopulation(const DifferentialScenario& scenario, CLifeformList& list, SimParameters* pParams);

// The table of scenarios the two steps are compared on.
const std::vector<DifferentialScenario>& DifferentialScenarios();

// Names the scenario in test output.
void PrintTo(const DifferentialScenario& scenario, std::ostream* pOut);
