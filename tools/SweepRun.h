#pragma once
#include <string>
#include <vector>

#include "RunSettings.h"

// One run of a sweep: the zolvane-sim arguments that make it (the same
// whether it runs on a thread of the sweep or as a command of its own),
// where its CSV goes, and its settings as zolvane-sim resolves them.
struct SweepRun {
    std::vector<std::string> simArgs; // after the program name, ending with --output CSV
    std::string csvPath;              // absolute
    std::string paramsText;           // the --params value as given, or empty
    RunSettings settings;
};
