#pragma once
#include <string>
#include <vector>

// One option of zolvane-sim swept over several values, each value in the
// text that zolvane-sim accepts ("--hungry-level" over "200", "400").
struct SweepAxis {
    std::string option;
    std::vector<std::string> values;

    friend bool operator==(const SweepAxis&, const SweepAxis&) = default;
};

// The sweep's command line: the axes in the order of zolvane-sim's option
// table (whatever order they were typed in), the seeds, the run length, the
// folder, and how to run.
struct SweepOptions {
    std::vector<SweepAxis> axes;
    std::vector<std::string> seeds{"1"};
    std::string steps = "1000";
    std::string outDir;
    std::string checkpointEvery; // empty: no checkpoints
    unsigned jobs = 0;           // 0: one per processor
    bool list = false;
    bool quiet = false;

    friend bool operator==(const SweepOptions&, const SweepOptions&) = default;
};
