// The indexed step against the literal one: two lists built alike from the
// same random state, one advanced by SimulateStep, the other by
// SimulateStepFast, each with its own stretch of the random sequence. After
// every step both must hold the same lifeforms, field for field, and both
// random sources must have made the same draws.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CLifeformList.h"
#include "DifferentialScenario.h"
#include "FastStep.h"
#include "PopulationComparison.h"
#include "SimRandom.h"
#include "SimulationStep.h"

namespace {

// A list with its own parameter record and its own random state, cleared
// when the run ends.
class ScenarioRun {
public:
    explicit ScenarioRun(const DifferentialScenario& scenario) : m_params(scenario.params)
    {
        SetSimRandomState(scenario.nRandomState);
        BuildPopulation(scenario, m_list, &m_params);
        m_nRandomState = GetSimRandomState();
    }
    ScenarioRun(const ScenarioRun&) = delete;
    ScenarioRun& operator=(const ScenarioRun&) = delete;
    ~ScenarioRun() { ClearPopulation(m_list); }

    template <class StepFunction>
    void Advance(StepFunction step)
    {
        SetSimRandomState(m_nRandomState);
        step(m_list);
        m_nRandomState = GetSimRandomState();
    }

    PopulationView View() const { return {&m_list, &m_params}; }
    std::uint32_t RandomState() const { return m_nRandomState; }
    std::int32_t Count() const { return m_list.m_nCount; }

private:
    SimParameters m_params;
    CLifeformList m_list;
    std::uint32_t m_nRandomState = 0;
};

class DifferentialStepTest : public testing::TestWithParam<DifferentialScenario> {};

TEST_P(DifferentialStepTest, IndexedStepMatchesLiteralStepAfterEveryStep)
{
    const DifferentialScenario& scenario = GetParam();
    ScenarioRun literal(scenario);
    ScenarioRun indexed(scenario);
    ASSERT_EQ(FirstDifference(literal.View(), indexed.View()), "") << "before the first step";
    ASSERT_GT(literal.Count(), 0) << "the scenario builds nothing";

    std::int32_t nPeak = literal.Count();
    for (std::int32_t nStep = 1; nStep <= scenario.nSteps; ++nStep) {
        literal.Advance(SimulateStep);
        indexed.Advance(SimulateStepFast);
        ASSERT_EQ(indexed.RandomState(), literal.RandomState()) << "random state after step " << nStep;
        ASSERT_EQ(FirstDifference(literal.View(), indexed.View()), "") << "after step " << nStep;
        nPeak = std::max(nPeak, literal.Count());
    }
    RecordProperty("peak_population", nPeak);
    RecordProperty("final_population", literal.Count());
}

INSTANTIATE_TEST_SUITE_P(Scenarios, DifferentialStepTest, testing::ValuesIn(DifferentialScenarios()),
                         [](const testing::TestParamInfo<DifferentialScenario>& scenarioInfo) {
                             return std::string(scenarioInfo.param.pszName);
                         });

} // namespace
