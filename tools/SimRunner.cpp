#include "SimRunner.h"

#include "CsvWriter.h"
#include "FastStep.h"
#include "JournalPlayer.h"
#include "JsonLinesDumper.h"
#include "PopulationHistory.h"
#include "PopulationSeeding.h"
#include "ProgressMeter.h"
#include "SimRandom.h"
#include "SimulationStep.h"
#include "StateFingerprint.h"

SimRunner::SimRunner(const RunSettings& settings, CsvWriter& csv, JsonLinesDumper* pDumper)
    : m_settings(settings), m_csv(csv), m_pDumper(pDumper)
{
}

SimRunner::~SimRunner() { ClearPopulation(m_list); }

RunOutcome SimRunner::Run()
{
    Seed();
    Report(0);
    RunOutcome outcome;
    std::int64_t& step = outcome.lastStep;
    while (step < m_settings.steps && !OutputFailed()) {
        if (!ApplyJournalAfter(step) || AtLimit()) {
            outcome.reachedLimit = true;
            break;
        }
        Advance();
        ++step;
        Report(step);
    }
    // What the journal holds after its last step (a reset, a change) still
    // belongs to the state it ends with.
    if (step == m_settings.steps && !ApplyJournalAfter(step))
        outcome.reachedLimit = true;
    // The dump always ends with the last step, wherever the run stopped.
    if (m_pDumper != nullptr && !IsDumped(step) && !OutputFailed())
        m_pDumper->WriteSnapshot(step, m_list);
    if (m_pProgress != nullptr)
        m_pProgress->Finish();
    outcome.fingerprint = StateFingerprint(m_list);
    ClearPopulation(m_list);
    return outcome;
}

void SimRunner::Seed()
{
    ClearPopulation(m_list);
    if (m_settings.journal) {
        m_pPlayer = std::make_unique<JournalPlayer>(*m_settings.journal, m_list, m_settings.record);
        m_pPlayer->Begin();
        return;
    }
    SetSimRandomState(m_settings.seed);
    SeedPopulation(m_list, &m_settings.record, m_settings.animals, m_settings.food);
}

// False when a Start of the journal would take the population above the
// limit: the run stops there as it does at the limit.
bool SimRunner::ApplyJournalAfter(std::int64_t step)
{
    return m_pPlayer == nullptr || m_pPlayer->ApplyAfter(step, m_settings.maxPopulation);
}

void SimRunner::Advance()
{
    if (m_settings.engine == StepEngine::Reference)
        SimulateStep(m_list);
    else
        SimulateStepFast(m_list);
}

void SimRunner::Report(std::int64_t step)
{
    const PopulationCount count = PopulationCount::Of(m_list);
    m_csv.WriteStep(step, count, m_list);
    if (m_pDumper != nullptr && IsDumped(step))
        m_pDumper->WriteSnapshot(step, m_list);
    if (m_pHistory != nullptr)
        m_pHistory->OnStep(step, count);
    if (m_pProgress != nullptr)
        m_pProgress->Update(step, m_settings.steps, m_list.m_nCount);
}

bool SimRunner::AtLimit() const { return m_list.m_nCount >= m_settings.maxPopulation; }

bool SimRunner::IsDumped(std::int64_t step) const { return step % m_settings.dumpEvery == 0; }

bool SimRunner::OutputFailed() const { return m_csv.Failed() || (m_pDumper != nullptr && m_pDumper->Failed()); }
