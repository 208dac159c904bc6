#pragma once
#include <string>
#include <vector>

#include "SweepOptions.h"
#include "SweepRun.h"
#include "Outcome.h"

// Every combination of the swept values with every seed, in grid order: the
// first option of zolvane-sim's table varies slowest, the seed fastest. Each
// run's CSV is named from its values and seed, so that a later sweep over
// the same values finds it:
// "food-raise-speed=30_hungry-level=200_seed=7.csv" (a parameter file by
// its name without the extension).
class SweepGrid {
public:
    // Builds the runs into an absolute folder; refused, saying why, when a
    // run's settings cannot be resolved (a parameter file that cannot be
    // read) or two runs would share a file name.
    static OutcomeOf<std::vector<SweepRun>> Build(const SweepOptions& options, const std::string& absoluteOutDir);

    // The number of runs, without building them (0 when it would overflow).
    static std::size_t Count(const SweepOptions& options);

private:
    static std::string NameValue(const std::string& option, const std::string& value);
    static std::string StatePath(const std::string& csvPath);
};
