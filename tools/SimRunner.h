#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RunSettings.h"
#include "Simulation.h"

class CsvWriter;
class JournalPlayer;
class JsonLinesDumper;
class PopulationHistory;
class ProgressMeter;

// How a run ended: the number of its last step, and whether it stopped there
// because the population had reached the limit with steps still to go.
struct RunOutcome {
    std::int64_t lastStep = 0;
    bool reachedLimit = false;
    // The state's fingerprint where the run ended, as a journal's end line holds it.
    std::uint64_t fingerprint = 0;
};

// One headless run: seeds the population from the settings, then steps it,
// reporting the counts after every step and, when a dumper is given, the
// whole population at step 0, every dumpEvery-th step and the last step.
// With a journal in the settings it makes the journal's run instead: seeds
// as its first Start did and applies each entry after the steps it names.
// A resumed run goes on from the state it was read in, reporting from the
// step it was taken at. With a checkpoint file it writes the run's whole
// state there after every checkpointEvery-th step and after the last one.
class SimRunner {
public:
    SimRunner(const RunSettings& settings, CsvWriter& csv, JsonLinesDumper* pDumper);
    ~SimRunner();
    SimRunner(const SimRunner&) = delete;
    SimRunner& operator=(const SimRunner&) = delete;

    // Keeps the counts of every step, after the CSV line is written; a
    // resumed run first gives it the steps before its state, when known.
    void SetHistory(PopulationHistory& history);
    void SetProgress(ProgressMeter& progress) { m_pProgress = &progress; }

    // Runs to the last step. Stops early once an output has failed (there is
    // no point simulating what cannot be written) or, before any step, once
    // the population has reached the limit; the outputs then end there.
    RunOutcome Run();

    // The sentence of the last checkpoint that could not be written; empty
    // when every one was.
    const std::string& CheckpointError() const { return m_strCheckpointError; }

private:
    void Seed();
    bool ApplyJournalAfter(std::int64_t step);
    void Report(std::int64_t step, const PopulationCount& count);
    bool IsDumped(std::int64_t step) const;
    bool OutputFailed() const;
    bool IsCheckpoint(std::int64_t step) const;
    void WriteCheckpoint();
    void WriteLinesBefore(std::int64_t step);
    std::string CheckpointJournal() const;

    RunSettings m_settings;
    CsvWriter& m_csv;
    JsonLinesDumper* m_pDumper;
    PopulationHistory* m_pHistory = nullptr;
    ProgressMeter* m_pProgress = nullptr;
    std::shared_ptr<Simulation> m_pSimulation;
    Simulation& m_simulation;
    std::unique_ptr<JournalPlayer> m_pPlayer;
    // The counts of every step so far, for the checkpoints.
    std::vector<PopulationCount> m_counts;
    std::string m_strCheckpointError;
};
