#pragma once
#include <string>
#include <vector>

#include "SweepRun.h"
#include "Outcome.h"

class ProgressMeter;

// Makes the runs of a sweep in this process, each on a thread of its own at
// a time. The engine's random source and scratch space are per thread, so a
// run gives the same CSV on any thread as zolvane-sim gives alone.
class SweepExecutor {
public:
    // Runs them all on up to jobs threads, reporting progress from the
    // calling thread. After the first failure no further run is started.
    // Returns one sentence per failed run.
    static std::vector<std::string> RunAll(const std::vector<const SweepRun*>& runs, unsigned jobs,
                                           ProgressMeter& progress);

    // One run on the calling thread, its CSV written whole or not at all.
    static Outcome RunOne(const SweepRun& run);
};
