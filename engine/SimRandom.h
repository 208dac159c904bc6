#pragma once
#include <cstdint>

// The simulation's one random source: the linear congruential sequence
// state = state * 214013 + 2531011 (mod 2^32), yielding bits 16..30.
// The state starts at 1. It is kept per thread, so that runs on different
// threads (a parameter sweep) each follow their own sequence; the program
// itself draws on one thread only.

// The next number of the sequence, 0 to 32767 inclusive.
std::int32_t SimRandom();

// The number the next SimRandom() will return, without drawing it.
std::int32_t PeekSimRandom();

// Sets the state, so that a run can start from a chosen point of the sequence.
void SetSimRandomState(std::uint32_t state);

// The current state, for fingerprints and tests.
std::uint32_t GetSimRandomState();

constexpr std::uint32_t SIM_RANDOM_INITIAL_STATE = 1;
constexpr std::int32_t SIM_RANDOM_MAX = 32767;
