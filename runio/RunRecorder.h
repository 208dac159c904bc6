#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "PopulationHistory.h"
#include "RunJournal.h"

class BufferedWriter;
struct PopulationCount;
struct SimParameters;

// What the desktop program keeps of its current run, from the first Start
// after program start or Reset: the counts after every step (8 bytes a
// step), written as zolvane-sim writes its CSV, and the run journal that
// zolvane-sim --replay makes the same run from. A Reset ends the run; it
// stays available for export until the next Start begins a new one.
class RunRecorder {
public:
    bool HasRun() const { return !m_journal.IsEmpty(); }
    // A run that has begun and not been ended by a Reset.
    bool IsRunning() const { return HasRun() && !m_journal.HasEnded(); }
    std::int64_t Steps() const { return m_nSteps; }
    const PopulationHistory& History() const { return m_history; }
    const RunJournal& Journal() const { return m_journal; }

    // After a Start has seeded the population, which count holds;
    // nRandomStateBefore is the random state before the seeding. Outside a
    // run this begins a new one.
    void NoteStart(std::uint32_t nRandomStateBefore, const SimParameters& record, std::uint32_t nAnimals,
                   std::uint32_t nFood, const PopulationCount& count);
    // After a step, with the counts it left.
    void NoteStep(const PopulationCount& count);
    void NoteRecord(RecordChange change, const SimParameters& record);
    void NoteReset();

    // The journal with its end line: the steps so far and the fingerprint
    // of the state as it stands.
    std::string JournalText(std::uint64_t nFingerprint) const;
    // The counts of every step so far, as a state file keeps them.
    std::vector<PopulationCount> Counts() const;

    // Why a state's journal and counts cannot be taken up as a run of the
    // window (empty when they can): the journal must parse and reach the
    // state's step without a Reset, with a count for every step.
    static std::string CheckTakeUp(const std::string& journal, const std::vector<PopulationCount>& counts,
                                   std::int64_t nSteps);
    // Goes on with the run a state file held, at its step: its journal (as
    // far as the state) and its counts, which CheckTakeUp accepted.
    void TakeUp(const std::string& journal, const std::vector<PopulationCount>& counts);
    // The run was brought back to the state after nStep of its steps (at
    // most those taken): it goes on from there as a new branch, with the
    // counts up to that step and the journal as far as the state, which
    // says where the branch begins.
    void GoBack(std::int64_t nStep);
    // The header and a line for every step of the run.
    void WritePopulationCsv(BufferedWriter& out) const;

private:
    RunJournal m_journal;
    PopulationHistory m_history;
    std::int64_t m_nSteps = 0;
};
