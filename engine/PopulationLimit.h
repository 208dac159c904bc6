#pragma once
#include <cstdint>

// A run stops stepping once its population has reached this many lifeforms.
// Each step costs the square of the population in the reference step and can
// nearly double it, so an unbounded run would sooner or later exhaust the
// memory; the desktop program and zolvane-sim share this default.
constexpr std::int32_t DEFAULT_POPULATION_LIMIT = 1000000;

// The largest number of animals or of food plants a run is seeded with, in
// the desktop program and in zolvane-sim: enough for any experiment, small
// enough that the seeding fits in memory.
constexpr std::uint32_t MAX_SEED_COUNT = 1000000;
