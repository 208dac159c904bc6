#pragma once
#include <cstdint>
#include <string>

#include <optional>

#include "RunJournal.h"
#include "SimOptions.h"
#include "SimParameters.h"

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
    StepEngine engine = StepEngine::Fast;
    std::int64_t maxPopulation = DEFAULT_MAX_POPULATION;
    // A replay: the journal gives the record, the counts, the seed and the
    // steps, and the entries that change them on the way.
    std::optional<RunJournal> journal;

    // Reads the parameter file if one was given and applies the overrides.
    // Returns an empty string on success, otherwise one sentence for the user.
    std::string Resolve(const SimOptions& options);

private:
    std::string LoadParamsFile(const std::string& path);
    std::string LoadJournal(const std::string& path);
    void ApplyOverrides(const SimOptions& options);
    std::string ResolveCounts(const SimOptions& options);
};
