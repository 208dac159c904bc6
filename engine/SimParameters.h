#pragma once
#include <cstdint>

class SimRandom;

// The record of every tunable value of a run: exactly eight signed 32-bit
// fields, stored byte for byte in ".sim" files. Any value is accepted in any
// field; nothing is clamped.
struct SimParameters {
    std::int32_t nFoodRaiseSpeed = 0;
    std::int32_t nHungryLevel = 200;
    std::int32_t nReproductionLevel = 200;
    std::int32_t nSegmentationLevel = 200;
    std::int32_t nStepsPerSecond = 25;
    std::int32_t nAnimalPopulation = 25;
    std::int32_t nFoodPopulation = 25;
    std::int32_t bRandomize = 0;

    // The four tuning levels, each plus Jitter with its radius. A reader
    // draws one number from the run's random source when bRandomize is
    // non-zero and none otherwise.
    std::int32_t GetFoodRaiseSpeed(SimRandom& random) const;
    std::int32_t GetHungryLevel(SimRandom& random) const;
    std::int32_t GetReproductionLevel(SimRandom& random) const;
    std::int32_t GetSegmentationLevel(SimRandom& random) const;

    // 0 without drawing when bRandomize is 0; otherwise (d * 2r) / 32767 - r
    // for the next random number d.
    std::int32_t Jitter(std::int32_t nRadius, SimRandom& random) const;

    friend bool operator==(const SimParameters&, const SimParameters&) = default;
};

static_assert(sizeof(SimParameters) == 32, "the record is exactly the 32 bytes of a .sim file");
