#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "RunStatistics.h"
#include "SweepSummary.h"

namespace {

TEST(RunStatistics, FollowsBothSeriesToTheEnd)
{
    std::string reason;
    const auto statistics = RunStatistics::FromCsv("step,animals,food\n"
                                                   "0,25,25\n"
                                                   "1,40,10\n"
                                                   "2,0,3\n"
                                                   "3,0,0\n"
                                                   "4,0,0\n",
                                                   reason);
    ASSERT_TRUE(statistics) << reason;
    EXPECT_EQ(statistics->finalStep, 4);
    EXPECT_EQ(statistics->finalAnimals, 0);
    EXPECT_EQ(statistics->finalFood, 0);
    EXPECT_EQ(statistics->animalsDiedOutAt, 2);
    EXPECT_EQ(statistics->emptyAt, 3);
    EXPECT_EQ(statistics->animalSum, 65);
    EXPECT_EQ(statistics->peakAnimals, 40);
    EXPECT_EQ(statistics->foodSum, 38);
    EXPECT_EQ(statistics->peakFood, 25);
}

TEST(RunStatistics, ARunThatNeverEmptiesHasNoSuchSteps)
{
    std::string reason;
    const auto statistics = RunStatistics::FromCsv("step,animals,food\n0,3,0\n", reason);
    ASSERT_TRUE(statistics) << reason;
    EXPECT_EQ(statistics->Rows(), 1);
    EXPECT_FALSE(statistics->animalsDiedOutAt);
    EXPECT_FALSE(statistics->emptyAt);
}

struct BrokenCase {
    std::string name;
    std::string csv;
    std::string reason;
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class RunStatisticsRefuses : public testing::TestWithParam<BrokenCase> {};

TEST_P(RunStatisticsRefuses, AnythingButAWholeCsvOfZolvaneSim)
{
    std::string reason;
    EXPECT_FALSE(RunStatistics::FromCsv(GetParam().csv, reason));
    EXPECT_EQ(reason, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RunStatisticsRefuses,
    testing::Values(
        BrokenCase{"Empty", "", "it does not start with the line \"step,animals,food\""},
        BrokenCase{"WithFingerprints", "step,animals,food,hash\n0,1,1,0123456789abcdef\n",
                   "it does not start with the line \"step,animals,food\""},
        BrokenCase{"HeaderOnly", "step,animals,food\n", "it has no line for step 0"},
        BrokenCase{"CutShort", "step,animals,food\n0,25,25\n1,2", "its last line is cut short"},
        BrokenCase{"StepMissing", "step,animals,food\n0,25,25\n2,25,25\n",
                   "the line for step 1 is missing or malformed"},
        BrokenCase{"FourNumbers", "step,animals,food\n0,25,25,1\n", "the line for step 0 is missing or malformed"},
        BrokenCase{"Negative", "step,animals,food\n0,-1,25\n", "the line for step 0 is missing or malformed"},
        BrokenCase{"Spaces", "step,animals,food\n0, 25,25\n", "the line for step 0 is missing or malformed"},
        BrokenCase{"CarriageReturns", "step,animals,food\n0,25,25\r\n", "the line for step 0 is missing or malformed"}),
    [](const testing::TestParamInfo<BrokenCase>& tested) { return tested.param.name; });

SweepRun RunOf(std::int64_t steps, std::int64_t maxPopulation)
{
    SweepRun run;
    run.settings.steps = steps;
    run.settings.maxPopulation = maxPopulation;
    run.settings.seed = 7;
    run.settings.animals = 25;
    run.settings.food = 25;
    run.settings.record.nFoodRaiseSpeed = 30;
    return run;
}

const std::string SETTINGS_AT_7 = ",30,200,200,200,0,25,25,";

TEST(SweepSummary, ALineHoldsTheSettingsThenTheResults)
{
    std::string reason;
    const auto line = SweepSummary::Line(RunOf(2, 1000), "step,animals,food\n0,25,25\n1,0,30\n2,0,31\n", reason);
    ASSERT_TRUE(line) << reason;
    EXPECT_EQ(*line, SETTINGS_AT_7 + "1000,fast,2,7,2,0,31,1,,8.333,25,28.667,31,0\n");
    const std::string header = SweepSummary::Header();
    EXPECT_EQ(std::count(line->begin(), line->end(), ','), std::count(header.begin(), header.end(), ','));
}

TEST(SweepSummary, ARunCutShortAtTheLimitIsMarkedAndOneCutShortOtherwiseIsRefused)
{
    const std::string csv = "step,animals,food\n0,25,25\n1,30,40\n";
    std::string reason;
    const auto atLimit = SweepSummary::Line(RunOf(100, 70), csv, reason);
    ASSERT_TRUE(atLimit) << reason;
    EXPECT_EQ(atLimit->substr(atLimit->size() - 3), ",1\n");

    EXPECT_FALSE(SweepSummary::Line(RunOf(100, 71), csv, reason));
    EXPECT_EQ(reason, "it ends at step 1 of 100 below the population limit of 71");
    EXPECT_FALSE(SweepSummary::Line(RunOf(0, 70), csv, reason));
    EXPECT_EQ(reason, "it runs to step 1, beyond the 0 steps of this sweep");
    // Reaching the limit at the last step is a whole run.
    const auto whole = SweepSummary::Line(RunOf(1, 70), csv, reason);
    ASSERT_TRUE(whole) << reason;
    EXPECT_EQ(whole->substr(whole->size() - 3), ",0\n");
}

TEST(SweepSummary, AParameterFileNameIsQuotedWhenCsvNeedsIt)
{
    SweepRun run = RunOf(0, 10);
    run.paramsText = "runs, \"fast\".sim";
    std::string reason;
    const auto line = SweepSummary::Line(run, "step,animals,food\n0,1,2\n", reason);
    ASSERT_TRUE(line) << reason;
    EXPECT_EQ(line->rfind("\"runs, \"\"fast\"\".sim\",30,", 0), 0u) << *line;
}

} // namespace
