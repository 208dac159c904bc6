#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "RunJournal.h"
#include "SimOptions.h"
#include "SimParameters.h"
#include "Outcome.h"

// Everything a run needs, resolved from the options: the record read from
// the parameter file (or the defaults) with the command-line overrides, and
// the two seeding counts.
class RunSettings {
public:
    SimParameters record;
    std::uint32_t animals = 0;
    std::uint32_t food = 0;
    std::int64_t steps = 0;
    std::uint32_t seed = 0;
    std::int64_t dumpEvery = 1;
    StepKind engine = StepKind::Fast;
    std::int64_t maxPopulation = DEFAULT_POPULATION_LIMIT;
    // A replay: the journal gives the record, the counts, the seed and the
    // steps, and the entries that change them on the way.
    std::optional<RunJournal> journal;

    // Reads the parameter file if one was given and applies the overrides.
    Outcome Resolve(const SimOptions& options);

private:
    Outcome LoadParamsFile(const std::string& path);
    Outcome LoadJournal(const std::string& path);
    void ApplyOverrides(const SimOptions& options);
    Outcome ResolveCounts(const SimOptions& options);
};
