#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CAnimal.h"
#include "CFood.h"
#include "OwnedList.h"
#include "PopulationCount.h"
#include "SimParameters.h"
#include "Simulation.h"
#include "SimulationStep.h"

namespace {

// The count as the diagram used to take it: one walk of the whole chain.
PopulationCount CountByWalk(const CLifeformList& list)
{
    PopulationCount count;
    for (const LifeformNode* pNode = list.m_pHead; pNode != nullptr; pNode = pNode->pNext)
        ++(pNode->pLifeform->IsKind(KIND_FOOD) ? count.food : count.animals);
    return count;
}

LifeformNode* NewNode(CLifeformList& list, CLifeform* pLifeform, SimParameters* pParams)
{
    pLifeform->SetParams(pParams);
    return new (list.Memory()) LifeformNode{pLifeform, nullptr};
}

// Every way the list's own methods link and unlink, on plants and animals
// at the head, in the middle and at the end, and indices that change nothing.
TEST(PopulationCount, FollowsEveryLinkAndUnlinkOfTheList)
{
    SimParameters params;
    OwnedList list;
    auto food = [&] { return NewNode(list, new (list.Memory()) CFood(&list), &params); };
    auto animal = [&] { return NewNode(list, new (list.Memory()) CAnimal(&list), &params); };
    const std::vector<std::pair<std::string, std::function<void()>>> operations = {
        {"insert food into the empty list", [&] { list.Insert(food(), 5); }},
        {"insert an animal at the head", [&] { list.Insert(animal(), 0); }},
        {"push food", [&] { list.PushFront(food()); }},
        {"insert food in the middle", [&] { list.Insert(food(), 2); }},
        {"append an animal", [&] { list.Insert(animal(), 100); }},
        {"insert an animal before the last", [&] { list.Insert(animal(), list.m_nCount); }},
        {"push an animal", [&] { list.PushFront(animal()); }},
        {"remove the head", [&] { list.RemoveAt(0); }},
        {"remove from the middle", [&] { list.RemoveAt(2); }},
        {"remove the last", [&] { list.RemoveAt(list.m_nCount - 1); }},
        {"remove past the end", [&] { list.RemoveAt(list.m_nCount); }},
        {"remove at -1", [&] { list.RemoveAt(-1); }},
        {"remove after the head", [&] { list.RemoveAfter(list.m_pHead); }},
        {"remove after the last", [&] { list.RemoveAfter(list.GetNodeAt(list.m_nCount - 1)); }},
        {"empty the list", [&] { ClearPopulation(list); }},
        {"remove from the empty list", [&] { list.RemoveAfter(nullptr); }},
    };
    for (const auto& [strName, operation] : operations) {
        operation();
        const PopulationCount walked = CountByWalk(list);
        EXPECT_EQ(PopulationCount::Of(list), walked)
            << "after: " << strName << " (" << walked.animals << " animals, " << walked.food << " food)";
    }
    EXPECT_EQ(PopulationCount::Of(list), PopulationCount{});
}

struct RunCase {
    const char* szName;
    StepKind stepKind;
};

class PopulationCountRun : public ::testing::TestWithParam<RunCase> {};

// Seeding, plants that split and are eaten, animals born and starving, and
// the end of the run: the count equals a walk after every step.
TEST_P(PopulationCountRun, EqualsAWalkAfterEveryStep)
{
    // A bloom: plants grow fast and split small, the animals eat whenever
    // they can and give birth early; every other one is left with the
    // energy to live a few steps only.
    Simulation simulation(GetParam().stepKind);
    simulation.Record() = SimParameters{100, 600, 100, 50, 0, 0, 0, 0};
    simulation.Start(30, 300);
    CLifeformList& list = simulation.List();
    ASSERT_EQ(PopulationCount::Of(list), (PopulationCount{30, 300}));
    int nAnimal = 0;
    for (LifeformNode* pNode = list.m_pHead; pNode != nullptr; pNode = pNode->pNext) {
        if (pNode->pLifeform->IsKind(KIND_FOOD) || nAnimal++ % 2 == 0)
            continue;
        static_cast<CAnimal*>(pNode->pLifeform)->m_nEnergy = 10;
    }
    PopulationCount previous = PopulationCount::Of(list);
    bool bFoodRose = false, bFoodFell = false, bAnimalsRose = false, bAnimalsFell = false;
    for (int nStep = 1; nStep <= 100 && list.m_nCount < 5000; ++nStep) {
        simulation.Step();
        const PopulationCount count = PopulationCount::Of(list);
        ASSERT_EQ(count, CountByWalk(list)) << "step " << nStep;
        bFoodRose |= count.food > previous.food;
        bFoodFell |= count.food < previous.food;
        bAnimalsRose |= count.animals > previous.animals;
        bAnimalsFell |= count.animals < previous.animals;
        previous = count;
    }
    // The run made every kind of change the count has to follow.
    EXPECT_TRUE(bFoodRose && bFoodFell && bAnimalsRose && bAnimalsFell)
        << bFoodRose << bFoodFell << bAnimalsRose << bAnimalsFell;
    simulation.Reset();
    EXPECT_EQ(PopulationCount::Of(list), PopulationCount{});
}

INSTANTIATE_TEST_SUITE_P(Steps, PopulationCountRun,
                         ::testing::Values(RunCase{"reference", StepKind::Reference}, RunCase{"fast", StepKind::Fast}),
                         [](const ::testing::TestParamInfo<RunCase>& run) { return run.param.szName; });

} // namespace
