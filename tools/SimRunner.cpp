#include "SimRunner.h"

#include "CsvWriter.h"
#include "JournalPlayer.h"
#include "JsonLinesDumper.h"
#include "PopulationHistory.h"
#include "ProgressMeter.h"

SimRunner::SimRunner(const RunSettings& settings, CsvWriter& csv, JsonLinesDumper* pDumper)
    : m_settings(settings), m_csv(csv), m_pDumper(pDumper), m_simulation(settings.engine)
{
    m_simulation.SetPopulationLimit(m_settings.maxPopulation);
}

SimRunner::~SimRunner() = default;

RunOutcome SimRunner::Run()
{
    Seed();
    Report(0, m_simulation.Count());
    RunOutcome outcome;
    std::int64_t& step = outcome.lastStep;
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
    }
    // What the journal holds after its last step (a reset, a change) still
    // belongs to the state it ends with.
    if (step == m_settings.steps && !ApplyJournalAfter(step))
        outcome.reachedLimit = true;
    // The dump always ends with the last step, wherever the run stopped.
    if (m_pDumper != nullptr && !IsDumped(step) && !OutputFailed())
        m_pDumper->WriteSnapshot(step, m_simulation.List());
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
        m_pPlayer->Begin();
        return;
    }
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
    if (m_pProgress != nullptr)
        m_pProgress->Update(step, m_settings.steps, list.m_nCount);
}

bool SimRunner::IsDumped(std::int64_t step) const { return step % m_settings.dumpEvery == 0; }

bool SimRunner::OutputFailed() const { return m_csv.Failed() || (m_pDumper != nullptr && m_pDumper->Failed()); }
