/*
 * Tests the base lifeform's behaviour through a subclass that only places it. The behaviours are
 * distance limited by its own energy, heading from an observer, being eaten with a fixed random
 * source, and the kind check. Each is driven by a table of cases, and the comments on the rows
 * trace how the expected values come out. The being-eaten cases first search for a random state
 * whose next draws fall in the wanted ranges, then check both the result and how many draws the
 * call used.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "CLifeform.h"
#include "OwnedList.h"
#include "SimRandom.h"
#include "SimRandomControl.h"

namespace {

// The base behaviour, with nothing overridden.
class PlainLifeform : public CLifeform {
public:
    // Writes the position and energy straight into the base fields, so each case starts from
    // exactly the values in its table row.
    PlainLifeform(double dX, double dY, std::int32_t nEnergy)
    {
        m_dX = dX;
        m_dY = dY;
        m_nEnergy = nEnergy;
    }
};

// A default-built lifeform must start with its age field and the value GetAge reports both at
// zero.
TEST(CLifeform, BaseConstructionStartsAtAgeZero)
{
    const CLifeform lifeform;
    EXPECT_EQ(lifeform.m_nAge, 0);
    EXPECT_EQ(lifeform.GetAge(), 0);
}

// One row: the lifeform's energy and place, the observer's place, and what DistanceTo must return.
struct DistanceCase {
    std::int32_t nEnergy;
    double dX, dY;                 // the lifeform asked
    double dObserverX, dObserverY; // the point it is asked from
    std::int32_t nExpected;
};

class DistanceTable : public ::testing::TestWithParam<DistanceCase> {};

// The straight-line distance is truncated first and then compared with the energy; anything above
// it reads as DISTANCE_FAR. For example, 50.9 truncates to 50, which is not above 50, while 51 is.
TEST_P(DistanceTable, TruncatedDistanceWithinOwnEnergy)
{
    const DistanceCase& c = GetParam();
    const PlainLifeform lifeform(c.dX, c.dY, c.nEnergy);
    EXPECT_EQ(lifeform.DistanceTo(c.dObserverX, c.dObserverY), c.nExpected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DistanceTable,
                         ::testing::Values(DistanceCase{50, 50.9, 0, 0, 0, 50}, // truncated, not above the energy
                                           DistanceCase{50, 51, 0, 0, 0, DISTANCE_FAR},
                                           DistanceCase{50, 0, 0, 30, 40, 50}, // exactly the energy reads as itself
                                           DistanceCase{50, 100, 100, 70, 140, 50}, // negative differences
                                           DistanceCase{10, 0, 0, 3.99, 0, 3},
                                           DistanceCase{0, 3, 4, 3, 4, 0},   // energy 0, observer on the spot
                                           DistanceCase{0, 3, 4, 3.5, 4, 0}, // half a unit truncates to 0
                                           DistanceCase{0, 3, 4, 4, 4, DISTANCE_FAR},
                                           DistanceCase{0, 3, 4, 3, 3, DISTANCE_FAR},
                                           DistanceCase{-1, 3, 4, 3, 4, DISTANCE_FAR}, // 0 is above a negative energy
                                           DistanceCase{INT_MAX, 0, 0, 640, 480, 800},
                                           DistanceCase{20000, 0, 0, 10000, 0, 10000}));

// dXAfter is where the lifeform's x must be after the call, because an x equal to the observer's
// is moved.
struct DirectionCase {
    double dX, dY;
    double dObserverX, dObserverY;
    double dExpected;
    double dXAfter;
};

class DirectionTable : public ::testing::TestWithParam<DirectionCase> {};

// The heading is atan((y - observerY) / (x - observerX)), with 3.1415927 added when x lies left of
// the observer. For example, (0, 10) seen from (10, 0) gives atan(-1) + 3.1415927. The call may
// change x but must leave y alone.
TEST_P(DirectionTable, HeadingFromTheObserver)
{
    const DirectionCase& c = GetParam();
    PlainLifeform lifeform(c.dX, c.dY, 100);
    EXPECT_EQ(lifeform.DirectionFrom(c.dObserverX, c.dObserverY), c.dExpected);
    EXPECT_EQ(lifeform.m_dX, c.dXAfter);
    EXPECT_EQ(lifeform.m_dY, c.dY);
}

// The constant 3.1415927 is used, not the full-precision pi; the expected
// values are exact.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectionTable,
    ::testing::Values(DirectionCase{10, 0, 0, 0, 0.0, 10}, DirectionCase{0, 0, 10, 0, 3.1415927, 0},
                      DirectionCase{0, 10, 10, 0, std::atan(-1.0) + 3.1415927, 0},
                      DirectionCase{20, 10, 10, 0, std::atan(1.0), 20},
                      DirectionCase{5, 9, 5, 0, std::atan(9.0 / ((5.0 + 0.0001) - 5.0)), 5.0 + 0.0001},
                      DirectionCase{5, 0, 5, 9, std::atan(-9.0 / ((5.0 + 0.0001) - 5.0)), 5.0 + 0.0001}));

// With x equal to the observer's, x is moved by 0.0001 and stays there. The heading atan(9 /
// 0.0001) then falls just short of a quarter turn instead of dividing by zero.
TEST(CLifeformDirection, EqualXTurnsJustUnderAQuarter)
{
    PlainLifeform lifeform(5, 9, 100);
    const double a = lifeform.DirectionFrom(5, 0);
    EXPECT_EQ(lifeform.m_dX, 5.0001);
    EXPECT_LT(a, 3.1415927 / 2);
    EXPECT_GT(a, 3.1415927 / 2 - 1e-4);
}

// Each case fixes the bite draw t and, when the energy runs out, the
// second draw u.
struct BeEatenCase {
    // Names the generated test, so a failing row can be found by name.
    const char* szName;
    std::int32_t nEnergy;
    // The range the bite draw t must fall in; DrawRange comes from the random-control helpers.
    DrawRange bite;
    std::optional<DrawRange> second; // the second draw, when one is expected
    std::int32_t nTaken;             // -1: the value t of the draw itself
    std::int32_t nEnergyAfter;
};

class BeEatenTable : public ::testing::TestWithParam<BeEatenCase> {};

TEST_P(BeEatenTable, TakesAtMostTheEnergy)
{
    const BeEatenCase& c = GetParam();
    // Draw ranges in the order BeEaten uses them: the bite, then the second draw only when the
    // food's energy is used up.
    std::vector<DrawRange> ranges{c.bite};
    if (c.second)
        ranges.push_back(*c.second);
    // Looks for a random state whose next draws fall in the given ranges; without one, the case
    // cannot be set up.
    const std::optional<std::uint32_t> state = FindStateBeforeDraws(ranges);
    ASSERT_TRUE(state.has_value());
    OwnedList list;
    list.Random().SetState(*state);

    PlainLifeform food(0, 0, c.nEnergy);
    // BeEaten takes its draws from the list's random source, so the food must point at the list
    // that was just seeded.
    food.m_pList = &list;
    // The bite is t * 200 / 32767, capped at the energy. When the energy is left at 0 or below, a
    // second draw of 10923 or more sets it to 1, and anything lower leaves it at 0.
    EXPECT_EQ(food.BeEaten(200), c.nTaken);
    EXPECT_EQ(food.m_nEnergy, c.nEnergyAfter);
    // Counts the draws actually used between the seeded state and the state afterwards: two when
    // the energy ran out, one otherwise.
    EXPECT_EQ(DrawsBetween(*state, list.Random().State()), c.second ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, BeEatenTable,
                         ::testing::Values(
                             // 491 * 200 / 32767 = 2: energy remains, no second draw.
                             BeEatenCase{"BiteBelowEnergy", 5, {491, 491}, std::nullopt, 2, 3},
                             BeEatenCase{"ZeroBite", 5, {0, 0}, std::nullopt, 0, 5},
                             BeEatenCase{"BiteFourOfFive", 5, {656, 656}, std::nullopt, 4, 1},
                             // Draws from 820 up bite 5 or more: capped at the energy, which reaches 0.
                             BeEatenCase{"FullBiteCapped", 5, {32767, 32767}, DrawRange{10923, 32767}, 5, 1},
                             BeEatenCase{"EatenUpComesBack", 5, {820, 32767}, DrawRange{10923, 10923}, 5, 1},
                             BeEatenCase{"EatenUpStaysAtZero", 5, {820, 32767}, DrawRange{10922, 10922}, 5, 0},
                             BeEatenCase{"EatenUpTopDraw", 5, {820, 32767}, DrawRange{32767, 32767}, 5, 1},
                             BeEatenCase{"EatenUpBottomDraw", 5, {820, 32767}, DrawRange{0, 0}, 5, 0},
                             BeEatenCase{"EnergyZero", 0, {0, 32767}, DrawRange{0, 10922}, 0, 0},
                             BeEatenCase{"EnergyZeroComesBack", 0, {0, 32767}, DrawRange{10923, 32767}, 0, 1},
                             // A negative energy is taken whole: the eater loses it.
                             BeEatenCase{"NegativeEnergy", -7, {0, 32767}, DrawRange{0, 10922}, -7, 0},
                             BeEatenCase{"NegativeEnergyComesBack", -7, {0, 32767}, DrawRange{10923, 32767}, -7, 1},
                             BeEatenCase{"MostNegativeEnergy", INT_MIN, {0, 32767}, DrawRange{0, 10922}, INT_MIN, 0}),
                         [](const ::testing::TestParamInfo<BeEatenCase>& testInfo) {
                             // Names each generated test after its case.
                             return std::string(testInfo.param.szName);
                         });

struct IsKindCase {
    std::int32_t nKind;
    std::int32_t nAsked;
    bool bExpected;
};

class IsKindTable : public ::testing::TestWithParam<IsKindCase> {};

// IsKind is true only when the asked kind equals the stored one. The table pairs each kind with
// itself and with others.
TEST_P(IsKindTable, ComparesForEquality)
{
    PlainLifeform lifeform(0, 0, 0);
    lifeform.m_nKind = GetParam().nKind;
    EXPECT_EQ(lifeform.IsKind(GetParam().nAsked), GetParam().bExpected);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, IsKindTable,
    ::testing::Values(IsKindCase{KIND_FOOD, KIND_FOOD, true}, IsKindCase{KIND_FOOD, KIND_SEX_A, false},
                      IsKindCase{KIND_FOOD, KIND_SEX_B, false}, IsKindCase{KIND_SEX_A, KIND_SEX_A, true},
                      IsKindCase{KIND_SEX_A, KIND_SEX_B, false}, IsKindCase{KIND_SEX_B, KIND_SEX_B, true},
                      IsKindCase{KIND_SEX_B, KIND_FOOD, false}));

} // namespace
