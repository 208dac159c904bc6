#include <gtest/gtest.h>

#include <vector>

#include "SimRandom.h"
#include "SimRandomControl.h"

namespace {

std::vector<std::int32_t> NextDraws(SimRandom& random, int n)
{
    std::vector<std::int32_t> draws;
    for (int i = 0; i < n; ++i)
        draws.push_back(random.Next());
    return draws;
}

TEST(SimRandom, FirstFiveNumbersFromStateOne)
{
    SimRandom random;
    random.SetState(1);
    EXPECT_EQ(NextDraws(random, 5), (std::vector<std::int32_t>{41, 18467, 6334, 26500, 19169}));
}

// A source starts where the program starts, and each source has its own
// sequence: one run's draws leave another's alone.
TEST(SimRandom, EverySourceStartsAtStateOneAndKeepsItsOwnSequence)
{
    SimRandom first;
    first.SetState(987654321u);
    SimRandom second;
    EXPECT_EQ(second.State(), 1u);
    EXPECT_EQ(second.Next(), 41);
    EXPECT_EQ(first.State(), 987654321u) << "another source's draws leave this one alone";
}

// From 0x80000000 the next state is 0x80269EC3: bit 31 is set and must not
// reach the result, which is 15 bits wide.
TEST(SimRandom, ResultDropsTheTopBitOfTheState)
{
    SimRandom random(0x80000000u);
    EXPECT_EQ(random.Next(), 0x26);
    EXPECT_EQ(random.State(), 0x80269EC3u);
}

// A look ahead draws nothing: the sequence goes on as if it had not been taken.
TEST(SimRandom, PeekShowsTheNextDrawWithoutTakingIt)
{
    for (const std::uint32_t state : {1u, 0x80000000u, 0xFFFFFFFFu}) {
        SimRandom random(state);
        const std::int32_t nPeeked = random.Peek();
        EXPECT_EQ(random.State(), state);
        EXPECT_EQ(random.Peek(), nPeeked);
        EXPECT_EQ(random.Next(), nPeeked) << "from state " << state;
    }
}

TEST(SimRandom, StaysWithinFifteenBitsOverALongRun)
{
    SimRandom random;
    std::int32_t nLow = 32767;
    std::int32_t nHigh = 0;
    for (int i = 0; i < 200000; ++i) {
        const std::int32_t d = random.Next();
        nLow = std::min(nLow, d);
        nHigh = std::max(nHigh, d);
    }
    EXPECT_EQ(nLow, 0);
    EXPECT_EQ(nHigh, 32767);
}

class ForcedDraw : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(ForcedDraw, NextDrawIsTheForcedOne)
{
    SimRandom random;
    ForceNextDraw(random, GetParam());
    EXPECT_EQ(random.Next(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Extremes, ForcedDraw, ::testing::Values(0, 1, 41, 10922, 10923, 16383, 16384, 32766, 32767));

TEST(ForcedDraws, FindsARunOfDrawsInRanges)
{
    const DrawRange ranges[] = {{32767, 32767}, {10923, 32767}, {0, 5}};
    const std::optional<std::uint32_t> state = FindStateBeforeDraws(ranges);
    ASSERT_TRUE(state.has_value());
    SimRandom random(*state);
    EXPECT_EQ(random.Next(), 32767);
    EXPECT_GE(random.Next(), 10923);
    EXPECT_LE(random.Next(), 5);
}

TEST(ForcedDraws, CountsTheDrawsBetweenTwoStates)
{
    SimRandom random;
    const std::uint32_t before = random.State();
    NextDraws(random, 3);
    EXPECT_EQ(DrawsBetween(before, random.State()), 3);
    EXPECT_EQ(DrawsBetween(before, before), 0);
    EXPECT_EQ(PeekDraw(1, 0), 41);
    EXPECT_EQ(PeekDraw(1, 4), 19169);
}

} // namespace
