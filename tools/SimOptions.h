#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "PopulationLimit.h"
#include "StepKind.h"

// How the plot's vertical axis maps counts: evenly, or by log10(1 + count),
// which shows a few animals beside a hundred thousand food plants.
enum class PlotScale {
    Linear,
    Logarithmic,
};

// The largest --max-population. A step can at most double the population,
// so stopping once the limit is reached keeps memory bounded.
constexpr std::int64_t MAX_POPULATION_LIMIT = 100000000;

// The command line as given, before any file is read. An empty optional
// means the option was not given and the record (or the default) decides.
struct SimOptions {
    std::optional<std::string> paramsPath;
    std::optional<std::uint32_t> animals;
    std::optional<std::uint32_t> food;
    std::int64_t steps = 1000;
    std::uint32_t seed = 1;
    std::optional<std::int32_t> foodRaiseSpeed;
    std::optional<std::int32_t> hungryLevel;
    std::optional<std::int32_t> reproductionLevel;
    std::optional<std::int32_t> segmentationLevel;
    std::optional<std::int32_t> randomize;
    std::optional<std::string> dumpPath;
    std::int64_t dumpEvery = 1;
    StepKind engine = StepKind::Fast;
    std::int64_t maxPopulation = DEFAULT_POPULATION_LIMIT;
    std::optional<std::string> outputPath; // the CSV into a file instead of standard output
    std::optional<std::string> plotPath;
    PlotScale plotScale = PlotScale::Linear;
    bool withFingerprint = false;
    std::optional<std::string> replayPath;     // a run journal of the desktop program, made again
    std::optional<std::string> checkpointPath; // the run's state, written as it goes
    std::int64_t checkpointEvery = 0;          // 0: after the last step only
    std::optional<std::string> resumePath;     // a state file or a journal to go on from
    bool continueRun = false;                  // go on from the checkpoint file when it holds this run
    bool quiet = false;

    friend bool operator==(const SimOptions&, const SimOptions&) = default;
};
