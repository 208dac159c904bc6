#pragma once
#include <cstdint>

#include "PopulationCount.h"

// Told about the population after seeding (step 0) and after every step of
// a run, in order: what a plot or a progress bar needs without the list.
class StepObserver {
public:
    virtual ~StepObserver() = default;
    virtual void OnStep(std::int64_t step, const PopulationCount& count) = 0;
};
