#pragma once
#include <cstdint>

class CLifeformList;

// FNV-1a over every lifeform's fields in list order (the shared fields, and
// heading and speed for animals; doubles by their bit patterns) and then the
// random source's state. Two runs agree on it only when they agree on every
// bit of the population and on the number of draws made.
std::uint64_t PopulationFingerprint(const CLifeformList& list);
