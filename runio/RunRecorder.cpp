/*
 * Tracks the window's run as a RunJournal plus a PopulationHistory, with m_nSteps counting the
 * steps since the run began. While a run is open, the Note calls feed both. JournalText and Counts
 * export them, CheckTakeUp followed by TakeUp loads them back from a state file, and GoBack cuts
 * both back to an earlier step.
 */
#include "RunRecorder.h"

#include "CsvWriter.h"
#include "PopulationCount.h"

void RunRecorder::NoteStart(std::uint32_t nRandomStateBefore, const SimParameters& record, std::uint32_t nAnimals,
                            std::uint32_t nFood, const PopulationCount& count)
{
    // A Start during an open run becomes an entry at the current step; otherwise it opens a fresh
    // journal and history, with the counts after seeding as step 0's sample.
    if (IsRunning()) {
        m_journal.AddStart(m_nSteps, nAnimals, nFood);
        return;
    }
    m_journal.Begin(nRandomStateBefore, record, nAnimals, nFood);
    m_history = PopulationHistory();
    m_nSteps = 0;
    m_history.OnStep(0, count);
}

void RunRecorder::NoteStep(const PopulationCount& count)
{
    // Outside a run no step is counted, so the history holds step 0 plus one sample for each
    // counted step.
    if (!IsRunning())
        return;
    ++m_nSteps;
    m_history.OnStep(m_nSteps, count);
}

void RunRecorder::NoteRecord(RecordChange change, const SimParameters& record)
{
    if (IsRunning())
        m_journal.AddRecord(m_nSteps, change, record);
}

void RunRecorder::NoteReset()
{
    if (IsRunning())
        m_journal.AddReset(m_nSteps);
}

std::string RunRecorder::JournalText(std::uint64_t nFingerprint) const
{
    // The end line goes on a copy, so the stored journal stays open for more steps.
    RunJournal journal = m_journal;
    journal.nEndSteps = m_nSteps;
    journal.nEndFingerprint = nFingerprint;
    return journal.ToText();
}

std::vector<PopulationCount> RunRecorder::Counts() const
{
    std::vector<PopulationCount> counts;
    counts.reserve(m_history.Size());
    for (std::size_t step = 0; step < m_history.Size(); ++step)
        counts.push_back({m_history.At(step).animals, m_history.At(step).food});
    return counts;
}

std::string RunRecorder::CheckTakeUp(const std::string& journal, const std::vector<PopulationCount>& counts,
                                     std::int64_t nSteps)
{
    if (journal.empty())
        return "it holds no run journal, so the run could not be exported again.";
    const JournalParse parsed = RunJournal::Parse(journal);
    // A journal that fails to parse, has ended with a Reset, or ends at a step other than the
    // state's cannot be continued.
    if (!parsed.Ok() || parsed.journal.nEndSteps != nSteps || parsed.journal.HasEnded())
        return "its journal does not end at its step, so the run could not be exported again.";
    // Steps 0 through nSteps need nSteps + 1 counts; for example, a state at step 5 must bring 6.
    if (counts.size() != static_cast<std::size_t>(nSteps) + 1)
        return "it does not hold the counts of every step of its run.";
    return {};
}

void RunRecorder::TakeUp(const std::string& journal, const std::vector<PopulationCount>& counts)
{
    // The parse status is not checked again here, because TakeUp expects input that CheckTakeUp
    // accepted.
    m_journal = RunJournal::Parse(journal).journal;
    m_nSteps = m_journal.nEndSteps;
    m_history = PopulationHistory();
    for (std::size_t step = 0; step < counts.size(); ++step)
        m_history.OnStep(static_cast<std::int64_t>(step), counts[step]);
}

void RunRecorder::GoBack(std::int64_t nStep)
{
    // When no run is open, or the step lies outside 0 to m_nSteps, everything is left as it is.
    if (!IsRunning() || nStep < 0 || nStep > m_nSteps)
        return;
    m_journal.GoBack(nStep, m_nSteps);
    // Keeping nStep + 1 samples leaves steps 0 to nStep; for example, going back to step 3 keeps 4
    // samples.
    m_history.KeepFirst(static_cast<std::size_t>(nStep) + 1);
    m_nSteps = nStep;
}

void RunRecorder::WritePopulationCsv(BufferedWriter& out) const
{
    CsvWriter csv(out);
    csv.WriteHeader();
    for (std::size_t step = 0; step < m_history.Size(); ++step) {
        const PopulationHistory::Sample& sample = m_history.At(step);
        csv.WriteCounts(static_cast<std::int64_t>(step), {sample.animals, sample.food});
    }
}
