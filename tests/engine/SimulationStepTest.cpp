#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "OwnedList.h"
#include "ScriptedLifeform.h"
#include "SimRandom.h"
#include "SimRandomControl.h"
#include "SimulationStep.h"

namespace {

using Names = std::vector<std::string>;

class SimulationStepTest : public ::testing::Test {
protected:
    // Links scripted lifeforms in so that the list reads `names` from the head.
    void Build(const Names& names)
    {
        for (auto it = names.rbegin(); it != names.rend(); ++it)
            m_list.Adopt(new (m_list.Memory()) ScriptedLifeform(*it, &m_log));
    }

    ScriptedLifeform& Named(const std::string& strName)
    {
        for (LifeformNode* pNode = m_list.m_pHead; pNode != nullptr; pNode = pNode->pNext) {
            auto* pScripted = static_cast<ScriptedLifeform*>(pNode->pLifeform);
            if (pScripted->Name() == strName)
                return *pScripted;
        }
        throw std::logic_error("no lifeform named " + strName);
    }

    // The log entries that end with the suffix, e.g. the turns ("Step").
    Names Entries(const std::string& strSuffix) const
    {
        Names entries;
        for (const std::string& entry : m_log)
            if (entry.size() >= strSuffix.size() &&
                entry.compare(entry.size() - strSuffix.size(), strSuffix.size(), strSuffix) == 0)
                entries.push_back(entry);
        return entries;
    }

    Names Deletions() const
    {
        Names deletions;
        for (const std::string& entry : m_log)
            if (entry.front() == '~')
                deletions.push_back(entry);
        return deletions;
    }

    // A birth in the manner of the lifeforms: a new node at position 0.
    std::function<void(ScriptedLifeform&)> GiveBirthTo(const std::string& strChild)
    {
        return [this, strChild](ScriptedLifeform&) { m_list.Insert(NewScriptedNode(m_list, strChild, &m_log), 0); };
    }

    ScriptedLifeform::Log m_log;
    OwnedList m_list;
};

TEST_F(SimulationStepTest, EmptyListDoesNothingAndDrawsNothing)
{
    m_list.Random().SetState(1);
    SimulateStep(m_list);
    EXPECT_EQ(m_list.m_pHead, nullptr);
    EXPECT_EQ(m_list.m_nCount, 0);
    EXPECT_EQ(m_list.Random().State(), 1u);
}

TEST_F(SimulationStepTest, EachTurnStepsPerceivesAllActsThenTestsSurvival)
{
    Build({"A", "B"});
    SimulateStep(m_list);
    EXPECT_EQ(m_log, (Names{"A.Step", "A.Perceive(A)", "A.Perceive(B)", "A.Act", "A.GetEnergy", "A.GetAge", "B.Step",
                            "B.Perceive(A)", "B.Perceive(B)", "B.Act", "B.GetEnergy", "B.GetAge"}));
}

TEST_F(SimulationStepTest, SingleLifeformPerceivesItselfOnce)
{
    Build({"A"});
    SimulateStep(m_list);
    EXPECT_EQ(Entries(")"), (Names{"A.Perceive(A)"}));
}

struct SurvivalCase {
    std::int32_t nEnergy;
    std::int32_t nAge;
    bool bRemoved;
    bool bAgeConsulted;
};

class SurvivalTable : public SimulationStepTest, public ::testing::WithParamInterface<SurvivalCase> {};

TEST_P(SurvivalTable, RemovedBelowEnergyTwoOrAboveAge5000)
{
    const SurvivalCase& c = GetParam();
    Build({"A"});
    Named("A").m_nEnergy = c.nEnergy;
    Named("A").m_nAge = c.nAge;
    SimulateStep(m_list);
    EXPECT_EQ(m_list.m_nCount, c.bRemoved ? 0 : 1);
    EXPECT_EQ(m_list.m_pHead == nullptr, c.bRemoved);
    EXPECT_EQ(Deletions(), c.bRemoved ? Names{"~A"} : Names{});
    EXPECT_EQ(Entries("GetAge").size(), c.bAgeConsulted ? 1u : 0u) << "the age counts only when the energy passes";
}

INSTANTIATE_TEST_SUITE_P(Boundaries, SurvivalTable,
                         ::testing::Values(SurvivalCase{2, 0, false, true}, SurvivalCase{1, 0, true, false},
                                           SurvivalCase{2, 5000, false, true}, SurvivalCase{2, 5001, true, true},
                                           SurvivalCase{1, 5001, true, false}, SurvivalCase{-5, 10, true, false},
                                           SurvivalCase{INT_MIN, 0, true, false},
                                           SurvivalCase{INT_MAX, INT_MAX, true, true},
                                           SurvivalCase{INT_MAX, INT_MIN, false, true}));

TEST_F(SimulationStepTest, RemovingTheHeadPassesTheTurnToItsSuccessor)
{
    Build({"A", "B", "C"});
    Named("A").m_nEnergy = 1;
    SimulateStep(m_list);
    EXPECT_EQ(NamesInOrder(m_list), (Names{"B", "C"}));
    EXPECT_EQ(m_list.m_nCount, 2);
    EXPECT_EQ(Entries("Step"), (Names{"A.Step", "B.Step", "C.Step"}));
    EXPECT_EQ(Entries("Perceive(A)"), (Names{"A.Perceive(A)"})) << "A is gone for the later turns";
}

TEST_F(SimulationStepTest, RemovingTheLastNodeEndsThePass)
{
    Build({"A", "B", "C"});
    Named("C").m_nEnergy = 0;
    SimulateStep(m_list);
    EXPECT_EQ(NamesInOrder(m_list), (Names{"A", "B"}));
    EXPECT_EQ(m_list.m_nCount, 2);
    EXPECT_EQ(Entries("Step"), (Names{"A.Step", "B.Step", "C.Step"}));
}

// Births link in at the head behind the pass; the one removal is the failing
// lifeform whose turn it is, and every lifeform of the pass takes one turn.
TEST_F(SimulationStepTest, BirthsDuringThePassThenOneFailure)
{
    Build({"A", "B", "C", "D"});
    Named("A").m_onStep = GiveBirthTo("N1");
    Named("B").m_onAct = GiveBirthTo("N2");
    Named("C").m_nEnergy = 1;
    SimulateStep(m_list);

    EXPECT_EQ(NamesInOrder(m_list), (Names{"N2", "N1", "A", "B", "D"}));
    EXPECT_EQ(m_list.m_nCount, 5);
    EXPECT_EQ(m_list.ChainLength(), 5);
    EXPECT_EQ(Deletions(), (Names{"~C"}));
    EXPECT_EQ(Entries("Step"), (Names{"A.Step", "B.Step", "C.Step", "D.Step"}));
    // A perceives the child born in its own Step; D perceives both, and not C.
    EXPECT_EQ(Entries("Perceive(N1)"), (Names{"A.Perceive(N1)", "B.Perceive(N1)", "C.Perceive(N1)", "D.Perceive(N1)"}));
    EXPECT_EQ(Entries("Perceive(N2)"), (Names{"C.Perceive(N2)", "D.Perceive(N2)"}));
    const Names dPerceives = {"D.Perceive(N2)", "D.Perceive(N1)", "D.Perceive(A)", "D.Perceive(B)", "D.Perceive(D)"};
    Names dEntries;
    for (const std::string& entry : m_log)
        if (entry.rfind("D.Perceive", 0) == 0)
            dEntries.push_back(entry);
    EXPECT_EQ(dEntries, dPerceives);
}

// The successor is read after Act: a node linked in right behind the
// lifeform during its Act takes its turn next.
TEST_F(SimulationStepTest, SuccessorIsReadAfterAct)
{
    Build({"A", "B", "C"});
    Named("B").m_onAct = [this](ScriptedLifeform&) { m_list.Insert(NewScriptedNode(m_list, "X", &m_log), 3); };
    SimulateStep(m_list);
    EXPECT_EQ(NamesInOrder(m_list), (Names{"A", "B", "X", "C"}));
    EXPECT_EQ(Entries("Step"), (Names{"A.Step", "B.Step", "X.Step", "C.Step"}));
}

TEST_F(SimulationStepTest, RemovalAfterABirthDeletesTheFailingLifeformNotTheHead)
{
    Build({"A", "B"});
    Named("B").m_onAct = GiveBirthTo("N");
    Named("B").m_nEnergy = 0;
    SimulateStep(m_list);
    EXPECT_EQ(NamesInOrder(m_list), (Names{"N", "A"}));
    EXPECT_EQ(Deletions(), (Names{"~B"}));
}

TEST_F(SimulationStepTest, AllFailingEmptiesTheList)
{
    Build({"A", "B", "C"});
    for (const char* szName : {"A", "B", "C"})
        Named(szName).m_nEnergy = 0;
    SimulateStep(m_list);
    EXPECT_EQ(m_list.m_pHead, nullptr);
    EXPECT_EQ(m_list.m_nCount, 0);
    EXPECT_EQ(Deletions(), (Names{"~A", "~B", "~C"}));
}

class ClearPopulationTable : public SimulationStepTest, public ::testing::WithParamInterface<int> {};

TEST_P(ClearPopulationTable, DeletesEveryLifeform)
{
    Names names;
    for (int i = 0; i < GetParam(); ++i)
        names.push_back("L" + std::to_string(i));
    Build(names);
    ClearPopulation(m_list);
    EXPECT_EQ(m_list.m_pHead, nullptr);
    EXPECT_EQ(m_list.m_nCount, 0);
    EXPECT_EQ(Deletions().size(), names.size());
}

INSTANTIATE_TEST_SUITE_P(Lengths, ClearPopulationTable, ::testing::Values(0, 1, 2, 7));

} // namespace

namespace {

using SimulationStepWithLifeforms = EngineFixture;

// Survival is tested only at the end of a lifeform's own turn: a plant eaten
// empty after its turn stays until its next one.
TEST_F(SimulationStepWithLifeforms, PlantEatenAfterItsTurnStaysUntilItsNextTurn)
{
    CAnimal& animal = Animal(100, 100, 100);
    animal.m_dSpeed = 0.0; // no turn: it moves along +x, to within 2 of the plant
    CFood& food = Food(104, 100, 5);
    // The list reads food, animal. Draws: the animal's turn, a full bite,
    // and the plant's return to 1 (u >= 10923).
    const DrawRange draws[] = {{0, 32767}, {32767, 32767}, {10923, 32767}};
    m_list.Random().SetState(FindStateBeforeDraws(draws).value());

    SimulateStep(m_list);
    EXPECT_EQ(m_list.m_nCount, 2);
    EXPECT_EQ(food.m_nEnergy, 1) << "eaten after its own turn, and not removed";
    EXPECT_EQ(animal.m_nEnergy, 99 + 5);

    animal.m_nEnergy = 100000; // no longer hungry
    SimulateStep(m_list);
    ASSERT_EQ(m_list.m_nCount, 1) << "its own turn finds energy 1";
    EXPECT_EQ(m_list.m_pHead->pLifeform, &animal);
}

} // namespace
