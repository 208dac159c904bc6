#include "SimRunner.h"

#include "CsvWriter.h"
#include "FastStep.h"
#include "JsonLinesDumper.h"
#include "PopulationSeeding.h"
#include "SimRandom.h"
#include "SimulationStep.h"

SimRunner::SimRunner(const RunSettings& settings, CsvWriter& csv, JsonLinesDumper* pDumper)
    : m_settings(settings), m_csv(csv), m_pDumper(pDumper)
{
}

SimRunner::~SimRunner() { ClearPopulation(m_list); }

std::int64_t SimRunner::Run()
{
    Seed();
    Report(0);
    std::int64_t step = 0;
    while (step < m_settings.steps && !OutputFailed()) {
        Advance();
        ++step;
        Report(step);
    }
    ClearPopulation(m_list);
    return step;
}

void SimRunner::Seed()
{
    ClearPopulation(m_list);
    SetSimRandomState(m_settings.seed);
    SeedPopulation(m_list, &m_settings.record, m_settings.animals, m_settings.food);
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
    m_csv.WriteStep(step, m_list);
    if (m_pDumper != nullptr && IsDumped(step))
        m_pDumper->WriteSnapshot(step, m_list);
}

bool SimRunner::IsDumped(std::int64_t step) const
{
    return step % m_settings.dumpEvery == 0 || step == m_settings.steps;
}

bool SimRunner::OutputFailed() const
{
    return m_csv.Failed() || (m_pDumper != nullptr && m_pDumper->Failed());
}
