/*
 * Tests a one-line terminal progress meter by giving it a fake clock that the test moves by hand
 * and a writer that collects everything into a string. FakeTerminal builds each meter, which reads
 * `now` and appends to `written` through lambdas. The timing tests check that nothing appears in
 * the first second and that redraws are throttled. They also check that Finish ends the line and
 * that a shorter redraw pads over a longer one. FormatLine is a static method checked against a
 * table of exact lines, and the timing test also uses it to predict the last redraw.
 */
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgressMeter.h"

namespace {

// A meter on a clock the test moves by hand, its output collected.
class FakeTerminal {
public:
    // Both lambdas capture `this`, so a meter reads this terminal's clock and writes into this
    // terminal's string. The FakeTerminal must therefore outlive every meter it hands out and must
    // not be moved.
    ProgressMeter Meter(bool enabled = true)
    {
        return ProgressMeter(
            enabled, "steps", "population", [this] { return now; }, [this](std::string_view text) { written += text; });
    }

    // Counts carriage returns in everything written; the other tests treat each '\r' as the start
    // of one redraw.
    std::int64_t Redraws() const { return static_cast<std::int64_t>(std::count(written.begin(), written.end(), '\r')); }

    // Fake time in seconds. The tests only ever add to it, so the meter sees a clock that never
    // goes back.
    double now = 100.0;
    std::string written;
};

TEST(ProgressMeter, NothingInTheFirstSecond)
{
    FakeTerminal terminal;
    ProgressMeter meter = terminal.Meter();
    // 501 updates, 0.0019 s apart, move the clock about 0.95 s in total, which stays under the one
    // second with no output. Finish adds nothing either.
    for (int step = 0; step <= 500; ++step) {
        terminal.now += 0.0019;
        meter.Update(step, 500, 50);
    }
    meter.Finish();
    EXPECT_EQ(terminal.written, "");
}

TEST(ProgressMeter, RedrawsAtMostTenTimesASecondAndEndsTheLine)
{
    FakeTerminal terminal;
    ProgressMeter meter = terminal.Meter();
    // 3 seconds of steps, one every millisecond.
    for (int step = 1; step <= 3000; ++step) {
        // One update per fake millisecond gives 3000 updates over exactly 3 seconds.
        terminal.now += 0.001;
        meter.Update(step, 3000, 7);
    }
    // The first second draws nothing, which leaves two seconds at up to ten redraws each, about
    // 20; the bounds leave slack at the edges of that window.
    const std::int64_t redraws = terminal.Redraws();
    EXPECT_GE(redraws, 15);
    EXPECT_LE(redraws, 21);
    // Before Finish, lines are only rewritten in place with '\r' and never ended.
    EXPECT_EQ(terminal.written.find('\n'), std::string::npos);
    meter.Finish();
    ASSERT_EQ(terminal.written.back(), '\n');
    // Takes the text of the last redraw. A starts-with check follows because that text may carry
    // trailing padding and the final newline.
    const std::string last = terminal.written.substr(terminal.written.rfind('\r') + 1);
    // The expected rate is 3000 steps over 3 fake seconds, which is 1000. The detail is the
    // construction name "population" followed by the count passed to Update.
    EXPECT_EQ(last.rfind(ProgressMeter::FormatLine(3000, 3000, 1000.0, "steps", "population 7"), 0), 0u) << last;
}

TEST(ProgressMeter, AShorterLineBlanksOutTheRestOfTheLongerOne)
{
    FakeTerminal terminal;
    ProgressMeter meter = terminal.Meter();
    // 1.5 s is past the silent first second, so this update draws; the next one comes 0.5 s later,
    // well past the redraw gap.
    terminal.now += 1.5;
    meter.Update(10, 100, 123456789);
    terminal.now += 0.5;
    meter.Update(20, 100, 1);
    const std::size_t second = terminal.written.rfind('\r');
    // The first line runs from just after the leading '\r' up to the second '\r'.
    const std::string first = terminal.written.substr(1, second - 1);
    const std::string redrawn = terminal.written.substr(second + 1);
    // The short "population 1" line comes out as long as the "population 123456789" line, padded
    // with spaces, so no leftover digits stay on screen.
    EXPECT_EQ(redrawn.size(), first.size());
    EXPECT_EQ(redrawn.back(), ' ');
}

TEST(ProgressMeter, ADisabledMeterIsSilentHoweverLongTheRun)
{
    FakeTerminal terminal;
    ProgressMeter meter = terminal.Meter(false);
    // 100 fake seconds of updates, far past the first second, still produce no output from a
    // disabled meter.
    for (int step = 0; step < 100; ++step) {
        terminal.now += 1.0;
        meter.Update(step, 100, 1);
    }
    meter.Finish();
    EXPECT_EQ(terminal.written, "");
}

struct LineCase {
    std::string name;
    std::int64_t done;
    std::int64_t total;
    double perSecond;
    std::string unit;
    std::string detail;
    std::string expected;
};

// Makes gtest print only the case name when it reports a failing parameter.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class ProgressMeterLine : public testing::TestWithParam<LineCase> {};

TEST_P(ProgressMeterLine, ShowsBarCountsRateAndDetail)
{
    const LineCase& c = GetParam();
    EXPECT_EQ(ProgressMeter::FormatLine(c.done, c.total, c.perSecond, c.unit, c.detail), c.expected);
}

// The bar is 24 characters, and both the fill and the percent round down: 2500/5000 fills 12 and
// 4999/5000 fills only 23 with 99%. A total of 0 counts as done. An empty detail drops the
// trailing ", ..." part. Larger rates print as whole numbers (1234.4 gives 1234), while small ones
// keep decimals (2.5, 0.123 gives 0.12).
INSTANTIATE_TEST_SUITE_P(
    Lines, ProgressMeterLine,
    testing::Values(
        LineCase{"Start", 0, 5000, 0.0, "steps", "population 50",
                 "[........................] 0/5000 steps 0%, 0 steps/s, population 50"},
        LineCase{"Half", 2500, 5000, 1234.4, "steps", "population 1",
                 "[############............] 2500/5000 steps 50%, 1234 steps/s, population 1"},
        LineCase{"AlmostDoneIsNotDone", 4999, 5000, 99.4, "steps", "",
                 "[#######################.] 4999/5000 steps 99%, 99 steps/s"},
        LineCase{"Done", 110, 110, 2.5, "runs", "", "[########################] 110/110 runs 100%, 2.5 runs/s"},
        LineCase{"SlowRate", 1, 3, 0.123, "runs", "", "[########................] 1/3 runs 33%, 0.12 runs/s"},
        LineCase{"NothingToDo", 0, 0, 0.0, "runs", "", "[########################] 0/0 runs 100%, 0 runs/s"}),
    [](const testing::TestParamInfo<LineCase>& tested) { return tested.param.name; });

} // namespace
