#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "SimRandom.h"
#include "SimRandomControl.h"

namespace {

std::vector<std::int32_t> NextDraws(int n)
{
    std::vector<std::int32_t> draws;
    for (int i = 0; i < n; ++i)
        draws.push_back(SimRandom());
    return draws;
}

TEST(SimRandom, FirstFiveNumbersFromStateOne)
{
    SetSimRandomState(1);
    EXPECT_EQ(NextDraws(5), (std::vector<std::int32_t>{41, 18467, 6334, 26500, 19169}));
}

// A thread starts where the program starts: the sequence is never seeded.
TEST(SimRandom, EveryThreadStartsAtStateOne)
{
    SetSimRandomState(987654321u);
    std::uint32_t nStartState = 0;
    std::int32_t nFirstDraw = -1;
    std::thread([&] {
        nStartState = GetSimRandomState();
        nFirstDraw = SimRandom();
    }).join();
    EXPECT_EQ(nStartState, 1u);
    EXPECT_EQ(nFirstDraw, 41);
    EXPECT_EQ(GetSimRandomState(), 987654321u) << "another thread's draws leave this one alone";
}

// From 0x80000000 the next state is 0x80269EC3: bit 31 is set and must not
// reach the result, which is 15 bits wide.
TEST(SimRandom, ResultDropsTheTopBitOfTheState)
{
    SetSimRandomState(0x80000000u);
    EXPECT_EQ(SimRandom(), 0x26);
    EXPECT_EQ(GetSimRandomState(), 0x80269EC3u);
}

// A look ahead draws nothing: the sequence goes on as if it had not been taken.
TEST(SimRandom, PeekShowsTheNextDrawWithoutTakingIt)
{
    for (const std::uint32_t state : {1u, 0x80000000u, 0xFFFFFFFFu}) {
        SetSimRandomState(state);
        const std::int32_t nPeeked = PeekSimRandom();
        EXPECT_EQ(GetSimRandomState(), state);
        EXPECT_EQ(PeekSimRandom(), nPeeked);
        EXPECT_EQ(SimRandom(), nPeeked) << "from state " << state;
    }
}

TEST(SimRandom, StaysWithinFifteenBitsOverALongRun)
{
    SetSimRandomState(1);
    std::int32_t nLow = 32767;
    std::int32_t nHigh = 0;
    for (int i = 0; i < 200000; ++i) {
        const std::int32_t d = SimRandom();
        nLow = std::min(nLow, d);
        nHigh = std::max(nHigh, d);
    }
    EXPECT_EQ(nLow, 0);
    EXPECT_EQ(nHigh, 32767);
}

class ForcedDraw : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(ForcedDraw, NextDrawIsTheForcedOne)
{
    ForceNextDraw(GetParam());
    EXPECT_EQ(SimRandom(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Extremes, ForcedDraw, ::testing::Values(0, 1, 41, 10922, 10923, 16383, 16384, 32766, 32767));

TEST(ForcedDraws, FindsARunOfDrawsInRanges)
{
    const DrawRange ranges[] = {{32767, 32767}, {10923, 32767}, {0, 5}};
    const std::optional<std::uint32_t> state = FindStateBeforeDraws(ranges);
    ASSERT_TRUE(state.has_value());
    SetSimRandomState(*state);
    EXPECT_EQ(SimRandom(), 32767);
    EXPECT_GE(SimRandom(), 10923);
    EXPECT_LE(SimRandom(), 5);
}

TEST(ForcedDraws, CountsTheDrawsBetweenTwoStates)
{
    SetSimRandomState(1);
    const std::uint32_t before = GetSimRandomState();
    NextDraws(3);
    EXPECT_EQ(DrawsBetween(before, GetSimRandomState()), 3);
    EXPECT_EQ(DrawsBetween(before, before), 0);
    EXPECT_EQ(PeekDraw(1, 0), 41);
    EXPECT_EQ(PeekDraw(1, 4), 19169);
}

} // namespace
