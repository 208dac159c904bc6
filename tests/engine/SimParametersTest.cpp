/*
 * Checks the parameter record's defaults and how its four level readers add random jitter. Each
 * reader returns its own field unchanged while bRandomize is zero. Otherwise it adds Jitter of a
 * per-field radius and draws exactly one number from the SimRandom passed in. ForceNextDraw makes
 * the source's next draw a chosen value, and DrawsBetween counts the draws between two states, so
 * the tests can pin both the result and how many draws a call takes.
 */
#include <gtest/gtest.h>

#include <climits>

#include "SimParameters.h"
#include "SimRandom.h"
#include "SimRandomControl.h"

namespace {

TEST(SimParameters, DefaultRecord)
{
    const SimParameters record;
    EXPECT_EQ(record.nFoodRaiseSpeed, 0);
    EXPECT_EQ(record.nHungryLevel, 200);
    EXPECT_EQ(record.nReproductionLevel, 200);
    EXPECT_EQ(record.nSegmentationLevel, 200);
    EXPECT_EQ(record.nStepsPerSecond, 25);
    EXPECT_EQ(record.nAnimalPopulation, 25);
    EXPECT_EQ(record.nFoodPopulation, 25);
    // Zero means off: the readers then return the stored levels, as the reader table shows.
    EXPECT_EQ(record.bRandomize, 0);
}

// One row of the jitter table: a radius, the 15-bit draw forced next, and the offset expected from
// it.
struct JitterCase {
    std::int32_t nRadius;
    std::int32_t nDraw;
    std::int32_t nExpected;
};

class JitterTable : public ::testing::TestWithParam<JitterCase> {};

TEST_P(JitterTable, OffsetFromTheDraw)
{
    SimParameters record;
    record.bRandomize = 1;
    SimRandom random;
    ForceNextDraw(random, GetParam().nDraw);
    const std::uint32_t before = random.State();
    EXPECT_EQ(record.Jitter(GetParam().nRadius, random), GetParam().nExpected);
    // Jitter takes exactly one draw, whatever the radius.
    EXPECT_EQ(DrawsBetween(before, random.State()), 1);
}

// The rows agree with draw * 2 * radius / 32767 - radius under truncating division. For radius 200
// and draw 16383, 6553200 / 32767 is 199, giving -1, while draw 16384 gives 200 and so 0. For
// radius 20, draw 819 gives 32760 / 32767 = 0, so -20, and draw 820 gives 1, so -19. In every row
// draws 0 and 32767 give -radius and +radius.
INSTANTIATE_TEST_SUITE_P(Examples, JitterTable,
                         ::testing::Values(JitterCase{200, 0, -200}, JitterCase{200, 1, -200},
                                           JitterCase{200, 16383, -1}, JitterCase{200, 16384, 0},
                                           JitterCase{200, 32766, 199}, JitterCase{200, 32767, 200},
                                           JitterCase{20, 16384, 0}, JitterCase{20, 819, -20}, JitterCase{20, 820, -19},
                                           JitterCase{20, 32767, 20}, JitterCase{50, 16383, -1}, JitterCase{50, 0, -50},
                                           JitterCase{50, 32767, 50}));

using Reader = std::int32_t (SimParameters::*)(SimRandom&) const;

struct ReaderCase {
    const char* szName;
    Reader reader;
    std::int32_t nRadius;
};

// Each reader adds its own radius to its own field; distinct field values show
// a reader that reads the wrong field.
SimParameters DistinctLevels(std::int32_t bRandomize)
{
    SimParameters record;
    record.nFoodRaiseSpeed = 7;
    record.nHungryLevel = 1100;
    record.nReproductionLevel = 1300;
    record.nSegmentationLevel = 1700;
    record.bRandomize = bRandomize;
    return record;
}

// Maps a reader to the field it reads. Any reader other than the first three falls through to
// nSegmentationLevel.
std::int32_t FieldOf(const SimParameters& record, Reader reader)
{
    if (reader == &SimParameters::GetFoodRaiseSpeed)
        return record.nFoodRaiseSpeed;
    if (reader == &SimParameters::GetHungryLevel)
        return record.nHungryLevel;
    if (reader == &SimParameters::GetReproductionLevel)
        return record.nReproductionLevel;
    return record.nSegmentationLevel;
}

class ReaderTable : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderTable, WithoutRandomizeReadsTheFieldAndDrawsNothing)
{
    const SimParameters record = DistinctLevels(0);
    SimRandom random;
    EXPECT_EQ((record.*GetParam().reader)(random), FieldOf(record, GetParam().reader));
    // A fresh source holds state 1 and its first draw is 41, so these two checks show the reader
    // left it untouched.
    EXPECT_EQ(random.State(), 1u);
    EXPECT_EQ(random.Next(), 41) << "the next draw is as if the reader had not been called";
}

TEST_P(ReaderTable, TopDrawAddsTheRadiusBottomDrawSubtractsIt)
{
    const SimParameters record = DistinctLevels(1);
    const std::int32_t nField = FieldOf(record, GetParam().reader);
    SimRandom random;
    ForceNextDraw(random, 32767);
    // Draw 32767 yields +radius and draw 0 yields -radius. So each row's nRadius is that reader's
    // own spread: 20 for food raise speed, 50 for segmentation and 200 for the other two.
    EXPECT_EQ((record.*GetParam().reader)(random), nField + GetParam().nRadius);
    ForceNextDraw(random, 0);
    EXPECT_EQ((record.*GetParam().reader)(random), nField - GetParam().nRadius);
    EXPECT_EQ(record, DistinctLevels(1)) << "readers never change the record";
}

INSTANTIATE_TEST_SUITE_P(Readers, ReaderTable,
                         ::testing::Values(ReaderCase{"FoodRaiseSpeed", &SimParameters::GetFoodRaiseSpeed, 20},
                                           ReaderCase{"HungryLevel", &SimParameters::GetHungryLevel, 200},
                                           ReaderCase{"ReproductionLevel", &SimParameters::GetReproductionLevel, 200},
                                           ReaderCase{"SegmentationLevel", &SimParameters::GetSegmentationLevel, 50}),
                         [](const ::testing::TestParamInfo<ReaderCase>& testInfo) {
                             return std::string(testInfo.param.szName);
                         });

// Any non-zero flag means on, jittering exactly as 1 does.
class RandomizeFlag : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(RandomizeFlag, HungryLevelFromStateOneReadsZeroThen225)
{
    SimParameters record;
    record.bRandomize = GetParam();
    SimRandom random;
    // With the default level 200, draw 41 gives offset -200, so 0. The following draw 18467 gives
    // 7386800 / 32767 = 225, an offset of 25, so level 225.
    EXPECT_EQ(record.GetHungryLevel(random), 0) << "draw 41: 41 * 400 / 32767 - 200 = -200";
    EXPECT_EQ(record.GetHungryLevel(random), 225) << "draw 18467";
}

INSTANTIATE_TEST_SUITE_P(NonZero, RandomizeFlag, ::testing::Values(1, 2, -1, INT_MIN, INT_MAX));

TEST(SimParameters, ZeroLevelWithRandomizeCanReadNegative)
{
    SimParameters record;
    record.nHungryLevel = 0;
    record.bRandomize = 1;
    SimRandom random;
    ForceNextDraw(random, 0);
    // Nothing clamps the result: level 0 less the full radius reads -200.
    EXPECT_EQ(record.GetHungryLevel(random), -200);
}

// Levels from a file can be anything; the jitter wraps instead of overflowing.
TEST(SimParameters, JitteredExtremeLevelsWrap)
{
    SimParameters record;
    record.nHungryLevel = INT_MAX;
    record.nReproductionLevel = INT_MIN;
    record.bRandomize = 1;
    SimRandom random;
    ForceNextDraw(random, 32767);
    // INT_MAX + 200 wraps to INT_MIN + 199, and INT_MIN - 200 wraps to INT_MAX - 199.
    EXPECT_EQ(record.GetHungryLevel(random), INT_MIN + 199);
    ForceNextDraw(random, 0);
    EXPECT_EQ(record.GetReproductionLevel(random), INT_MAX - 199);
}

} // namespace
