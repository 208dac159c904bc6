#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "CAnimal.h"
#include "OwnedList.h"
#include "PopulationCount.h"
#include "PopulationFingerprint.h"
#include "PopulationSeeding.h"
#include "SimParameters.h"
#include "SimRandom.h"
#include "SimulationStep.h"

namespace {

struct Checkpoint {
    int nStep;
    PopulationCount counts;
    std::uint64_t nFingerprint;
};

// Seeds a run from state 1, as after program start, and compares the
// population at each checkpoint.
void ExpectTrajectory(const SimParameters& start, std::uint32_t nAnimals, std::uint32_t nFood,
                      const std::vector<Checkpoint>& checkpoints)
{
    OwnedList list;
    SimParameters params = start;
    list.Random().SetState(1);
    SeedPopulation(list, &params, nAnimals, nFood);
    int nStep = 0;
    for (const Checkpoint& checkpoint : checkpoints) {
        for (; nStep < checkpoint.nStep; ++nStep)
            SimulateStep(list);
        const PopulationCount counts = PopulationCount::Of(list);
        const std::uint64_t nFingerprint = PopulationFingerprint(list);
        EXPECT_EQ(counts, checkpoint.counts)
            << "step " << nStep << ": " << counts.animals << " animals, " << counts.food << " food";
        EXPECT_EQ(nFingerprint, checkpoint.nFingerprint)
            << "step " << nStep << ": fingerprint 0x" << std::hex << nFingerprint;
    }
}

// Recorded from this engine after checking it against the rules by reading;
// they guard against any change of draw order, arithmetic or list order.
TEST(PinnedTrajectory, DefaultRunOf1000Steps)
{
    ExpectTrajectory(SimParameters{}, 25, 25,
                     {
                         {0, {25, 25}, 0x6DE607DDE86E9346ull},
                         {1, {25, 25}, 0x706333ED312FDC1Bull},
                         {10, {39, 25}, 0xAAC22944A07C87E7ull},
                         {100, {13, 16}, 0x67157F9CA21F1D65ull},
                         {250, {1, 16}, 0xE01C60A0A2CC6309ull},
                         {500, {0, 16}, 0x516B526709A18F4Dull},
                         {1000, {0, 16}, 0x7688AF7C22AE1265ull},
                     });
}

// Noise on every level and growing food: splitting, jittered readings and
// births all take part.
TEST(PinnedTrajectory, NoisyRunWithGrowingFood)
{
    SimParameters params;
    params.nFoodRaiseSpeed = 60;
    params.bRandomize = 1;
    ExpectTrajectory(params, 25, 25,
                     {
                         {1, {25, 25}, 0xEFA1723BEC295397ull},
                         {10, {39, 25}, 0xEA11955F1E62F035ull},
                         {50, {36, 17}, 0xB2D64812E4824F9Dull},
                         {100, {20, 28}, 0x1EB6A9BAC96660FAull},
                         {200, {7, 55}, 0x09584D181B81027Aull},
                         {300, {7, 171}, 0xE6B67D58C1C976C3ull},
                     });
}

// The list stays whole and every lifeform points at its list and record;
// animals end their turns inside the field with nothing remembered.
void ExpectSoundPopulation(const OwnedList& list, const SimParameters& params, int nStep)
{
    ASSERT_EQ(list.ChainLength(), list.m_nCount) << "step " << nStep;
    for (const LifeformNode* pNode = list.m_pHead; pNode != nullptr; pNode = pNode->pNext) {
        const CLifeform* pLifeform = pNode->pLifeform;
        ASSERT_NE(pLifeform, nullptr);
        ASSERT_EQ(pLifeform->m_pList, &list) << "step " << nStep;
        ASSERT_EQ(pLifeform->m_pParams, &params) << "step " << nStep;
        if (const auto* pAnimal = dynamic_cast<const CAnimal*>(pLifeform); pAnimal != nullptr && pAnimal->m_nAge > 0) {
            ASSERT_EQ(pAnimal->m_pNearestFood, nullptr);
            ASSERT_EQ(pAnimal->m_pNearestAnimal, nullptr);
            // A target's x may have moved by 0.0001 since its own step.
            ASSERT_GE(pAnimal->m_dX, 0.0) << "step " << nStep;
            ASSERT_LT(pAnimal->m_dX, 640.01) << "step " << nStep;
            ASSERT_GE(pAnimal->m_dY, 0.0) << "step " << nStep;
            ASSERT_LT(pAnimal->m_dY, 480.0) << "step " << nStep;
        }
    }
}

class ExtremeRecord : public ::testing::TestWithParam<SimParameters> {
protected:
    static constexpr int STEPS = 300;
    // Records that make every plant split at every step would grow without
    // bound; the run stops once the population passes this size.
    static constexpr std::int32_t POPULATION_CAP = 400;

    // The fingerprints of the run, one per step.
    std::vector<std::uint64_t> Run()
    {
        OwnedList list;
        SimParameters params = GetParam();
        list.Random().SetState(1);
        SeedPopulation(list, &params, 25, 25);
        std::vector<std::uint64_t> fingerprints;
        for (int nStep = 1; nStep <= STEPS && list.m_nCount <= POPULATION_CAP; ++nStep) {
            SimulateStep(list);
            ExpectSoundPopulation(list, params, nStep);
            if (::testing::Test::HasFatalFailure())
                break;
            fingerprints.push_back(PopulationFingerprint(list));
        }
        return fingerprints;
    }
};

// Levels at the ends of the 32-bit range wrap in growth, in the jitter and
// in the comparisons; the run must stay defined (the sanitizer build checks
// that) and must repeat itself exactly.
TEST_P(ExtremeRecord, RunsWithoutHarmAndRepeatsItself)
{
    const std::vector<std::uint64_t> first = Run();
    const std::vector<std::uint64_t> second = Run();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

INSTANTIATE_TEST_SUITE_P(
    Records, ExtremeRecord,
    ::testing::Values(SimParameters{INT_MAX, INT_MAX, INT_MIN, INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0},
                      SimParameters{INT_MIN, INT_MAX, INT_MAX, INT_MIN, INT_MIN, INT_MIN, INT_MIN, 0},
                      // Noisy readings wrap about half the time; the plants never split.
                      SimParameters{INT_MAX, INT_MAX, INT_MIN, INT_MAX - 50, 0, 0, 0, 1},
                      SimParameters{INT_MIN, INT_MIN, INT_MAX, INT_MAX - 50, 0, 0, 0, -1},
                      // Plants split at nearly every step: these stop at the cap.
                      SimParameters{INT_MAX, INT_MAX, INT_MIN, INT_MIN, 0, 0, 0, 1},
                      SimParameters{INT_MAX - 10, INT_MIN + 10, INT_MAX - 10, INT_MIN + 10, 0, 0, 0, INT_MIN},
                      SimParameters{-1000, 1000, -1000, -1000, 0, 0, 0, 1}));

} // namespace
