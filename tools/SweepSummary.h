#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "SweepRun.h"
#include "Outcome.h"

struct RunStatistics;

// summary.csv: one line per run in grid order, made from the runs' CSV files
// alone, so that it is the same whichever way (threads, GNU parallel, a batch
// system, one at a time) and in whatever order the runs were made. Columns:
// the run's settings as zolvane-sim resolved them, the seed, then
// final_step, final_animals, final_food, animals_died_out_at and empty_at
// (the first step without animals, without any lifeform; empty if never),
// mean_animals, peak_animals, mean_food, peak_food (over steps 0 to
// final_step, means with three decimals) and stopped_at_limit (1 when the
// population reached --max-population before the last step, else 0).
class SweepSummary {
public:
    static std::string Header();

    // The line of one run from its CSV; refused, saying why, when the CSV is
    // not a whole run of these settings.
    static OutcomeOf<std::string> Line(const SweepRun& run, std::string_view csv);

    // The line of one run from its CSV file; refused with a sentence naming
    // the file when it cannot be read or is not a whole run. The summary is
    // the header and these lines in grid order, and is not written while
    // any run's line is refused.
    static OutcomeOf<std::string> LineFromFile(const SweepRun& run);

private:
    static std::string Settings(const SweepRun& run);
    static std::string Results(const RunStatistics& statistics, bool stoppedAtLimit);
    static std::string Mean(std::int64_t sum, std::int64_t rows);
    static std::string CsvField(const std::string& text);
};
