/*
 * Checks the parsing of a simulator's "step,animals,food" output into run statistics and the
 * summary line built from it for one run of a sweep. The tests use the CSV texts shown and check
 * the exact results or refusal sentences. The sweep tests build their runs with RunOf, so each
 * expected line starts with the settings in SETTINGS_AT_7.
 */
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "RunStatistics.h"
#include "SweepSummary.h"

namespace {

// Animals first reach 0 at step 2, both series at step 3. The sums are 25+40 = 65 animals and
// 25+10+3 = 38 food.
TEST(RunStatistics, FollowsBothSeriesToTheEnd)
{
    const auto statistics = RunStatistics::FromCsv("step,animals,food\n"
                                                   "0,25,25\n"
                                                   "1,40,10\n"
                                                   "2,0,3\n"
                                                   "3,0,0\n"
                                                   "4,0,0\n");
    ASSERT_TRUE(statistics.Ok()) << statistics.strError;
    EXPECT_EQ(statistics.value.finalStep, 4);
    EXPECT_EQ(statistics.value.finalAnimals, 0);
    EXPECT_EQ(statistics.value.finalFood, 0);
    EXPECT_EQ(statistics.value.animalsDiedOutAt, 2);
    EXPECT_EQ(statistics.value.emptyAt, 3);
    EXPECT_EQ(statistics.value.animalSum, 65);
    EXPECT_EQ(statistics.value.peakAnimals, 40);
    EXPECT_EQ(statistics.value.foodSum, 38);
    EXPECT_EQ(statistics.value.peakFood, 25);
}

// A food count of 0 with 3 animals is not empty, so neither step is set.
TEST(RunStatistics, ARunThatNeverEmptiesHasNoSuchSteps)
{
    const auto statistics = RunStatistics::FromCsv("step,animals,food\n0,3,0\n");
    ASSERT_TRUE(statistics.Ok()) << statistics.strError;
    EXPECT_EQ(statistics.value.Rows(), 1);
    EXPECT_FALSE(statistics.value.animalsDiedOutAt);
    EXPECT_FALSE(statistics.value.emptyAt);
}

struct BrokenCase {
    std::string name;
    std::string csv;
    std::string reason;
};

// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class RunStatisticsRefuses : public testing::TestWithParam<BrokenCase> {};

// Each case must fail, and with exactly the sentence given, so the message a user sees is part of
// what is tested.
TEST_P(RunStatisticsRefuses, AnythingButAWholeCsvOfZolvaneSim)
{
    const auto statistics = RunStatistics::FromCsv(GetParam().csv);
    EXPECT_FALSE(statistics.Ok());
    EXPECT_EQ(statistics.strError, GetParam().reason);
}

// The refusals cover a trailing "\r", a space, a sign, a fourth column and a header with an extra
// column. The lambda names each instance after its case.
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

// Builds a run whose settings differ only in steps and population limit.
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

// The leading comma closes an empty first field, the parameter file name, which the quoting test
// shows comes first.
const std::string SETTINGS_AT_7 = ",30,200,200,200,0,25,25,";

TEST(SweepSummary, ALineHoldsTheSettingsThenTheResults)
{
    // Means are 25/3 = 8.333 animals and (25+30+31)/3 = 28.667 food, with peaks 25 and 31. The
    // blank field is the step that never emptied, and the trailing 0 marks a run that was not cut
    // short.
    const auto line = SweepSummary::Line(RunOf(2, 1000), "step,animals,food\n0,25,25\n1,0,30\n2,0,31\n");
    ASSERT_TRUE(line.Ok()) << line.strError;
    EXPECT_EQ(line.value, SETTINGS_AT_7 + "1000,fast,2,7,2,0,31,1,,8.333,25,28.667,31,0\n");
    const std::string header = SweepSummary::Header();
    // The line and the header must have the same number of columns.
    EXPECT_EQ(std::count(line.value.begin(), line.value.end(), ','), std::count(header.begin(), header.end(), ','));
}

TEST(SweepSummary, ARunCutShortAtTheLimitIsMarkedAndOneCutShortOtherwiseIsRefused)
{
    // At step 1 the population is 30+40 = 70. A limit of 70 explains the early end, which is
    // marked with a trailing 1. A limit of 71 does not, so the text is refused.
    const std::string csv = "step,animals,food\n0,25,25\n1,30,40\n";
    const auto atLimit = SweepSummary::Line(RunOf(100, 70), csv);
    ASSERT_TRUE(atLimit.Ok()) << atLimit.strError;
    EXPECT_EQ(atLimit.value.substr(atLimit.value.size() - 3), ",1\n");

    EXPECT_EQ(SweepSummary::Line(RunOf(100, 71), csv).strError,
              "it ends at step 1 of 100 below the population limit of 71");
    EXPECT_EQ(SweepSummary::Line(RunOf(0, 70), csv).strError, "it runs to step 1, beyond the 0 steps of this sweep");
    // Reaching the limit at the last step is a whole run.
    const auto whole = SweepSummary::Line(RunOf(1, 70), csv);
    ASSERT_TRUE(whole.Ok()) << whole.strError;
    EXPECT_EQ(whole.value.substr(whole.value.size() - 3), ",0\n");
}

TEST(SweepSummary, AParameterFileNameIsQuotedWhenCsvNeedsIt)
{
    SweepRun run = RunOf(0, 10);
    run.paramsText = "runs, \"fast\".sim";
    const auto line = SweepSummary::Line(run, "step,animals,food\n0,1,2\n");
    ASSERT_TRUE(line.Ok()) << line.strError;
    // rfind at position 0 tests for a prefix. The name is wrapped in quotes with its inner quotes
    // doubled, because it holds a comma.
    EXPECT_EQ(line.value.rfind("\"runs, \"\"fast\"\".sim\",30,", 0), 0u) << line.value;
}

} // namespace
