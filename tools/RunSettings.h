#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RunJournal.h"
#include "SimOptions.h"
#include "Outcome.h"
#include "PopulationCount.h"
#include "SimParameters.h"

class Simulation;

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
    // Where the run's state is kept, and after every how many steps (0:
    // after the last step only).
    std::optional<std::string> checkpointPath;
    std::int64_t checkpointEvery = 0;
    // --continue: go on from the checkpoint when one of this run is there.
    bool continueRun = false;
    // A replay: the journal gives the record, the counts, the seed and the
    // steps, and the entries that change them on the way. Also a resumed
    // state's journal whose run goes on beyond the state.
    std::optional<RunJournal> journal;
    // The journal of the whole run, for the states it writes: a replay's
    // own, or the opening of a run seeded from the options, or the journal a
    // resumed state held. Empty for a state that held none.
    std::optional<RunJournal> runJournal;
    // --resume: the run as read from a state file or made to a journal's end,
    // the step it goes on from, and the counts of every step before when
    // known (empty otherwise).
    std::shared_ptr<Simulation> resumed;
    std::int64_t firstStep = 0;
    std::vector<PopulationCount> history;
    // --continue found a checkpoint of this run: the CSV still holds the
    // whole run, its lines before the state made from the history.
    bool continuesCheckpoint = false;

    // Reads the parameter file if one was given and applies the overrides.
    Outcome Resolve(const SimOptions& options);
    // With --continue, just before the run: reads the checkpoint when there
    // is one, and the run goes on from it; refused when it is of another
    // run or cannot be read. Not part of Resolve, so that a sweep reads each
    // checkpoint only when its run begins.
    Outcome ContinueFromCheckpoint();

private:
    Outcome LoadParamsFile(const std::string& path);
    Outcome LoadJournal(const std::string& path);
    Outcome LoadResume(const std::string& path, const SimOptions& options);
    Outcome ResumeFromState(const std::string& path, const SimOptions& options);
    Outcome ResumeFromJournalEnd(const std::string& path, const SimOptions& options);
    bool IsThisRun(const RunJournal& held) const;
    void ApplyOverrides(const SimOptions& options);
    Outcome ResolveCounts(const SimOptions& options);
};
