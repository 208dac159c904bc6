/*
 * Tests plants: where a fresh plant or an offspring lands, how Step grows energy, splits off an
 * offspring, sets size and empties a plant outside the field. Each plant reads a shared
 * SimParameters, so a test changes a parameter before stepping. Random states are seeded so
 * positions and jitter come from known draws, and the draw count shows which random reads a step
 * made. One test runs SimulateStep over the whole list to show that an offspring added during a
 * pass is not stepped in it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>

#include "CFood.h"
#include "OwnedList.h"
#include "SimParameters.h"
#include "SimRandom.h"
#include "SimRandomControl.h"
#include "SimulationStep.h"

namespace {

class CFoodTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Energy can never exceed INT_MAX, so no plant splits unless a test lowers the level.
        m_params.nSegmentationLevel = INT_MAX; // no splitting unless a test asks for it
    }

    // A plant of the list at (x, y) with the given energy, reading m_params.
    CFood& Plant(double dX, double dY, std::int32_t nEnergy)
    {
        // The plant is built in the list's memory and adopted, so the list frees it.
        CFood* pFood = m_list.Adopt(new (m_list.Memory()) CFood(&m_list));
        // Parameters are read through this pointer, so later changes to m_params take effect at
        // the next step.
        pFood->SetParams(&m_params);
        pFood->m_dX = dX;
        pFood->m_dY = dY;
        pFood->m_nEnergy = nEnergy;
        return *pFood;
    }

    SimParameters m_params;
    OwnedList m_list;
};

TEST_F(CFoodTest, FreshPlantFromStateOne)
{
    m_list.Random().SetState(1);
    const CFood food(&m_list);
    EXPECT_EQ(food.m_dX, 0.0) << "41 * 640 / 32767 = 0";
    EXPECT_EQ(food.m_dY, 270.0) << "18467 * 480 / 32767 = 270";
    EXPECT_EQ(food.m_nEnergy, 5);
    EXPECT_EQ(food.m_dSize, 1.0);
    EXPECT_EQ(food.m_nKind, KIND_FOOD);
    EXPECT_EQ(food.m_nAge, 0);
    EXPECT_EQ(food.m_pList, &m_list);
    EXPECT_EQ(DrawsBetween(1, m_list.Random().State()), 2);
}

// The field edges are inclusive for a fresh plant: the top draw gives 640 and 480, and 32766 gives
// 479.
TEST_F(CFoodTest, FreshPlantReachesTheFarEdgesOnTheTopDraw)
{
    const DrawRange topX[] = {{32767, 32767}, {0, 32767}};
    m_list.Random().SetState(FindStateBeforeDraws(topX).value());
    EXPECT_EQ(CFood(&m_list).m_dX, 640.0);
    const DrawRange topY[] = {{0, 32767}, {32767, 32767}};
    m_list.Random().SetState(FindStateBeforeDraws(topY).value());
    EXPECT_EQ(CFood(&m_list).m_dY, 480.0);
    const DrawRange nearTopY[] = {{0, 32767}, {32766, 32766}};
    m_list.Random().SetState(FindStateBeforeDraws(nearTopY).value());
    EXPECT_EQ(CFood(&m_list).m_dY, 479.0);
}

// An offspring is placed at the parent plus draw * 200 / 32767 - 100 in integers, so a parent at
// whole coordinates gives whole positions from -95 to 105. Two draws per offspring make 400 for
// 200 of them.
TEST_F(CFoodTest, OffspringOfAPlantAtFiveFiveLandsOnWholePositionsWithin100)
{
    CFood& parent = Plant(5, 5, 1000);
    parent.m_nAge = 77;
    m_list.Random().SetState(12345);
    for (int i = 0; i < 200; ++i) {
        const CFood child(&parent);
        EXPECT_EQ(child.m_dX, std::floor(child.m_dX));
        EXPECT_EQ(child.m_dY, std::floor(child.m_dY));
        EXPECT_GE(child.m_dX, -95.0);
        EXPECT_LE(child.m_dX, 105.0);
        EXPECT_GE(child.m_dY, -95.0);
        EXPECT_LE(child.m_dY, 105.0);
        EXPECT_EQ(child.m_nEnergy, 5) << "not a share of the parent's energy";
        EXPECT_EQ(child.m_nAge, 0);
        EXPECT_EQ(child.m_dSize, 1.0);
        EXPECT_EQ(child.m_nKind, KIND_FOOD);
        EXPECT_EQ(child.m_pList, &m_list);
    }
    EXPECT_EQ(DrawsBetween(12345, m_list.Random().State(), 400), 400);
}

// A fractional parent keeps its fractions: draw 0 gives 5.5 - 100, draw 32767 gives 5.25 + 100.
TEST_F(CFoodTest, OffspringCornersComeFromTheExtremeDraws)
{
    CFood& parent = Plant(5.5, 5.25, 10);
    const DrawRange lowX[] = {{0, 0}, {0, 32767}};
    m_list.Random().SetState(FindStateBeforeDraws(lowX).value());
    EXPECT_EQ(CFood(&parent).m_dX, -94.5);
    const DrawRange highY[] = {{0, 32767}, {32767, 32767}};
    m_list.Random().SetState(FindStateBeforeDraws(highY).value());
    EXPECT_EQ(CFood(&parent).m_dY, 105.25);
}

struct GrowthCase {
    std::int32_t nRaiseSpeed;
    std::int32_t nEnergyBefore;
    std::int32_t nEnergyAfter;
};

class GrowthTable : public CFoodTest, public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(GrowthTable, GainsAOneTwentiethOfTheRaiseSpeedWhenPositive)
{
    const GrowthCase& c = GetParam();
    m_params.nFoodRaiseSpeed = c.nRaiseSpeed;
    CFood& food = Plant(100, 100, c.nEnergyBefore);
    m_list.Random().SetState(1);
    food.Step();
    EXPECT_EQ(food.m_nEnergy, c.nEnergyAfter);
    EXPECT_EQ(food.m_nAge, 1);
    EXPECT_EQ(m_list.Random().State(), 1u) << "no draws without randomisation";
}

// Growth is the raise speed divided by 20, truncated toward zero (19 adds nothing, -20 takes one),
// added only when energy is above 0. It may drive energy negative, and INT_MAX plus 107374182 is
// expected to wrap to INT_MIN + 107374181.
INSTANTIATE_TEST_SUITE_P(Speeds, GrowthTable,
                         ::testing::Values(GrowthCase{0, 5, 5}, GrowthCase{100, 5, 10}, GrowthCase{19, 5, 5},
                                           GrowthCase{20, 5, 6}, GrowthCase{-19, 5, 5}, GrowthCase{-20, 5, 4},
                                           GrowthCase{-200, 5, -5}, GrowthCase{100, 0, 0}, GrowthCase{100, -3, -3},
                                           GrowthCase{100, 1, 6}, GrowthCase{INT_MAX, INT_MAX, INT_MIN + 107374181},
                                           GrowthCase{INT_MIN, 5, 5 - 107374182}));

TEST_F(CFoodTest, SpeedOneHundredGainsFivePerStep)
{
    m_params.nFoodRaiseSpeed = 100;
    CFood& food = Plant(100, 100, 5);
    for (int i = 1; i <= 10; ++i) {
        food.Step();
        EXPECT_EQ(food.m_nEnergy, 5 + 5 * i);
    }
}

struct JitteredGrowthCase {
    std::int32_t nDraw;
    std::int32_t nEnergyAfter;
};

class JitteredGrowthTable : public CFoodTest, public ::testing::WithParamInterface<JitteredGrowthCase> {};

// Speed 0 with noise: -1 for the draws 0 to 819, +1 only for 32767.
TEST_P(JitteredGrowthTable, ZeroSpeedWithNoise)
{
    m_params.bRandomize = 1;
    m_params.nSegmentationLevel = 1000;
    CFood& food = Plant(100, 100, 50);
    ForceNextDraw(m_list.Random(), GetParam().nDraw);
    const std::uint32_t before = m_list.Random().State();
    food.Step();
    EXPECT_EQ(food.m_nEnergy, GetParam().nEnergyAfter);
    EXPECT_EQ(DrawsBetween(before, m_list.Random().State()), 2) << "growth and segmentation levels";
}

// Draws 0 to 819 take one away, 820 to 32766 change nothing, and only 32767 adds one.
INSTANTIATE_TEST_SUITE_P(Draws, JitteredGrowthTable,
                         ::testing::Values(JitteredGrowthCase{0, 49}, JitteredGrowthCase{819, 49},
                                           JitteredGrowthCase{820, 50}, JitteredGrowthCase{32766, 50},
                                           JitteredGrowthCase{32767, 51}));

// Energy 0 skips growth and its jitter, but the segmentation level is still drawn; size is 0 / 10.
TEST_F(CFoodTest, EnergyZeroDrawsNoGrowthJitter)
{
    m_params.bRandomize = 1;
    m_params.nFoodRaiseSpeed = 1000;
    m_params.nSegmentationLevel = 200;
    CFood& food = Plant(100, 100, 0);
    m_list.Random().SetState(1);
    food.Step();
    EXPECT_EQ(food.m_nEnergy, 0);
    EXPECT_EQ(food.m_dSize, 0.0);
    EXPECT_EQ(DrawsBetween(1, m_list.Random().State()), 1) << "only the segmentation level is read";
}

struct SplitCase {
    std::int32_t nLevel;
    std::int32_t nEnergy;
    bool bSplits;
    std::int32_t nEnergyAfter;
};

class SplitTable : public CFoodTest, public ::testing::WithParamInterface<SplitCase> {};

// A plant splits only when its energy is strictly above the level, keeping half, truncated toward
// zero: 201 keeps 100, -7 keeps -3. Without noise only a split draws, for the offspring's x and y.
TEST_P(SplitTable, SplitsOnlyAboveTheLevel)
{
    const SplitCase& c = GetParam();
    m_params.nSegmentationLevel = c.nLevel;
    CFood& food = Plant(300, 200, c.nEnergy);
    food.m_nAge = 40;
    m_list.Random().SetState(1);
    food.Step();
    EXPECT_EQ(food.m_nEnergy, c.nEnergyAfter);
    EXPECT_EQ(m_list.m_nCount, c.bSplits ? 2 : 1);
    EXPECT_EQ(DrawsBetween(1, m_list.Random().State()), c.bSplits ? 2 : 0) << "the offspring's x and y";
    if (c.bSplits) {
        const CLifeform& child = *m_list.m_pHead->pLifeform;
        EXPECT_NE(&child, &food) << "the offspring goes to the head";
        EXPECT_EQ(child.m_nAge, 0);
        EXPECT_EQ(child.m_nEnergy, 5);
        EXPECT_EQ(child.m_pParams, &m_params);
        EXPECT_EQ(child.m_pList, &m_list);
        EXPECT_EQ(child.m_dX, 0.0 + 300 - 100.0) << "draw 41";
        // From state 1, 41 * 200 / 32767 truncates to 0 and 18467 * 200 / 32767 to 112.
        EXPECT_EQ(child.m_dY, 112.0 + 200 - 100.0) << "draw 18467";
        EXPECT_EQ(m_list.m_pHead->pNext->pLifeform, &food);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, SplitTable,
                         ::testing::Values(SplitCase{200, 200, false, 200}, SplitCase{200, 201, true, 100},
                                           SplitCase{200, 1000, true, 500}, SplitCase{10, 11, true, 5},
                                           SplitCase{-5, 0, true, 0}, SplitCase{-5, -5, false, -5},
                                           SplitCase{INT_MIN, -7, true, -3}));

TEST_F(CFoodTest, GrowthComesBeforeTheSplitTest)
{
    // 60 / 20 adds 3 before the split test, taking 198 to 201, above the level of 200.
    m_params.nFoodRaiseSpeed = 60;
    m_params.nSegmentationLevel = 200;
    CFood& food = Plant(300, 200, 198);
    food.Step();
    EXPECT_EQ(food.m_nEnergy, 100) << "198 + 3 = 201 splits";
    EXPECT_EQ(m_list.m_nCount, 2);
}

// The offspring goes to the head, behind the pass: it ends the step unstepped.
TEST_F(CFoodTest, OffspringBornDuringAPassTakesNoTurnInIt)
{
    // The pass steps the parent once; the child is added at the head, which the pass has already
    // left behind.
    m_params.nSegmentationLevel = 200;
    CFood& parent = Plant(300, 200, 201);
    SimulateStep(m_list);
    ASSERT_EQ(m_list.m_nCount, 2);
    const CLifeform& child = *m_list.m_pHead->pLifeform;
    EXPECT_NE(&child, &parent);
    EXPECT_EQ(child.m_nAge, 0);
    EXPECT_EQ(child.m_dSize, 1.0) << "its size comes from its energy only at its first step";
    EXPECT_EQ(parent.m_nAge, 1);
    EXPECT_EQ(parent.m_nEnergy, 100);
    SimulateStep(m_list);
    EXPECT_EQ(child.m_nAge, 1);
    // Its first step sets size to 5 / 10 = 0.
    EXPECT_EQ(child.m_dSize, 0.0);
}

// Draw order with noise: growth jitter, segmentation jitter, offspring x, y.
TEST_F(CFoodTest, DrawOrderWithinASplittingStep)
{
    m_params.bRandomize = 1;
    // Level 0 makes the plant of energy 100 split after both jitter draws, so the offspring's x
    // and y are draws 2 and 3.
    m_params.nSegmentationLevel = 0;
    CFood& food = Plant(300, 200, 100);
    const std::uint32_t state = 424242u;
    m_list.Random().SetState(state);
    food.Step();
    const CLifeform& child = *m_list.m_pHead->pLifeform;
    EXPECT_EQ(child.m_dX, static_cast<double>(PeekDraw(state, 2) * 200 / 32767) + 300 - 100.0);
    EXPECT_EQ(child.m_dY, static_cast<double>(PeekDraw(state, 3) * 200 / 32767) + 200 - 100.0);
    EXPECT_EQ(DrawsBetween(state, m_list.Random().State()), 4);
}

struct SizeCase {
    std::int32_t nEnergy;
    double dSize;
};

class SizeTable : public CFoodTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SizeTable, SizeIsTheTruncatedTenthOfTheEnergy)
{
    CFood& food = Plant(100, 100, GetParam().nEnergy);
    EXPECT_EQ(food.m_dSize, 1.0) << "until the first step";
    food.Step();
    EXPECT_EQ(food.m_dSize, GetParam().dSize);
}

// Size is energy / 10 in integers, truncated toward zero: -15 gives -1, 25 gives 2.
INSTANTIATE_TEST_SUITE_P(Energies, SizeTable,
                         ::testing::Values(SizeCase{0, 0.0}, SizeCase{5, 0.0}, SizeCase{9, 0.0}, SizeCase{10, 1.0},
                                           SizeCase{19, 1.0}, SizeCase{25, 2.0}, SizeCase{-15, -1.0},
                                           SizeCase{INT_MAX, 214748364.0}));

struct FieldCase {
    double dX;
    double dY;
    bool bKeepsEnergy;
};

class FieldTable : public CFoodTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldTable, OutsideTheInclusiveFieldLosesItsEnergy)
{
    const FieldCase& c = GetParam();
    CFood& food = Plant(c.dX, c.dY, 25);
    food.Step();
    EXPECT_EQ(food.m_nEnergy, c.bKeepsEnergy ? 25 : 0);
    EXPECT_EQ(food.m_dSize, 2.0) << "the size is taken before the field test";
    EXPECT_EQ(food.m_dX, c.dX) << "a plant never moves";
    EXPECT_EQ(food.m_dY, c.dY);
}

// The plant field is inclusive: 640 and 480 stay, anything past them or below 0 loses all energy.
INSTANTIATE_TEST_SUITE_P(Positions, FieldTable,
                         ::testing::Values(FieldCase{640, 480, true}, FieldCase{0, 0, true}, FieldCase{640, 0, true},
                                           FieldCase{641, 100, false}, FieldCase{-1, 100, false},
                                           FieldCase{640.0001, 100, false}, FieldCase{100, 480.5, false},
                                           FieldCase{100, -0.0001, false}));

} // namespace
