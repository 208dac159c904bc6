#pragma once
#include <cstdint>

#include "CLifeformList.h"
#include "RunSettings.h"

class CsvWriter;
class JsonLinesDumper;

// One headless run: seeds the population from the settings, then steps it,
// reporting the counts after every step and, when a dumper is given, the
// whole population at step 0, every dumpEvery-th step and the last step.
class SimRunner {
public:
    SimRunner(const RunSettings& settings, CsvWriter& csv, JsonLinesDumper* pDumper);
    ~SimRunner();
    SimRunner(const SimRunner&) = delete;
    SimRunner& operator=(const SimRunner&) = delete;

    // Runs to the last step, or stops early once an output has failed (there
    // is no point simulating what cannot be written). Returns the number of
    // the last step run.
    std::int64_t Run();

private:
    void Seed();
    void Advance();
    void Report(std::int64_t step);
    bool IsDumped(std::int64_t step) const;
    bool OutputFailed() const;

    // Holds the record that every lifeform reads live, so it outlives them.
    RunSettings m_settings;
    CsvWriter& m_csv;
    JsonLinesDumper* m_pDumper;
    CLifeformList m_list;
};
