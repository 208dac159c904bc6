#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "CAnimal.h"
#include "CFood.h"
#include "CLifeformList.h"
#include "OwnedList.h"
#include "Simulation.h"
#include "LifeformMemory.h"
#include "LifeformPool.h"
#include "PopulationSeeding.h"
#include "SimParameters.h"
#include "SimulationStep.h"

namespace {

constexpr std::size_t SLOT = 64;

std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// Slots taken one after another come at falling addresses, each one slot
// below the last within a chunk, so that the newest (at a list's head) lies
// lowest; nothing taken twice while live.
TEST(LifeformPoolTest, HandsOutSlotsDownwardsWithoutOverlap)
{
    LifeformPool pool(SLOT);
    std::vector<void*> slots;
    const std::size_t nSlots = pool.SlotsPerChunk() * 2 + 10;
    for (std::size_t i = 0; i < nSlots; ++i)
        slots.push_back(pool.Allocate());
    std::size_t nStepsDown = 0;
    for (std::size_t i = 1; i < slots.size(); ++i) {
        if (Address(slots[i - 1]) - Address(slots[i]) == SLOT)
            ++nStepsDown;
        EXPECT_EQ(Address(slots[i]) % 16, 0u);
        EXPECT_EQ(LifeformPool::OwnerOf(slots[i]), &pool);
    }
    EXPECT_EQ(nStepsDown, nSlots - 3); // all but the two steps into a new chunk
    EXPECT_EQ(std::set<void*>(slots.begin(), slots.end()).size(), nSlots);
    EXPECT_EQ(pool.LiveSlots(), nSlots);
    EXPECT_EQ(pool.HeldSlots(), pool.SlotsPerChunk() * 3);
    for (void* pSlot : slots)
        pool.Free(pSlot);
    EXPECT_EQ(pool.LiveSlots(), 0u);
    // Empty chunks go back but for the current one and one spare.
    EXPECT_LE(pool.HeldSlots(), pool.SlotsPerChunk() * 2);
}

// Holes stay unused while a new chunk keeps the slots held within twice the
// live ones, and are handed out again beyond that.
TEST(LifeformPoolTest, ReusesHolesOnceNewChunksWouldDoubleTheMemory)
{
    LifeformPool pool(SLOT);
    const std::size_t nPerChunk = pool.SlotsPerChunk();
    std::vector<void*> slots;
    for (std::size_t i = 0; i < nPerChunk * 3; ++i)
        slots.push_back(pool.Allocate());
    // Every second slot of the first chunk freed: 3 chunks, 2.5 chunks live.
    std::set<void*> holes;
    for (std::size_t i = 0; i < nPerChunk; i += 2) {
        pool.Free(slots[i]);
        holes.insert(slots[i]);
    }
    // A fourth chunk keeps the held slots within twice the live ones.
    void* pFresh = pool.Allocate();
    EXPECT_EQ(holes.count(pFresh), 0u);
    EXPECT_EQ(pool.HeldSlots(), nPerChunk * 4);
    // Now free half of everything else: the next chunk would pass twice the live.
    for (std::size_t i = nPerChunk; i < slots.size(); i += 2) {
        pool.Free(slots[i]);
        holes.insert(slots[i]);
    }
    std::size_t nFromHoles = 0;
    std::vector<void*> more;
    for (std::size_t i = 0; i < nPerChunk; ++i) {
        more.push_back(pool.Allocate());
        nFromHoles += holes.count(more.back());
    }
    EXPECT_GT(nFromHoles, 0u);
    EXPECT_LE(pool.HeldSlots(), 2 * pool.LiveSlots() + 2 * nPerChunk);
    for (void* pSlot : slots) {
        if (holes.count(pSlot) == 0)
            pool.Free(pSlot);
    }
    for (void* pSlot : more)
        pool.Free(pSlot);
    pool.Free(pFresh);
    EXPECT_EQ(pool.LiveSlots(), 0u);
}

// A run that keeps a few long-lived lifeforms scattered over every chunk
// while the rest come and go must not make the pool grow: the held slots
// stay within about twice the largest live population.
TEST(LifeformPoolTest, ChurnAroundScatteredSurvivorsKeepsTheMemoryBounded)
{
    LifeformPool pool(SLOT);
    const std::size_t nPerChunk = pool.SlotsPerChunk();
    const std::size_t nPopulation = nPerChunk * 4;
    std::mt19937 random(7);
    std::vector<void*> live;
    std::vector<void*> survivors;
    std::size_t nLargest = 0;
    for (int nRound = 0; nRound < 40; ++nRound) {
        while (live.size() < nPopulation)
            live.push_back(pool.Allocate());
        nLargest = std::max(nLargest, pool.LiveSlots());
        std::shuffle(live.begin(), live.end(), random);
        // One in 500 stays for good; nine in ten of the rest die.
        for (std::size_t i = 0; i < live.size(); ++i) {
            if (i % 500 == 0)
                survivors.push_back(live[i]);
            else if (i % 10 != 0)
                pool.Free(live[i]);
        }
        std::vector<void*> kept;
        for (std::size_t i = 0; i < live.size(); ++i) {
            if (i % 500 != 0 && i % 10 == 0)
                kept.push_back(live[i]);
        }
        live.swap(kept);
        EXPECT_LE(pool.HeldSlots(), 2 * (nLargest + survivors.size()) + 2 * nPerChunk) << "round " << nRound;
    }
    for (void* pSlot : live)
        pool.Free(pSlot);
    for (void* pSlot : survivors)
        pool.Free(pSlot);
    EXPECT_EQ(pool.LiveSlots(), 0u);
}

// The routing of new and delete for lifeforms and nodes; in a build that
// takes them from the ordinary heap there is nothing of this to see.
class LifeformMemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!LifeformMemory::Pooled())
            GTEST_SKIP() << "lifeforms come from the ordinary heap in this build";
    }

    static std::size_t Live(LifeformMemory& memory, std::size_t nBytes) { return memory.PoolFor(nBytes)->LiveSlots(); }
};

// Seeding and births put each new lifeform at the head: walked from the
// head, nodes and lifeforms lie at rising addresses.
TEST_F(LifeformMemoryTest, AListLiesInMemoryInItsOrder)
{
    Simulation simulation;
    simulation.Record().nFoodRaiseSpeed = 100;
    simulation.Record().nSegmentationLevel = 50;
    simulation.Start(5, 500);
    for (int i = 0; i < 30; ++i)
        simulation.Step();
    const CLifeformList& list = simulation.List();
    ASSERT_GT(list.m_nCount, 2000); // most of them born at the head
    int nRising = 0;
    int nPairs = 0;
    for (LifeformNode* pNode = list.m_pHead; pNode->pNext != nullptr; pNode = pNode->pNext, ++nPairs) {
        if (Address(pNode->pNext) > Address(pNode))
            ++nRising;
    }
    // Plants dying at the field's edge leave holes, never a fall.
    EXPECT_EQ(nRising, nPairs);
}

// A lifeform deleted through the base class frees a slot of its own size,
// after its own destructor ran; nodes likewise.
TEST_F(LifeformMemoryTest, DeleteThroughTheBaseFreesTheWholeObject)
{
    struct Larger : CFood {
        Larger(CLifeformList* pList, int* pDestroyed) : CFood(pList), m_pDestroyed(pDestroyed) {}
        ~Larger() override { ++*m_pDestroyed; }
        int* m_pDestroyed;
        double m_extra[12] = {};
    };
    static_assert(sizeof(Larger) / LifeformMemory::SIZE_STEP != sizeof(CFood) / LifeformMemory::SIZE_STEP);
    int nDestroyed = 0;
    OwnedList list;
    LifeformMemory& memory = list.Memory();
    for (int i = 0; i < 3; ++i)
        list.Make<Larger>(&list, &nDestroyed);
    list.Make<CFood>(&list);
    EXPECT_EQ(Live(memory, sizeof(Larger)), 3u);
    EXPECT_EQ(Live(memory, sizeof(CFood)), 1u);
    EXPECT_EQ(Live(memory, sizeof(LifeformNode)), 4u);
    ClearPopulation(list);
    EXPECT_EQ(nDestroyed, 3);
    EXPECT_EQ(Live(memory, sizeof(Larger)), 0u);
    EXPECT_EQ(Live(memory, sizeof(CFood)), 0u);
    EXPECT_EQ(Live(memory, sizeof(LifeformNode)), 0u);
}

// Lists freed in any order, lifeform by lifeform from anywhere in them, and
// interleaved with another run's list, give back every slot to their own run.
TEST_F(LifeformMemoryTest, ListsFreedInAnyOrderGiveEverySlotBack)
{
    Simulation first;
    Simulation second;
    first.Start(30, 3000);
    second.Start(20, 2000);
    EXPECT_EQ(Live(first.List().Memory(), sizeof(CFood)), 3000u);
    EXPECT_EQ(Live(second.List().Memory(), sizeof(CFood)), 2000u) << "each run has memory of its own";
    std::mt19937 random(3);
    while (first.List().m_nCount > 0 || second.List().m_nCount > 0) {
        CLifeformList& list = (random() % 2 == 0 && first.List().m_nCount > 0) || second.List().m_nCount == 0
                                  ? first.List()
                                  : second.List();
        list.RemoveAt(static_cast<std::int32_t>(random() % static_cast<unsigned>(list.m_nCount)));
    }
    for (Simulation* pSimulation : {&first, &second}) {
        LifeformMemory& memory = pSimulation->List().Memory();
        EXPECT_EQ(Live(memory, sizeof(CFood)), 0u);
        EXPECT_EQ(Live(memory, sizeof(CAnimal)), 0u);
        EXPECT_EQ(Live(memory, sizeof(LifeformNode)), 0u);
    }
}

// A run is used by one thread at a time, not always the same one (the
// window steps on a thread of its own): a population made by one thread and
// freed by another goes back to its run's pools at once.
TEST_F(LifeformMemoryTest, SlotsFreedByAnotherThreadGoBackToTheirPool)
{
    Simulation simulation;
    std::thread([&] { simulation.Start(0, 1000); }).join();
    LifeformMemory& memory = simulation.List().Memory();
    EXPECT_EQ(Live(memory, sizeof(CFood)), 1000u);
    simulation.Reset();
    EXPECT_EQ(Live(memory, sizeof(CFood)), 0u);
}

} // namespace
