/*
 * Tests how an animal is built and how one Step moves it, using seeded random states so each draw
 * is known. The fixture's helpers pick a state whose next draws fall in given ranges, read draws
 * ahead, and count how many draws a call used. Construction tests check which fields each draw
 * sets and in what order. Step tests cover growth and metabolism, the turn, the move, clamping at
 * the field edge, and that MoveFor, given the peeked draw, predicts Step exactly without changing
 * anything.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "EngineFixture.h"
#include "SimRandom.h"
#include "SimRandomControl.h"

namespace {

// Expected headings are computed with this same truncated constant, so exact comparisons match the
// code under test.
constexpr double TWO_PI = 2 * 3.1415927;

using CAnimalConstruction = EngineFixture;

// From state 1 the five draws give energy, sex, x, y and heading in that order; the pointers start
// null until a step looks for food or partners.
TEST_F(CAnimalConstruction, FirstAnimalFromStateOne)
{
    m_list.Random().SetState(1);
    const CAnimal animal(&m_list);
    EXPECT_EQ(animal.m_nEnergy, 500);
    EXPECT_EQ(animal.m_nKind, KIND_SEX_A);
    EXPECT_EQ(animal.m_dX, 123.0);
    EXPECT_EQ(animal.m_dY, 388.0);
    EXPECT_NEAR(animal.m_dHeading, 3.6757, 5e-5);
    EXPECT_EQ(animal.m_dSize, 1.0);
    EXPECT_EQ(animal.m_dSpeed, 2.0);
    EXPECT_EQ(animal.m_nRange, 1000);
    EXPECT_EQ(animal.m_nAge, 0);
    EXPECT_EQ(animal.m_pList, &m_list);
    EXPECT_EQ(animal.m_pNearestFood, nullptr);
    EXPECT_EQ(animal.m_pNearestAnimal, nullptr);
    EXPECT_EQ(animal.m_pTarget, nullptr);
    EXPECT_EQ(DrawsBetween(1, m_list.Random().State()), 5);
}

// A fresh animal draws energy, sex, x, y, heading: each case fixes one of them.
struct FreshDrawCase {
    const char* szName;
    // 0 energy, 1 sex, 2 x, 3 y, 4 heading.
    int nPosition; // which of the five draws is fixed
    std::int32_t nDraw;
    std::int32_t nEnergy; // checked when the energy draw is fixed
    std::int32_t nKind;   // checked when the sex draw is fixed
    double dValue;        // x, y or heading when one of those is fixed
};

class FreshDrawTable : public EngineFixture, public ::testing::WithParamInterface<FreshDrawCase> {};

TEST_P(FreshDrawTable, EachDrawSetsItsField)
{
    const FreshDrawCase& c = GetParam();
    // Every draw before the fixed one may take any value; value() throws if no state yields the
    // sequence, which fails the test.
    std::vector<DrawRange> ranges(static_cast<std::size_t>(c.nPosition) + 1, DrawRange{0, 32767});
    ranges.back() = {c.nDraw, c.nDraw};
    m_list.Random().SetState(FindStateBeforeDraws(ranges).value());
    const CAnimal animal(&m_list);
    switch (c.nPosition) {
    case 0:
        EXPECT_EQ(animal.m_nEnergy, c.nEnergy);
        break;
    case 1:
        EXPECT_EQ(animal.m_nKind, c.nKind);
        break;
    case 2:
        EXPECT_EQ(animal.m_dX, c.dValue);
        break;
    case 3:
        EXPECT_EQ(animal.m_dY, c.dValue);
        break;
    default:
        EXPECT_DOUBLE_EQ(animal.m_dHeading, c.dValue);
        break;
    }
}

// Named cases make a failure point at the draw: energy runs 500 to 1000 (16384 gives 750), sex is
// A from 16384 up, x and y reach 640 and 480 only on 32767 (32766 gives 639), heading spans 0 to
// TWO_PI.
INSTANTIATE_TEST_SUITE_P(
    Draws, FreshDrawTable,
    ::testing::Values(FreshDrawCase{"EnergyLow", 0, 0, 500, 0, 0}, FreshDrawCase{"EnergyMid", 0, 16384, 750, 0, 0},
                      FreshDrawCase{"EnergyHigh", 0, 32767, 1000, 0, 0}, FreshDrawCase{"SexB0", 1, 0, 0, KIND_SEX_B, 0},
                      FreshDrawCase{"SexB16383", 1, 16383, 0, KIND_SEX_B, 0},
                      FreshDrawCase{"SexA16384", 1, 16384, 0, KIND_SEX_A, 0},
                      FreshDrawCase{"SexA32767", 1, 32767, 0, KIND_SEX_A, 0},
                      FreshDrawCase{"XHigh", 2, 32767, 0, 0, 640.0}, FreshDrawCase{"XNearHigh", 2, 32766, 0, 0, 639.0},
                      FreshDrawCase{"YHigh", 3, 32767, 0, 0, 480.0}, FreshDrawCase{"HeadingLow", 4, 0, 0, 0, 0.0},
                      FreshDrawCase{"HeadingHigh", 4, 32767, 0, 0, TWO_PI}),
    [](const ::testing::TestParamInfo<FreshDrawCase>& testInfo) { return std::string(testInfo.param.szName); });

// The parent's size of 7 is not inherited, and 151 halves to 75 by integer division.
TEST_F(CAnimalConstruction, NewbornTakesHalfTheParentsEnergyAndDrawsFour)
{
    CAnimal& parent = Animal(200.5, 300.25, 151);
    parent.m_dSize = 7.0;
    m_list.Random().SetState(777);
    const CAnimal newborn(&parent);
    EXPECT_EQ(newborn.m_nEnergy, 75);
    EXPECT_EQ(newborn.m_nAge, 0);
    EXPECT_EQ(newborn.m_dSize, 1.0);
    EXPECT_EQ(newborn.m_dSpeed, 2.0);
    EXPECT_EQ(newborn.m_nRange, 1000);
    EXPECT_EQ(newborn.m_pList, &m_list);
    EXPECT_EQ(newborn.m_pNearestFood, nullptr);
    EXPECT_EQ(newborn.m_pNearestAnimal, nullptr);
    EXPECT_EQ(newborn.m_pTarget, nullptr);
    EXPECT_EQ(DrawsBetween(777, m_list.Random().State()), 4);
    // Order of the draws: sex, heading, x, y.
    EXPECT_EQ(newborn.m_nKind, PeekDraw(777, 0) >= 16384 ? KIND_SEX_A : KIND_SEX_B);
    EXPECT_EQ(newborn.m_dHeading, PeekDraw(777, 1) * (TWO_PI / 32767));
    // The offset is an integer from 0 to 100 less 50, so the newborn lies within 50 of its parent
    // in x and y.
    EXPECT_EQ(newborn.m_dX, static_cast<double>(PeekDraw(777, 2) * 100 / 32767) + 200.5 - 50.0);
    EXPECT_EQ(newborn.m_dY, static_cast<double>(PeekDraw(777, 3) * 100 / 32767) + 300.25 - 50.0);
}

TEST_F(CAnimalConstruction, NewbornLiesWithin50OfItsParent)
{
    CAnimal& parent = Animal(20.5, 300.25, 400);
    const DrawRange lowX[] = {{0, 32767}, {0, 32767}, {0, 0}};
    m_list.Random().SetState(FindStateBeforeDraws(lowX).value());
    EXPECT_EQ(CAnimal(&parent).m_dX, -29.5) << "not clamped before its first step";
    const DrawRange highY[] = {{0, 32767}, {0, 32767}, {0, 32767}, {32767, 32767}};
    m_list.Random().SetState(FindStateBeforeDraws(highY).value());
    EXPECT_EQ(CAnimal(&parent).m_dY, 350.25);
}

using CAnimalStep = EngineFixture;

struct YouthCase {
    std::int32_t nAgeBefore;
    std::int32_t nEnergyBefore;
    // Size grows by 0.1 only while the new age is below 200 and energy is above 0.
    bool bGrows;
    std::int32_t nEnergyAfter;
    double dSpeedAfter;
};

class YouthTable : public EngineFixture, public ::testing::WithParamInterface<YouthCase> {};

TEST_P(YouthTable, GrowthMetabolismAndSpeed)
{
    const YouthCase& c = GetParam();
    CAnimal& animal = Animal(320, 240, c.nEnergyBefore);
    animal.m_nAge = c.nAgeBefore;
    animal.Step();
    EXPECT_EQ(animal.m_nAge, c.nAgeBefore + 1);
    EXPECT_EQ(animal.m_dSize, c.bGrows ? 1.0 + 0.1 : 1.0);
    EXPECT_EQ(animal.m_nEnergy, c.nEnergyAfter);
    EXPECT_DOUBLE_EQ(animal.m_dSpeed, c.dSpeedAfter);
}

// Speed after the step is the new energy times 0.02 plus 1: 8 gives 1.16. Growth costs one energy
// on top of metabolism (10 becomes 8); an adult at 1 keeps its 1, and energy 0 neither grows nor
// drops.
INSTANTIATE_TEST_SUITE_P(Ages, YouthTable,
                         ::testing::Values(YouthCase{198, 10, true, 8, 1.16},  // age becomes 199: grows
                                           YouthCase{199, 10, false, 9, 1.18}, // age becomes 200: adult
                                           YouthCase{0, 1, true, 0, 1.0}, YouthCase{0, 0, false, 0, 1.0},
                                           YouthCase{300, 2, false, 1, 1.02}, YouthCase{300, 1, false, 1, 1.02},
                                           YouthCase{300, 0, false, 0, 1.0}, YouthCase{300, 501, false, 500, 11.0},
                                           YouthCase{-5, 3, true, 1, 1.02}));

// Ages 1 to 199 grow, 199 times; the expected size is summed the same way so rounding matches
// exactly.
TEST_F(CAnimalStep, WholeYouthAddsOneTenth199Times)
{
    CAnimal& animal = Animal(320, 240, 1000);
    animal.m_nAge = 0;
    for (int i = 0; i < 250; ++i)
        animal.Step();
    double dExpected = 1.0;
    for (int i = 0; i < 199; ++i)
        dExpected += 0.1;
    EXPECT_EQ(animal.m_dSize, dExpected);
    // 199 spent on growth plus one per step for 250 steps.
    EXPECT_EQ(animal.m_nEnergy, 1000 - 199 - 250);
}

struct TurnCase {
    double dPreviousSpeed;
    std::int32_t nDraw;
    double dTurn;
};

class TurnTable : public EngineFixture, public ::testing::WithParamInterface<TurnCase> {};

// The turn scales with the speed of the previous step, not the new one.
TEST_P(TurnTable, RandomTurnScalesWithThePreviousSpeed)
{
    const TurnCase& c = GetParam();
    CAnimal& animal = Animal(320, 240, 500);
    animal.m_dHeading = 1.0;
    animal.m_dSpeed = c.dPreviousSpeed;
    ForceNextDraw(m_list.Random(), c.nDraw);
    const std::uint32_t before = m_list.Random().State();
    animal.Step();
    EXPECT_DOUBLE_EQ(animal.m_dHeading, 1.0 + c.dTurn);
    EXPECT_EQ(DrawsBetween(before, m_list.Random().State()), 1);
}

INSTANTIATE_TEST_SUITE_P(Draws, TurnTable,
                         ::testing::Values(TurnCase{2.0, 0, -0.1}, TurnCase{2.0, 32767, 0.1}, TurnCase{5.0, 0, -0.25},
                                           TurnCase{11.0, 32767, 0.55},
                                           TurnCase{2.0, 16384, (16384.0 / 32767 - 0.5) * 0.2}));

TEST_F(CAnimalStep, MovesAlongTheNewHeadingAtTheNewSpeed)
{
    CAnimal& animal = Animal(320.25, 240.5, 301);
    animal.m_dHeading = 2.0;
    m_list.Random().SetState(99);
    animal.Step();
    // Energy 301 drops to 300 first, so the new speed is 7.
    EXPECT_EQ(animal.m_dSpeed, 300 * 0.02 + 1.0);
    EXPECT_EQ(animal.m_dX, 320.25 + std::cos(animal.m_dHeading) * animal.m_dSpeed);
    EXPECT_EQ(animal.m_dY, 240.5 + std::sin(animal.m_dHeading) * animal.m_dSpeed);
}

// A look ahead at a step must land exactly where the step does, and change
// nothing: young and adult, fast and slow, an age about to wrap.
struct LookAheadCase {
    std::int32_t nAge;
    std::int32_t nEnergy;
    double dSpeed;
    std::uint32_t nState;
};

class LookAheadTable : public EngineFixture, public ::testing::WithParamInterface<LookAheadCase> {};

TEST_P(LookAheadTable, MoveForTheNextDrawIsWhereStepGoes)
{
    const LookAheadCase& c = GetParam();
    CAnimal& animal = Animal(300.125, 200.5, c.nEnergy);
    animal.m_nAge = c.nAge;
    animal.m_dSpeed = c.dSpeed;
    animal.m_dHeading = 0.75;
    animal.m_dSize = 3.5;
    m_list.Random().SetState(c.nState);
    // Peek must not advance the state, which the next line checks; MoveFor only computes the
    // result.
    const CAnimal::Move move = animal.MoveFor(m_list.Random().Peek());
    EXPECT_EQ(m_list.Random().State(), c.nState);
    EXPECT_EQ(animal.m_dX, 300.125);
    animal.Step();
    EXPECT_EQ(move.nEnergy, animal.m_nEnergy);
    EXPECT_EQ(move.dSize, animal.m_dSize);
    EXPECT_EQ(move.dHeading, animal.m_dHeading);
    EXPECT_EQ(move.dSpeed, animal.m_dSpeed);
    EXPECT_EQ(move.dX, animal.m_dX);
    EXPECT_EQ(move.dY, animal.m_dY);
}

// The last case starts at the largest age so the step's age increment wraps.
INSTANTIATE_TEST_SUITE_P(Animals, LookAheadTable,
                         ::testing::Values(LookAheadCase{10, 50, 2.0, 1}, LookAheadCase{198, 1, 1.5, 77},
                                           LookAheadCase{199, 900, 19.0, 123456789},
                                           LookAheadCase{300, 0, 0.0, 0xFFFFFFFFu},
                                           LookAheadCase{std::numeric_limits<std::int32_t>::max(), 40, 1.8, 5}));

// With a previous speed of 0 the turn is nothing, and an adult of energy 0
// moves at speed 1.0: heading 0 moves it by exactly +1 in x.
struct BoundaryCase {
    double dXBefore, dYBefore;
    double dXAfter, dYAfter;
    int nDraws;
};

class BoundaryTable : public EngineFixture, public ::testing::WithParamInterface<BoundaryCase> {};

// Inside the field one draw is used for the turn; leaving it costs a second draw for a random new
// heading, and the position is held within 0 to 639 in x and 0 to 479 in y.
TEST_P(BoundaryTable, ClampedIntoTheFieldWithOneDraw)
{
    const BoundaryCase& c = GetParam();
    CAnimal& animal = Animal(c.dXBefore, c.dYBefore, 0);
    animal.m_dSpeed = 0.0;
    m_list.Random().SetState(5);
    animal.Step();
    EXPECT_EQ(animal.m_dX, c.dXAfter);
    EXPECT_EQ(animal.m_dY, c.dYAfter);
    EXPECT_EQ(DrawsBetween(5, m_list.Random().State()), c.nDraws);
    if (c.nDraws == 1) {
        EXPECT_EQ(animal.m_dHeading, 0.0) << "inside the field the heading stays";
    }
}

// The field is half open: 0 is inside, 640 in x and 480 in y are outside. Once clamped, an x
// between 639 and 640 is lowered to 639 as well, as in the sixth case.
INSTANTIATE_TEST_SUITE_P(Positions, BoundaryTable,
                         ::testing::Values(BoundaryCase{638.7, 100.0, 638.7 + 1.0, 100.0, 1}, // (639.7, 100): unchanged
                                           BoundaryCase{638.7, 480.0, 639.0, 479.0, 2},       // (639.7, 480)
                                           BoundaryCase{-1.01, 200.0, 0.0, 200.0, 2},         // (-0.01, 200)
                                           BoundaryCase{-1.0, 5.0, 0.0, 5.0, 1},              // 0 is inside
                                           BoundaryCase{639.0, 5.0, 639.0, 5.0, 2},           // 640 is outside
                                           BoundaryCase{638.5, -0.5, 639.0, 0.0, 2}, // x in [639, 640) lowered too
                                           BoundaryCase{100.0, 479.5, 101.0, 479.5, 1},
                                           BoundaryCase{100.0, -1e-9, 101.0, 0.0, 2},
                                           BoundaryCase{-900.0, 5000.0, 0.0, 479.0, 2}));

struct BoundaryTurnCase {
    std::int32_t nDraw;
    double dHeadingAfter;
};

class BoundaryTurnTable : public EngineFixture, public ::testing::WithParamInterface<BoundaryTurnCase> {};

TEST_P(BoundaryTurnTable, TurnsAtRandomByUpToHalfACircle)
{
    // Moving to x 640.5 leaves the field; the first draw's turn is zero because the previous speed
    // is 0.
    CAnimal& animal = Animal(639.5, 100, 0);
    animal.m_dSpeed = 0.0;
    animal.m_dHeading = 0.5;
    const DrawRange ranges[] = {{0, 32767}, {GetParam().nDraw, GetParam().nDraw}};
    m_list.Random().SetState(FindStateBeforeDraws(ranges).value());
    animal.Step();
    EXPECT_DOUBLE_EQ(animal.m_dHeading, 0.5 + GetParam().dHeadingAfter);
}

// The second draw times TWO_PI / 32767, less pi, turns by -pi for draw 0 up to +pi for 32767.
INSTANTIATE_TEST_SUITE_P(Draws, BoundaryTurnTable,
                         ::testing::Values(BoundaryTurnCase{0, -3.1415927}, BoundaryTurnCase{32767, 3.1415927},
                                           BoundaryTurnCase{16384, 16384 * (TWO_PI / 32767) - 3.1415927}));

} // namespace
