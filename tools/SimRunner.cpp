#include "SimRunner.h"

#include "AtomicFile.h"
#include "StateFile.h"

#include "CsvWriter.h"
#include "JournalPlayer.h"
#include "JsonLinesDumper.h"
#include "PopulationHistory.h"
#include "ProgressMeter.h"

SimRunner::SimRunner(const RunSettings& settings, CsvWriter& csv, JsonLinesDumper* pDumper)
    : m_settings(settings), m_csv(csv), m_pDumper(pDumper),
      m_pSimulation(settings.resumed ? settings.resumed : std::make_shared<Simulation>(settings.engine)),
      m_simulation(*m_pSimulation)
{
    m_simulation.SetPopulationLimit(m_settings.maxPopulation);
    if (m_settings.checkpointPath)
        m_counts.assign(m_settings.history.begin(), m_settings.history.end());
    // The state's own step is counted again when it is reported.
    if (!m_counts.empty())
        m_counts.pop_back();
}

void SimRunner::SetHistory(PopulationHistory& history)
{
    m_pHistory = &history;
    for (std::int64_t step = 0; step < m_settings.firstStep && step < std::ssize(m_settings.history); ++step)
        history.OnStep(step, m_settings.history[static_cast<std::size_t>(step)]);
}

SimRunner::~SimRunner() = default;

RunOutcome SimRunner::Run()
{
    Seed();
    RunOutcome outcome;
    std::int64_t& step = outcome.lastStep;
    step = m_settings.firstStep;
    if (m_settings.continuesCheckpoint)
        WriteLinesBefore(step);
    Report(step, m_simulation.Count());
    while (step < m_settings.steps && !OutputFailed()) {
        if (!ApplyJournalAfter(step)) {
            outcome.reachedLimit = true;
            break;
        }
        const std::optional<PopulationCount> count = m_simulation.Step();
        if (!count) {
            outcome.reachedLimit = true;
            break;
        }
        ++step;
        Report(step, *count);
        if (IsCheckpoint(step))
            WriteCheckpoint();
    }
    // What the journal holds after its last step (a reset, a change) still
    // belongs to the state it ends with.
    if (step == m_settings.steps && !ApplyJournalAfter(step))
        outcome.reachedLimit = true;
    // The dump always ends with the last step, wherever the run stopped.
    if (m_pDumper != nullptr && !IsDumped(step) && !OutputFailed())
        m_pDumper->WriteSnapshot(step, m_simulation.List());
    // The last state is kept wherever the run stopped, unless it was just
    // written or an output failed (a run whose outputs are cut short is not
    // one to go on from). A journal stopped at the limit may have made part
    // of what it holds for that step: such a state could not be taken up
    // again where the journal says, so the checkpoint before it stays.
    const bool stoppedInJournal = m_pPlayer != nullptr && outcome.reachedLimit;
    if (m_settings.checkpointPath && !IsCheckpoint(step) && !OutputFailed() && !stoppedInJournal)
        WriteCheckpoint();
    if (m_pProgress != nullptr)
        m_pProgress->Finish();
    outcome.fingerprint = m_simulation.Fingerprint();
    m_simulation.Reset();
    return outcome;
}

void SimRunner::Seed()
{
    if (m_settings.journal) {
        m_pPlayer = std::make_unique<JournalPlayer>(*m_settings.journal, m_simulation);
        if (m_settings.resumed)
            m_pPlayer->GoOnAfter(m_settings.firstStep);
        else
            m_pPlayer->Begin();
        return;
    }
    if (m_settings.resumed)
        return;
    m_simulation.Record() = m_settings.record;
    m_simulation.Random().SetState(m_settings.seed);
    m_simulation.Start(m_settings.animals, m_settings.food);
}

// False when a Start of the journal would take the population above the
// limit: the run stops there as it does at the limit.
bool SimRunner::ApplyJournalAfter(std::int64_t step) { return m_pPlayer == nullptr || m_pPlayer->ApplyAfter(step); }

void SimRunner::Report(std::int64_t step, const PopulationCount& count)
{
    const CLifeformList& list = m_simulation.List();
    m_csv.WriteStep(step, count, list);
    if (m_pDumper != nullptr && IsDumped(step))
        m_pDumper->WriteSnapshot(step, list);
    if (m_pHistory != nullptr)
        m_pHistory->OnStep(step, count);
    if (m_settings.checkpointPath)
        m_counts.push_back(count);
    if (m_pProgress != nullptr)
        m_pProgress->Update(step, m_settings.steps, list.m_nCount);
}

bool SimRunner::IsDumped(std::int64_t step) const { return step % m_settings.dumpEvery == 0; }

bool SimRunner::OutputFailed() const { return m_csv.Failed() || (m_pDumper != nullptr && m_pDumper->Failed()); }

bool SimRunner::IsCheckpoint(std::int64_t step) const
{
    return m_settings.checkpointPath && m_settings.checkpointEvery > 0 && step % m_settings.checkpointEvery == 0 &&
           step > m_settings.firstStep;
}

// A checkpoint that cannot be written does not stop the run: the next one may
// succeed, and the outputs are still worth having. The command reports it.
void SimRunner::WriteCheckpoint()
{
    const StateExtras extras{m_counts, CheckpointJournal()};
    const Outcome written = AtomicFile::WriteWhole(*m_settings.checkpointPath, StateFile::Encode(m_simulation, extras));
    if (!written.Ok())
        m_strCheckpointError = "cannot write the checkpoint " + *m_settings.checkpointPath + ": " + written.strError;
    else
        m_strCheckpointError.clear();
}

// A run taken up again by --continue still writes the whole run's CSV; the
// lines before its state are the counts the state kept.
void SimRunner::WriteLinesBefore(std::int64_t step)
{
    for (std::int64_t earlier = 0; earlier < step; ++earlier)
        m_csv.WriteCounts(earlier, m_settings.history[static_cast<std::size_t>(earlier)]);
}

// The journal as far as the state: a replay's still to come is kept whole,
// so that the run can go on with it; otherwise it ends at the state.
std::string SimRunner::CheckpointJournal() const
{
    if (!m_settings.runJournal)
        return {};
    const std::int64_t step = m_simulation.Steps();
    if (m_settings.runJournal->nEndSteps > step)
        return m_settings.runJournal->ToText();
    RunJournal journal = *m_settings.runJournal;
    journal.nEndSteps = step;
    journal.nEndFingerprint = m_simulation.Fingerprint();
    return journal.ToText();
}
