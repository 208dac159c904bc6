/*
 * Adds to each of the record's four tuning levels a jitter of its own radius, drawn from the run's
 * random source only when bRandomize is non-zero.
 */
#include "SimParameters.h"

#include "SimRandom.h"
#include "WrapArithmetic.h"

namespace {
constexpr std::int32_t FOOD_RAISE_JITTER = 20;
constexpr std::int32_t ANIMAL_LEVEL_JITTER = 200;
constexpr std::int32_t SEGMENTATION_JITTER = 50;
} // namespace

std::int32_t SimParameters::Jitter(std::int32_t nRadius, SimRandom& random) const
{
    // No draw is made here, so a record without randomizing leaves the random sequence untouched.
    if (bRandomize == 0)
        return 0;
    const std::int32_t d = random.Next();
    const std::int32_t p = WrapMul(d, WrapMul(2, nRadius));
    // For radius 20: d 0 gives -20, d 16384 gives 655360 / 32767 = 20 minus 20, which is 0, and d
    // 32767 gives 20.
    return WrapSub(p / SIM_RANDOM_MAX, nRadius);
}

std::int32_t SimParameters::GetFoodRaiseSpeed(SimRandom& random) const
{
    return WrapAdd(nFoodRaiseSpeed, Jitter(FOOD_RAISE_JITTER, random));
}

std::int32_t SimParameters::GetHungryLevel(SimRandom& random) const
{
    return WrapAdd(nHungryLevel, Jitter(ANIMAL_LEVEL_JITTER, random));
}

std::int32_t SimParameters::GetReproductionLevel(SimRandom& random) const
{
    return WrapAdd(nReproductionLevel, Jitter(ANIMAL_LEVEL_JITTER, random));
}

std::int32_t SimParameters::GetSegmentationLevel(SimRandom& random) const
{
    return WrapAdd(nSegmentationLevel, Jitter(SEGMENTATION_JITTER, random));
}
