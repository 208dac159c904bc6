/*
 * Checks that SeedPopulation creates all animals before any food, links each new lifeform in at
 * the list head, draws from the list's random source exactly as direct construction would, and
 * wires each lifeform to the given parameters and list. Expected values come from building the
 * same lifeforms in a scratch list whose random source starts at the same state, then comparing
 * snapshots in list order. Other cases cover zero counts, a list that already holds lifeforms, and
 * the first animal of a started Simulation.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CAnimal.h"
#include "CFood.h"
#include "OwnedList.h"
#include "PopulationSeeding.h"
#include "ScriptedLifeform.h"
#include "SimParameters.h"
#include "SimRandom.h"
#include "Simulation.h"

namespace {

// Kind, energy, position and heading of one lifeform, compared with the defaulted equality, so two
// lifeforms made from the same draws compare equal.
struct Snapshot {
    std::int32_t nKind, nEnergy;
    double dX, dY, dHeading;

    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

Snapshot SnapshotOf(const CLifeform& lifeform)
{
    const auto* pAnimal = dynamic_cast<const CAnimal*>(&lifeform);
    // Lifeforms that are not CAnimal get -1.0 as heading, so a snapshot can be taken of every kind
    // in the list.
    return {lifeform.m_nKind, lifeform.m_nEnergy, lifeform.m_dX, lifeform.m_dY,
            pAnimal != nullptr ? pAnimal->m_dHeading : -1.0};
}

std::vector<Snapshot> SnapshotsInOrder(const CLifeformList& list)
{
    std::vector<Snapshot> snapshots;
    for (const LifeformNode* pNode = list.m_pHead; pNode != nullptr; pNode = pNode->pNext)
        snapshots.push_back(SnapshotOf(*pNode->pLifeform));
    return snapshots;
}

// Two animals and three plants come out, from the head, as F3, F2, F1, A2, A1:
// each made with the draws of its place in creation order.
TEST(SeedPopulation, AnimalsFirstEachLinkedInAtTheHead)
{
    OwnedList scratch;
    // Both random sources start at state 1, so the scratch constructions consume the same sequence
    // that SeedPopulation will.
    scratch.Random().SetState(1);
    std::vector<std::unique_ptr<CLifeform>> created;
    // Created in the order seeding is expected to use: both animals, then the three food items, so
    // created[0] is the first animal.
    for (int i = 0; i < 2; ++i)
        created.emplace_back(new (scratch.Memory()) CAnimal(&scratch));
    for (int i = 0; i < 3; ++i)
        created.emplace_back(new (scratch.Memory()) CFood(&scratch));
    // The state after the five constructions; seeding must end at this same state, so it may draw
    // nothing beyond what the constructors draw.
    const std::uint32_t stateAfter = scratch.Random().State();

    OwnedList list;
    SimParameters params;
    list.Random().SetState(1);
    SeedPopulation(list, &params, 2, 3);

    EXPECT_EQ(list.m_nCount, 5);
    // The stored count and the walked chain must agree; a miscounted insertion or a node lost from
    // the chain would break one of them.
    EXPECT_EQ(list.ChainLength(), 5);
    // Head insertion reverses creation order, so created[4], the last food, comes first and
    // created[0], the first animal, comes last.
    EXPECT_EQ(SnapshotsInOrder(list),
              (std::vector<Snapshot>{SnapshotOf(*created[4]), SnapshotOf(*created[3]), SnapshotOf(*created[2]),
                                     SnapshotOf(*created[1]), SnapshotOf(*created[0])}));
    EXPECT_EQ(list.Random().State(), stateAfter);
    for (const LifeformNode* pNode = list.m_pHead; pNode != nullptr; pNode = pNode->pNext) {
        EXPECT_EQ(pNode->pLifeform->m_pParams, &params);
        EXPECT_EQ(pNode->pLifeform->m_pList, &list);
        EXPECT_EQ(pNode->pLifeform->m_nAge, 0);
    }
}

TEST(SeedPopulation, ZeroCountsLeaveTheListAndTheRandomSourceAlone)
{
    ScriptedLifeform::Log log;
    OwnedList list;
    list.Make<ScriptedLifeform>("A", &log);
    SimParameters params;
    list.Random().SetState(1);
    SeedPopulation(list, &params, 0, 0);
    EXPECT_EQ(NamesInOrder(list), (std::vector<std::string>{"A"}));
    EXPECT_EQ(list.m_nCount, 1);
    // With nothing made, no draws happen, so the state stays at 1 and A stays the only lifeform.
    EXPECT_EQ(list.Random().State(), 1u);
}

TEST(SeedPopulation, NewLifeformsGoBeforeTheOnesAlreadyThere)
{
    ScriptedLifeform::Log log;
    OwnedList list;
    list.Make<ScriptedLifeform>("B", &log);
    list.Make<ScriptedLifeform>("A", &log);
    SimParameters params;
    SeedPopulation(list, &params, 1, 1);
    // Seeded lifeforms are not scripted, so NamesInOrder shows them as "?"; both come before A and
    // B, which were already there.
    EXPECT_EQ(NamesInOrder(list), (std::vector<std::string>{"?", "?", "A", "B"}));
    // The food item, made last, sits at the head, with the animal right after it.
    EXPECT_TRUE(list.m_pHead->pLifeform->IsKind(KIND_FOOD));
    EXPECT_FALSE(list.m_pHead->pNext->pLifeform->IsKind(KIND_FOOD));
    EXPECT_EQ(list.m_nCount, 4);
    // Seeding made no call on A or B and deleted neither, so the shared log stays empty.
    EXPECT_TRUE(log.empty());
}

// The first Start after program start: a new run's random source begins at
// state 1 as the program does.
TEST(SeedPopulation, FirstAnimalAfterProgramStart)
{
    Simulation simulation;
    // One animal and no food, so the head of the list is that animal.
    simulation.Start(1, 0);
    const Snapshot first = SnapshotOf(*simulation.List().m_pHead->pLifeform);
    EXPECT_EQ(first.nEnergy, 500);
    EXPECT_EQ(first.nKind, KIND_SEX_A);
    EXPECT_EQ(first.dX, 123.0);
    EXPECT_EQ(first.dY, 388.0);
    // The heading is a double derived from a random draw, so it is compared within 5e-5, while
    // energy and position are compared exactly.
    EXPECT_NEAR(first.dHeading, 3.6757, 5e-5);
}

} // namespace
