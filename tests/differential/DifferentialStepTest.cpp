// The fast step against the reference step: two lists built alike from the
// same random state, one advanced by SimulateStep, the other by a FastStep,
// each with its own random source. After every step both must hold the same
// lifeforms, field for field, and both random sources must have made the
// same draws.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "CFood.h"
#include "CLifeform.h"
#include "CLifeformList.h"
#include "DifferentialScenario.h"
#include "FastStep.h"
#include "LifeformMemory.h"
#include "PopulationComparison.h"
#include "PopulationSeeding.h"
#include "SimRandom.h"
#include "SimulationStep.h"

namespace {

// A list with its own parameter record, random source and memory, and a
// fast step of its own, cleared when the run ends.
class ScenarioRun {
public:
    explicit ScenarioRun(const DifferentialScenario& scenario, std::size_t nReadAheadBytes = FastStep::READ_AHEAD_BYTES)
        : m_params(scenario.params), m_random(scenario.nRandomState), m_fastStep(nReadAheadBytes)
    {
        BuildPopulation(scenario, m_list, &m_params);
    }
    ScenarioRun(const ScenarioRun&) = delete;
    ScenarioRun& operator=(const ScenarioRun&) = delete;
    ~ScenarioRun() { ClearPopulation(m_list); }

    void AdvanceByReference() { SimulateStep(m_list); }
    void AdvanceFast() { m_fastStep.Step(m_list); }

    // Changes the population from outside a step, drawing from this run's
    // own random source.
    template <class Change>
    void Apply(Change change)
    {
        change(m_list, &m_params, m_fastStep);
    }

    PopulationView View() const { return {&m_list, &m_params}; }
    std::uint32_t RandomState() const { return m_random.State(); }
    std::int32_t Count() const { return m_list.m_nCount; }

private:
    SimParameters m_params;
    SimRandom m_random;
    LifeformMemory m_memory;
    CLifeformList m_list{m_random, m_memory};
    FastStep m_fastStep;
};

// Runs the scenario with the reference step and with a fast step that reads
// ahead beyond nReadAheadBytes side by side.
void ExpectStepsAgree(const DifferentialScenario& scenario, std::size_t nReadAheadBytes = FastStep::READ_AHEAD_BYTES)
{
    ScenarioRun reference(scenario);
    ScenarioRun fast(scenario, nReadAheadBytes);
    ASSERT_EQ(FirstDifference(reference.View(), fast.View()), "") << "before the first step";
    ASSERT_GT(reference.Count(), 0) << "the scenario builds nothing";

    std::int32_t nPeak = reference.Count();
    for (std::int32_t nStep = 1; nStep <= scenario.nSteps; ++nStep) {
        reference.AdvanceByReference();
        fast.AdvanceFast();
        ASSERT_EQ(fast.RandomState(), reference.RandomState()) << "random state after step " << nStep;
        ASSERT_EQ(FirstDifference(reference.View(), fast.View()), "") << "after step " << nStep;
        nPeak = std::max(nPeak, reference.Count());
    }
    testing::Test::RecordProperty("peak_population", nPeak);
    testing::Test::RecordProperty("final_population", reference.Count());
}

class DifferentialStepTest : public testing::TestWithParam<DifferentialScenario> {};

TEST_P(DifferentialStepTest, FastStepMatchesReferenceStepAfterEveryStep) { ExpectStepsAgree(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Scenarios, DifferentialStepTest, testing::ValuesIn(DifferentialScenarios()),
                         [](const testing::TestParamInfo<DifferentialScenario>& scenarioInfo) {
                             return std::string(scenarioInfo.param.pszName);
                         });

// Over a few megabytes of food grid each animal's turn reads ahead for the
// next animal, a size the reference step cannot follow for long. Here a pass
// reads ahead at every size, on scenarios with animals among the plants,
// births, deaths, eating, mating and clamping at the edges: what it reads
// ahead must change nothing.
class ReadAheadTest : public testing::TestWithParam<const char*> {};

TEST_P(ReadAheadTest, ReadingAheadAtEverySizeChangesNothing)
{
    const auto& scenarios = DifferentialScenarios();
    const auto it = std::find_if(scenarios.begin(), scenarios.end(), [](const DifferentialScenario& scenario) {
        return std::string(scenario.pszName) == GetParam();
    });
    ASSERT_NE(it, scenarios.end()) << GetParam();
    ExpectStepsAgree(*it, 0);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ReadAheadTest,
                         testing::Values("MixedListOrderRandomizedGrowth", "DenseFoodBirthsAndDeaths",
                                         "EdgeCrowdHungry", "CorneredMating", "BusyFieldRandomized", "CrowdOfAnimals",
                                         "StrangersAmongThem", "DenseBoomFoodRunsOut"),
                         [](const testing::TestParamInfo<const char*>& nameInfo) {
                             return std::string(nameInfo.param);
                         });

// Between two steps the list or its lifeforms may change in ways no step
// makes: the fast step keeps its index from the step before and must
// notice every such change before it answers a perception from it.
struct BetweenSteps {
    const char* pszName;
    std::function<void(CLifeformList&, SimParameters*, FastStep&)> change;
};

void PrintTo(const BetweenSteps& between, std::ostream* pOut) { *pOut << between.pszName; }

CLifeform& LifeformAt(CLifeformList& list, std::int32_t nIndex)
{
    return *list.GetNodeAt(nIndex % list.m_nCount)->pLifeform;
}

// A population that grows, eats, mates and dies, with food dense enough that
// most perceptions find something.
const DifferentialScenario BUSY = {"Busy", Layout::Interleaved, {40, 400, 300, 300, 25, 25, 25, 0}, 40, 300, 41, 60};

class BetweenStepsTest : public testing::TestWithParam<BetweenSteps> {};

TEST_P(BetweenStepsTest, FastStepSeesChangesMadeBetweenSteps)
{
    ScenarioRun reference(BUSY);
    ScenarioRun fast(BUSY);
    for (std::int32_t nStep = 1; nStep <= BUSY.nSteps; ++nStep) {
        reference.AdvanceByReference();
        fast.AdvanceFast();
        ASSERT_GT(reference.Count(), 0) << "the population died out at step " << nStep;
        reference.Apply(GetParam().change);
        fast.Apply(GetParam().change);
        ASSERT_EQ(fast.RandomState(), reference.RandomState()) << "random state after the change at step " << nStep;
        ASSERT_EQ(FirstDifference(reference.View(), fast.View()), "") << "after the change at step " << nStep;
    }
}

// Steps an unrelated population with the run's fast step: the index then
// describes that one.
void StepAnotherList(CLifeformList&, SimParameters*, FastStep& fastStep)
{
    SimParameters params;
    SimRandom random;
    LifeformMemory memory;
    CLifeformList other(random, memory);
    SeedPopulation(other, &params, 3, 20);
    fastStep.Step(other);
    ClearPopulation(other);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, BetweenStepsTest,
    testing::Values(BetweenSteps{"NothingChanges", [](CLifeformList&, SimParameters*, FastStep&) {}},
                    BetweenSteps{"LifeformsMove",
                                 [](CLifeformList& list, SimParameters*, FastStep&) {
                                     for (std::int32_t i = 0; i < 5; ++i) {
                                         CLifeform& lifeform = LifeformAt(list, 7 * i + list.m_nCount / 3);
                                         lifeform.m_dX = (lifeform.m_dX + 137.0) - (i % 2) * 400.0;
                                         lifeform.m_dY = 479.0 - lifeform.m_dY;
                                     }
                                 }},
                    BetweenSteps{"MovedAwayAndBackAgain",
                                 [](CLifeformList& list, SimParameters*, FastStep&) {
                                     // Food plants stand on whole numbers: each moves off
                                     // by a half, and back to where it was the next time.
                                     for (LifeformNode* pNode = list.m_pHead; pNode != nullptr; pNode = pNode->pNext) {
                                         double& dX = pNode->pLifeform->m_dX;
                                         if (pNode->pLifeform->m_nKind == KIND_FOOD)
                                             dX += std::floor(dX) == dX ? 0.5 : -0.5;
                                     }
                                 }},
                    BetweenSteps{"EnergiesRiseAndFall",
                                 [](CLifeformList& list, SimParameters*, FastStep&) {
                                     for (std::int32_t i = 0; i < 6; ++i)
                                         LifeformAt(list, 11 * i).m_nEnergy = i % 2 == 0 ? 900 : 1;
                                 }},
                    BetweenSteps{"FoodTakesAnAnimalKind",
                                 [](CLifeformList& list, SimParameters*, FastStep&) {
                                     for (LifeformNode* pNode = list.m_pHead; pNode != nullptr; pNode = pNode->pNext)
                                         if (pNode->pLifeform->m_nKind == KIND_FOOD) {
                                             pNode->pLifeform->m_nKind = KIND_SEX_A;
                                             return;
                                         }
                                 }},
                    BetweenSteps{
                        "LifeformLinkedInMidList",
                        [](CLifeformList& list, SimParameters* pParams, FastStep&) {
                            auto* pFood = new (list.Memory()) CFood(&list);
                            pFood->SetParams(pParams);
                            pFood->m_nEnergy = 150;
                            list.Insert(new (list.Memory()) LifeformNode{pFood, nullptr}, list.m_nCount / 2 + 1);
                        }},
                    BetweenSteps{"LifeformRemovedMidList", [](CLifeformList& list, SimParameters*,
                                                              FastStep&) { list.RemoveAt(list.m_nCount / 2); }},
                    // The new lifeforms may well take the addresses of the old ones.
                    BetweenSteps{"ClearedAndSeededAgain",
                                 [](CLifeformList& list, SimParameters* pParams, FastStep&) {
                                     const std::int32_t nCount = list.m_nCount;
                                     ClearPopulation(list);
                                     SeedPopulation(list, pParams, static_cast<std::uint32_t>(nCount / 10),
                                                    static_cast<std::uint32_t>(nCount - nCount / 10));
                                 }},
                    BetweenSteps{"AnotherListStepped", StepAnotherList}),
    [](const testing::TestParamInfo<BetweenSteps>& changeInfo) { return std::string(changeInfo.param.pszName); });

} // namespace
