#pragma once
#include <cstdint>

class CLifeform;
class CLifeformList;

constexpr std::int32_t MIN_SURVIVAL_ENERGY = 2;
constexpr std::int32_t MAX_AGE = 5000;

// Gives every lifeform in list order its turn: Step, Perceive of every
// lifeform from the head, Act, then the survival test, which removes the
// lifeform whose turn it is when its energy is below 2 or its age above 5000.
void SimulateStep(CLifeformList& list);

// Removes and deletes every lifeform; leaves the list empty.
void ClearPopulation(CLifeformList& list);

// True when the lifeform fails the survival test at the end of its turn.
bool FailsSurvival(const CLifeform& lifeform);
