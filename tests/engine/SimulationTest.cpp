#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "CLifeform.h"
#include "Simulation.h"

namespace {

// A bloom: plants grow fast and split early, so that a few dozen steps
// make a population of thousands, with births, deaths and eating.
SimParameters Bloom()
{
    SimParameters record;
    record.nFoodRaiseSpeed = 100;
    record.nSegmentationLevel = 50;
    record.bRandomize = 1;
    return record;
}

// Enough for births and deaths all through a run of the length of these
// tests, small enough to keep them quick.
constexpr std::int64_t POPULATION_LIMIT = 2000;

// The fingerprint after every step of a bloom seeded from nSeed.
class BloomRun {
public:
    explicit BloomRun(std::uint32_t nSeed)
    {
        m_simulation.Record() = Bloom();
        m_simulation.SetPopulationLimit(POPULATION_LIMIT);
        m_simulation.Random().SetState(nSeed);
        m_simulation.Start(20, 200);
        m_fingerprints.push_back(m_simulation.Fingerprint());
    }

    void Step()
    {
        m_simulation.Step();
        m_fingerprints.push_back(m_simulation.Fingerprint());
    }

    const std::vector<std::uint64_t>& Fingerprints() const { return m_fingerprints; }

private:
    Simulation m_simulation;
    std::vector<std::uint64_t> m_fingerprints;
};

constexpr int STEPS = 40;

std::vector<std::uint64_t> AloneFrom(std::uint32_t nSeed)
{
    BloomRun run(nSeed);
    for (int i = 0; i < STEPS; ++i)
        run.Step();
    return run.Fingerprints();
}

// Nothing of a run lives outside it: two runs taking turns on one thread
// each make the run they make alone.
TEST(Simulation, TwoRunsSteppedInTurnEachEqualTheirRunAlone)
{
    BloomRun first(1);
    BloomRun second(2);
    for (int i = 0; i < STEPS; ++i) {
        first.Step();
        second.Step();
        second.Step(); // out of step with the first, too
    }
    const std::vector<std::uint64_t> firstAlone = AloneFrom(1);
    EXPECT_EQ(first.Fingerprints(), firstAlone);
    BloomRun secondAlone(2);
    for (int i = 0; i < 2 * STEPS; ++i)
        secondAlone.Step();
    EXPECT_EQ(second.Fingerprints(), secondAlone.Fingerprints());
    EXPECT_NE(first.Fingerprints().back(), second.Fingerprints()[STEPS]);
}

// Runs on many threads at once, as a sweep makes them.
TEST(Simulation, RunsOnManyThreadsEachEqualTheirRunAlone)
{
    constexpr std::uint32_t RUNS = 6;
    std::vector<std::vector<std::uint64_t>> onThreads(RUNS);
    std::vector<std::thread> threads;
    for (std::uint32_t i = 0; i < RUNS; ++i)
        threads.emplace_back([i, &onThreads] { onThreads[i] = AloneFrom(100 + i); });
    for (std::thread& thread : threads)
        thread.join();
    for (std::uint32_t i = 0; i < RUNS; ++i)
        EXPECT_EQ(onThreads[i], AloneFrom(100 + i)) << "run " << i;
}

TEST(Simulation, StepReportsTheCountsItLeaves)
{
    Simulation simulation;
    simulation.Record() = Bloom();
    simulation.Start(20, 200);
    for (int i = 0; i < STEPS; ++i) {
        const std::optional<PopulationCount> count = simulation.Step();
        ASSERT_TRUE(count);
        std::int64_t nFood = 0;
        std::int64_t nAll = 0;
        for (const LifeformNode* pNode = simulation.List().m_pHead; pNode != nullptr; pNode = pNode->pNext, ++nAll)
            nFood += pNode->pLifeform->IsKind(KIND_FOOD) ? 1 : 0;
        EXPECT_EQ(*count, (PopulationCount{nAll - nFood, nFood})) << "step " << i + 1;
    }
}

// A run is counted from its first Start: steps before it (of an empty
// field) do not count, a later Start in the run does not start the count
// again, and after Reset the count of the run that ended stays until the
// next run begins.
TEST(Simulation, StepsAreCountedFromTheRunsFirstStart)
{
    Simulation simulation;
    EXPECT_FALSE(simulation.IsRunning());
    simulation.Step();
    simulation.Start(5, 5);
    EXPECT_TRUE(simulation.IsRunning());
    EXPECT_EQ(simulation.Steps(), 0);
    simulation.Step();
    simulation.Step();
    simulation.Start(1, 1);
    simulation.Step();
    EXPECT_EQ(simulation.Steps(), 3);
    simulation.Reset();
    EXPECT_FALSE(simulation.IsRunning());
    EXPECT_EQ(simulation.Steps(), 3);
    EXPECT_EQ(simulation.Count(), PopulationCount{});
    simulation.Start(2, 2);
    EXPECT_EQ(simulation.Steps(), 0);
}

// The window's one sequence: neither Reset nor Start reseeds the source.
TEST(Simulation, TheRandomSourceGoesOnAcrossResetAndStart)
{
    Simulation simulation;
    simulation.Start(3, 3);
    const std::uint32_t nAfterSeeding = simulation.Random().State();
    EXPECT_NE(nAfterSeeding, SIM_RANDOM_INITIAL_STATE);
    simulation.Reset();
    EXPECT_EQ(simulation.Random().State(), nAfterSeeding);

    Simulation fromThere;
    fromThere.Random().SetState(nAfterSeeding);
    fromThere.Start(3, 3);
    simulation.Start(3, 3);
    EXPECT_EQ(simulation.Fingerprint(), fromThere.Fingerprint());
}

struct LimitCase {
    const char* szName;
    std::uint32_t nFirstAnimals;
    std::uint32_t nFirstFood;
    std::uint32_t nSecondAnimals;
    std::uint32_t nSecondFood;
    bool bSecondMade;
};

class SimulationLimit : public ::testing::TestWithParam<LimitCase> {};

// A run's opening Start is made whatever its counts; a Start within the run
// that would go beyond the limit is refused and changes nothing, not even
// the random source.
TEST_P(SimulationLimit, AStartWithinTheRunMustFitTheLimit)
{
    const LimitCase& c = GetParam();
    Simulation simulation;
    simulation.SetPopulationLimit(20);
    ASSERT_TRUE(simulation.Start(c.nFirstAnimals, c.nFirstFood));
    const std::uint64_t nBefore = simulation.Fingerprint();
    EXPECT_EQ(simulation.FitsLimit(c.nSecondAnimals, c.nSecondFood), c.bSecondMade);
    EXPECT_EQ(simulation.Start(c.nSecondAnimals, c.nSecondFood), c.bSecondMade);
    if (c.bSecondMade)
        EXPECT_EQ(simulation.Count().Total(), c.nFirstAnimals + c.nFirstFood + c.nSecondAnimals + c.nSecondFood);
    else
        EXPECT_EQ(simulation.Fingerprint(), nBefore);
}

INSTANTIATE_TEST_SUITE_P(Counts, SimulationLimit,
                         ::testing::Values(LimitCase{"UpToTheLimit", 5, 5, 4, 6, true},
                                           LimitCase{"OneBeyond", 5, 5, 5, 6, false},
                                           LimitCase{"OpeningBeyondTheLimit", 15, 15, 0, 0, false},
                                           LimitCase{"NothingAtTheLimit", 10, 10, 0, 0, true}),
                         [](const ::testing::TestParamInfo<LimitCase>& limitCase) { return limitCase.param.szName; });

// Once the population has reached the limit no step is taken: the state,
// the random source and the step count stay as they are.
TEST(Simulation, NoStepOnceThePopulationHasReachedTheLimit)
{
    Simulation simulation;
    simulation.Record() = Bloom();
    simulation.SetPopulationLimit(1000);
    simulation.Start(20, 200);
    int nSteps = 0;
    while (simulation.Step())
        ASSERT_LT(++nSteps, 500) << "the bloom never reached the limit";
    EXPECT_TRUE(simulation.AtLimit());
    EXPECT_GE(simulation.Count().Total(), 1000);
    const std::uint64_t nFingerprint = simulation.Fingerprint();
    EXPECT_FALSE(simulation.Step());
    EXPECT_EQ(simulation.Fingerprint(), nFingerprint);
    EXPECT_EQ(simulation.Steps(), nSteps);
}

// A step abandoned before its first turn: nothing is counted, the random
// source is as before, the run takes neither a step nor a Start until Reset.
TEST(Simulation, AnAbandonedStepLeavesTheRunFitOnlyForReset)
{
    Simulation simulation;
    simulation.Record() = Bloom();
    simulation.Start(20, 200);
    simulation.Step();
    const std::uint32_t nRandomBefore = simulation.Random().State();
    const std::atomic<bool> abandon{true};
    EXPECT_FALSE(simulation.Step(&abandon));
    EXPECT_TRUE(simulation.IsHalfStepped());
    EXPECT_EQ(simulation.Random().State(), nRandomBefore);
    EXPECT_EQ(simulation.Steps(), 1);
    EXPECT_FALSE(simulation.Step());
    EXPECT_FALSE(simulation.Start(1, 1));
    simulation.Reset();
    EXPECT_FALSE(simulation.IsHalfStepped());
    EXPECT_TRUE(simulation.Start(1, 1));
}

// Abandoned from another thread while it runs, wherever it stops: once
// Reset has followed, the run is the one whose steps were all taken and then
// reset, as its journal would say.
TEST(Simulation, AfterResetAnAbandonedRunIsTheRunOfItsWholeSteps)
{
    Simulation simulation;
    simulation.Record() = Bloom();
    simulation.Start(20, 200000);
    simulation.Step();
    std::atomic<bool> abandon{false};
    std::thread abandoner([&abandon] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        abandon = true;
    });
    simulation.Step(&abandon);
    abandoner.join();
    simulation.Reset();

    Simulation whole;
    whole.Record() = Bloom();
    whole.Start(20, 200000);
    for (std::int64_t i = 0; i < simulation.Steps(); ++i)
        whole.Step();
    whole.Reset();
    EXPECT_EQ(simulation.Fingerprint(), whole.Fingerprint());
}

// A lifeform that counts its deletions.
class Counted : public CLifeform {
public:
    explicit Counted(int& nDeleted) : m_nDeleted(nDeleted) {}
    ~Counted() override { ++m_nDeleted; }

private:
    int& m_nDeleted;
};

TEST(Simulation, DeletesItsPopulationOnceWhenItGoes)
{
    int nDeleted = 0;
    {
        Simulation simulation;
        CLifeformList& list = simulation.List();
        for (int i = 0; i < 5; ++i)
            list.PushFront(new (list.Memory()) LifeformNode{new (list.Memory()) Counted(nDeleted), nullptr});
        simulation.Start(2, 3);
    }
    EXPECT_EQ(nDeleted, 5);
}

} // namespace
