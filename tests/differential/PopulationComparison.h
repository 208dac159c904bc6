#pragma once
#include <string>

class CLifeformList;
struct SimParameters;

// A population and the records its lifeforms should point at.
struct PopulationView {
    const CLifeformList* pList;
    const SimParameters* pParams;
};

// The first difference between two populations, described for a failure
// message; empty when they agree on the count and, lifeform by lifeform in
// list order, on the class and every field. Doubles compare by their bits.
// Pointers compare by what they should point at: each lifeform at its own
// list and record, and an animal's remembered lifeforms at nothing.
std::string FirstDifference(const PopulationView& expected, const PopulationView& actual);
