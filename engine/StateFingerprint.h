#pragma once
#include <cstdint>

class CLifeformList;

// A 64-bit FNV-1a over the whole state of a run: the lifeform count, every
// lifeform's fields in list order (age, energy, size, kind, x, y, and for
// animals heading, speed and range; doubles by their bit patterns) and last
// the state of the list's random source. Two runs, builds or machines agree on it only
// when they agree on every bit of the population and on the draws made.
std::uint64_t StateFingerprint(const CLifeformList& list);
