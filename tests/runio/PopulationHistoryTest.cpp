/*
 * Tests PopulationHistory, which keeps one animals-and-food pair per step fed through OnStep, the
 * highest value in either series as Peak, and Columns(n), which shrinks the history to at most n
 * columns. Each column holds the low and high of animals, then of food, over its share of steps
 * plus the last step of the column before. For example, animals {1,2,3,4,5,6,7} over three columns
 * split 2, 2 and 3 steps, and the second column's {2,4} includes the 2 from the first column's
 * last step.
 */
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PopulationHistory.h"

namespace {

using Column = PopulationHistory::Column;

// Feeds the steps in order from 0; food must have at least as many entries as animals.
PopulationHistory HistoryOf(const std::vector<std::int64_t>& animals, const std::vector<std::int64_t>& food)
{
    PopulationHistory history;
    for (std::size_t step = 0; step < animals.size(); ++step)
        history.OnStep(static_cast<std::int64_t>(step), {animals[step], food[step]});
    return history;
}

TEST(PopulationHistory, KeepsEveryStepAndThePeakOfBothSeries)
{
    const PopulationHistory history = HistoryOf({25, 30, 2}, {25, 10, 41});
    ASSERT_EQ(history.Size(), 3u);
    EXPECT_EQ(history.At(1).animals, 30);
    EXPECT_EQ(history.At(2).food, 41);
    EXPECT_EQ(history.Peak(), 41);
    // An empty history has a peak of 0.
    EXPECT_EQ(PopulationHistory().Peak(), 0);
}

struct ColumnsCase {
    std::string name;
    std::vector<std::int64_t> animals;
    std::vector<std::int64_t> food;
    std::size_t nColumns;
    std::vector<Column> expected;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const ColumnsCase& c, std::ostream* os) { *os << c.name; }

class PopulationHistoryColumns : public testing::TestWithParam<ColumnsCase> {};

TEST_P(PopulationHistoryColumns, CoverEveryStepAndJoinTheirNeighbours)
{
    const ColumnsCase& c = GetParam();
    // Column comparison uses ==, so every case spells out complete columns.
    EXPECT_EQ(HistoryOf(c.animals, c.food).Columns(c.nColumns), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Samples, PopulationHistoryColumns,
                         testing::Values(
                             // Each column reaches back to the last sample of the one before.
                             ColumnsCase{"TwoStepsAColumn",
                                         {1, 5, 3, 3, 9, 0},
                                         {7, 7, 7, 8, 8, 8},
                                         3,
                                         {{{1, 5}, {7, 7}}, {{3, 5}, {7, 8}}, {{0, 9}, {8, 8}}}},
                             // One step higher than all others keeps its full height in its column.
                             ColumnsCase{"ASpikeSurvives",
                                         {0, 0, 0, 0, 0, 0, 0, 0, 0},
                                         {10, 10, 10, 10, 500, 10, 10, 10, 10},
                                         3,
                                         {{{0, 0}, {10, 10}}, {{0, 0}, {10, 500}}, {{0, 0}, {10, 10}}}},
                             // Seven steps over three columns: the columns take 2, 2 and 3 steps.
                             ColumnsCase{"UnevenShares",
                                         {1, 2, 3, 4, 5, 6, 7},
                                         {0, 0, 0, 0, 0, 0, 0},
                                         3,
                                         {{{1, 2}, {0, 0}}, {{2, 4}, {0, 0}}, {{4, 7}, {0, 0}}}},
                             // Never more columns than samples.
                             ColumnsCase{
                                 "FewerSamplesThanColumns", {4, 6}, {1, 1}, 10, {{{4, 4}, {1, 1}}, {{4, 6}, {1, 1}}}},
                             ColumnsCase{"NoSamples", {}, {}, 5, {}}),
                         [](const testing::TestParamInfo<ColumnsCase>& tested) { return tested.param.name; });

} // namespace
