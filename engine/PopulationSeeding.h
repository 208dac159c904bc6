#pragma once
#include <cstdint>

class CLifeformList;
struct SimParameters;

// Creates nAnimals animals, then nFood food plants, each linked in at the
// head of the list (which is not emptied first), all reading pParams.
void SeedPopulation(CLifeformList& list, SimParameters* pParams, std::uint32_t nAnimals, std::uint32_t nFood);
