/*
 * Tests the input side of zolvane-sweep without running any program. ValueList::Expand turns
 * option text into value strings, SweepOptionParser turns arguments into SweepOptions or one error
 * sentence, and SweepGrid turns those options into the list of runs. Expand is tested with a cap
 * of 12 values so the cap cases stay small. The parser cases pin exact refusal messages, which
 * join the option's accepted range with Expand's own reason. The grid cases check run order, CSV
 * names, the arguments handed to zolvane-sim and the overflow guard of the run count.
 */
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScratchFolder.h"
#include "StoredRecord.h"
#include "SweepGrid.h"
#include "SweepOptionParser.h"
#include "ValueList.h"

namespace {

using Strings = std::vector<std::string>;

// One Expand input with either its values or its refusal reason. numeric selects reading items as
// numbers and from:to ranges; with false, items are kept as typed, colons included.
struct ExpandCase {
    std::string name;
    std::string text;
    bool numeric;
    Strings expected; // empty: refused
    std::string reason;
};

void PrintTo(const ExpandCase& c, std::ostream* os) { *os << c.name; }

class ValueListExpand : public testing::TestWithParam<ExpandCase> {};

TEST_P(ValueListExpand, GivesTheValuesInOrderOrRefuses)
{
    const ExpandCase& c = GetParam();
    // The cap of 12 is what the TooMany cases run into: 1:13 yields 13 values, and 1:10,20:22
    // yields 10 plus 3.
    const auto values = ValueList::Expand(c.text, c.numeric, 12);
    if (c.expected.empty()) {
        EXPECT_FALSE(values.Ok());
        EXPECT_EQ(values.strError, c.reason);
    } else {
        // ASSERT rather than EXPECT, so the values are compared only when Expand succeeded.
        ASSERT_TRUE(values.Ok()) << values.strError;
        EXPECT_EQ(values.value, c.expected);
    }
}

// 1:10:4 steps through 1, 5 and 9, then stops because 13 passes 10. Numbers are rewritten in plain
// decimal, so 0200 becomes 200 and -0 becomes 0, which is why 200,0200 counts as a duplicate.
// Items that are not numbers, and +5, pass through untouched for the option to judge. The last
// range spans more values than a signed 64-bit difference can hold, so it has to be refused by its
// count.
INSTANTIATE_TEST_SUITE_P(
    Texts, ValueListExpand,
    testing::Values(
        ExpandCase{"Single", "30", true, {"30"}, ""}, ExpandCase{"List", "200,400,-5", true, {"200", "400", "-5"}, ""},
        ExpandCase{"RangeWithStepIncludesTheEnd", "0:100:25", true, {"0", "25", "50", "75", "100"}, ""},
        ExpandCase{"RangeStopsBeforeAnEndItCannotReach", "1:10:4", true, {"1", "5", "9"}, ""},
        ExpandCase{"RangeWithoutStep", "-2:1", true, {"-2", "-1", "0", "1"}, ""},
        ExpandCase{"RangeOfOne", "7:7", true, {"7"}, ""},
        ExpandCase{"RangesInAList", "0:20:10,100", true, {"0", "10", "20", "100"}, ""},
        ExpandCase{"PlainDecimal", "0200,-0", true, {"200", "0"}, ""},
        ExpandCase{"NotANumberIsLeftForTheOptionToRefuse", "abc,+5", true, {"abc", "+5"}, ""},
        ExpandCase{"WordsKeepColons", "a:b.sim,c.sim", false, {"a:b.sim", "c.sim"}, ""},
        ExpandCase{"EmptyText", "", true, {}, "an empty item"},
        ExpandCase{"EmptyItem", "1,,2", true, {}, "an empty item"},
        ExpandCase{"TrailingComma", "fast,", false, {}, "an empty item"},
        ExpandCase{"Twice", "200,400,200", true, {}, "\"200\" twice"},
        ExpandCase{"TwiceInTwoSpellings", "200,0200", true, {}, "\"200\" twice"},
        ExpandCase{"RangeOverlapsAValue", "0:10:5,5", true, {}, "\"5\" twice"},
        ExpandCase{
            "Descending", "10:0", true, {}, "the range \"10:0\", which needs from <= to and a step of 1 or more"},
        ExpandCase{
            "ZeroStep", "0:10:0", true, {}, "the range \"0:10:0\", which needs from <= to and a step of 1 or more"},
        ExpandCase{"NegativeStep",
                   "0:10:-1",
                   true,
                   {},
                   "the range \"0:10:-1\", which needs from <= to and a step of 1 or more"},
        ExpandCase{"FourParts",
                   "0:10:2:1",
                   true,
                   {},
                   "the range \"0:10:2:1\", which is not from:to or from:to:step in whole numbers"},
        ExpandCase{
            "OpenEnd", "5:", true, {}, "the range \"5:\", which is not from:to or from:to:step in whole numbers"},
        ExpandCase{"Fraction",
                   "0:1.5",
                   true,
                   {},
                   "the range \"0:1.5\", which is not from:to or from:to:step in whole numbers"},
        ExpandCase{"TooMany", "1:13", true, {}, "more than 12 values"},
        ExpandCase{"TooManyAcrossItems", "1:10,20:22", true, {}, "more than 12 values"},
        ExpandCase{
            "HugeRangeRefusedAtOnce", "-9223372036854775808:9223372036854775807", true, {}, "more than 12 values"}),
    [](const testing::TestParamInfo<ExpandCase>& tested) { return tested.param.name; });

SweepParseOutcome ParseSweep(const Strings& args)
{
    // The views borrow from args, which lives for the whole Parse call.
    const std::vector<std::string_view> views(args.begin(), args.end());
    return SweepOptionParser().Parse(views);
}

// Axes come out in the order of zolvane-sim's option table, not as typed. A repeated option keeps
// its last value, so --hungry-level ends as 100 alone. --name=value is read like --name value.
// Unswept settings take their defaults: seed 1, 1000 steps and jobs 0.
TEST(SweepOptionParser, AxesFollowZolvaneSimsTableWhateverTheOrderTyped)
{
    const SweepParseOutcome outcome =
        ParseSweep({"--engine", "reference,fast", "--hungry-level", "200,400", "--out", "d",
                    "--food-raise-speed=0:20:10", "--params", "a.sim", "--hungry-level", "100"});
    ASSERT_TRUE(outcome.Ok()) << outcome.strError;
    const std::vector<SweepAxis> expected{{"--params", {"a.sim"}},
                                          {"--food-raise-speed", {"0", "10", "20"}},
                                          {"--hungry-level", {"100"}},
                                          {"--engine", {"reference", "fast"}}};
    EXPECT_EQ(outcome.options.axes, expected);
    EXPECT_EQ(outcome.options.seeds, Strings{"1"});
    EXPECT_EQ(outcome.options.steps, "1000");
    EXPECT_EQ(outcome.options.outDir, "d");
    EXPECT_EQ(outcome.options.jobs, 0u);
}

TEST(SweepOptionParser, RunOptionsAndFlags)
{
    // Seeds expand like any list, --steps is rewritten in plain decimal, and a value after = may
    // hold spaces.
    const SweepParseOutcome outcome =
        ParseSweep({"--seeds", "3:5,9", "--steps", "0050", "--jobs", "3", "--list", "--quiet", "--out=x y"});
    ASSERT_TRUE(outcome.Ok()) << outcome.strError;
    EXPECT_EQ(outcome.options.seeds, (Strings{"3", "4", "5", "9"}));
    EXPECT_EQ(outcome.options.steps, "50");
    EXPECT_EQ(outcome.options.jobs, 3u);
    EXPECT_TRUE(outcome.options.list);
    EXPECT_TRUE(outcome.options.quiet);
    EXPECT_EQ(outcome.options.outDir, "x y");
}

TEST(SweepOptionParser, EverySweptOptionIsOneOfZolvaneSims)
{
    // Each swept option must exist in zolvane-sim's own table and have its own usage line,
    // indented by two spaces and followed by a space.
    const SimOptionParser simParser;
    const std::string sweepUsage = SweepOptionParser().Usage();
    for (const std::string& name : SweepOptionParser::SweptOptions()) {
        const auto& sim = simParser.Options();
        EXPECT_TRUE(std::any_of(sim.begin(), sim.end(), [&name](const auto& o) { return o.name == name; })) << name;
        EXPECT_NE(sweepUsage.find("\n  " + name + " "), std::string::npos) << name;
    }
}

struct RefusedCase {
    std::string name;
    Strings args;
    std::string error;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class SweepOptionParserRefuses : public testing::TestWithParam<RefusedCase> {};

TEST_P(SweepOptionParserRefuses, WithOneSentenceNamingTheOption)
{
    const SweepParseOutcome outcome = ParseSweep(GetParam().args);
    EXPECT_FALSE(outcome.Ok());
    EXPECT_EQ(outcome.strError, GetParam().error);
}

// The shared start of every --hungry-level refusal; its bounds are those of a signed 32-bit
// integer.
const std::string LEVEL_TAKES = "--hungry-level takes a whole number from -2147483648 to 2147483647 "
                                "(one, a list a,b,c or a range from:to[:step])";

// An item that fails the option's own check is named, followed by the whole text in parentheses. A
// text that Expand refuses is quoted whole, followed by Expand's reason after "it holds". --steps
// and --jobs take one number, not a list. --seed and --dump are refused as unknown options even
// though zolvane-sim has --seed, since the grid sets each run's seed itself.
INSTANTIATE_TEST_SUITE_P(
    Arguments, SweepOptionParserRefuses,
    testing::Values(
        RefusedCase{"NoOut", {"--seeds", "1:3"}, "--out DIR is missing: the folder for the run CSVs and summary.csv"},
        RefusedCase{"EmptyOut", {"--out="}, "--out takes a folder, not \"\""},
        RefusedCase{"NotANumberInAList",
                    {"--out", "d", "--hungry-level", "200,abc"},
                    LEVEL_TAKES + ", not \"abc\" (in \"200,abc\")"},
        RefusedCase{
            "OutOfRangeSingle", {"--out", "d", "--hungry-level", "2147483648"}, LEVEL_TAKES + ", not \"2147483648\""},
        RefusedCase{"RangeLeavesTheOptionsRange",
                    {"--out", "d", "--animals", "999999:1000001"},
                    "--animals takes a whole number from 0 to 1000000 (one, a list a,b,c or a range "
                    "from:to[:step]), not \"1000001\" (in \"999999:1000001\")"},
        RefusedCase{"BadRange",
                    {"--out", "d", "--food", "9:1"},
                    "--food takes a whole number from 0 to 1000000 (one, a list a,b,c or a range from:to[:step]), "
                    "not \"9:1\": it holds the range \"9:1\", which needs from <= to and a step of 1 or more"},
        RefusedCase{"UnknownEngine",
                    {"--out", "d", "--engine", "fast,slow"},
                    "--engine takes reference or fast (one or a list a,b,c), not \"slow\" (in \"fast,slow\")"},
        RefusedCase{"LimitZero",
                    {"--out", "d", "--max-population", "0,10"},
                    "--max-population takes a whole number from 1 to 100000000 (one, a list a,b,c or a range "
                    "from:to[:step]), not \"0\" (in \"0,10\")"},
        RefusedCase{"SeedsNegative",
                    {"--out", "d", "--seeds", "-1:3"},
                    "--seeds takes a whole number from 0 to 4294967295 (one, a list a,b,c or a range "
                    "from:to[:step]), not \"-1\" (in \"-1:3\")"},
        RefusedCase{"SeedTwice",
                    {"--out", "d", "--seeds", "1,2,1"},
                    "--seeds takes a whole number from 0 to 4294967295 (one, a list a,b,c or a range "
                    "from:to[:step]), not \"1,2,1\": it holds \"1\" twice"},
        RefusedCase{"StepsList",
                    {"--out", "d", "--steps", "100,200"},
                    "--steps takes a whole number from 0 to 2147483647, not \"100,200\""},
        RefusedCase{"JobsZero", {"--out", "d", "--jobs", "0"}, "--jobs takes a whole number from 1 to 1024, not \"0\""},
        RefusedCase{
            "JobsWord", {"--out", "d", "--jobs", "all"}, "--jobs takes a whole number from 1 to 1024, not \"all\""},
        RefusedCase{"MissingValue",
                    {"--out", "d", "--hungry-level"},
                    "--hungry-level takes a whole number from -2147483648 to 2147483647 (one, a list a,b,c or a "
                    "range from:to[:step]), but no value was given"},
        RefusedCase{"FlagWithValue", {"--out", "d", "--list=yes"}, "--list takes no value, not \"yes\""},
        RefusedCase{"SeedIsNotSwept",
                    {"--out", "d", "--seed", "1"},
                    "unknown option \"--seed\"; zolvane-sweep --help lists the options"},
        RefusedCase{"DumpIsNotSwept",
                    {"--out", "d", "--dump", "x"},
                    "unknown option \"--dump\"; zolvane-sweep --help lists the options"},
        RefusedCase{"Positional", {"grid"}, "unexpected argument \"grid\"; zolvane-sweep --help lists the options"}),
    [](const testing::TestParamInfo<RefusedCase>& tested) { return tested.param.name; });

class SweepGridTest : public testing::Test {
protected:
    // Adds --out pointing at the scratch folder, since parsing refuses arguments without it. The
    // grid is then built with /runs as the folder the CSV paths are joined to, so expected names
    // need no scratch path. On a refused grid the returned list is empty and reason holds the
    // sentence.
    std::vector<SweepRun> Build(const Strings& args, std::string& reason)
    {
        Strings all = args;
        all.insert(all.end(), {"--out", folder.PathOf("")});
        const SweepParseOutcome outcome = ParseSweep(all);
        EXPECT_TRUE(outcome.Ok()) << outcome.strError;
        auto built = SweepGrid::Build(outcome.options, "/runs");
        reason = built.strError;
        return std::move(built.value);
    }

    ScratchFolder folder;
};

TEST_F(SweepGridTest, TheFirstOptionTurnsSlowestAndTheSeedFastest)
{
    std::string reason;
    const std::vector<SweepRun> runs =
        Build({"--hungry-level", "400,200", "--food-raise-speed", "0,30", "--seeds", "1,2", "--steps", "9"}, reason);
    // Two values on each of two axes and two seeds give 2 * 2 * 2 = 8 runs. --food-raise-speed
    // turns slowest though typed second, while values keep their typed order, 400 before 200.
    ASSERT_EQ(runs.size(), 8u) << reason;
    Strings names;
    for (const SweepRun& run : runs)
        names.push_back(run.csvPath);
    EXPECT_EQ(names, (Strings{"/runs/food-raise-speed=0_hungry-level=400_seed=1.csv",
                              "/runs/food-raise-speed=0_hungry-level=400_seed=2.csv",
                              "/runs/food-raise-speed=0_hungry-level=200_seed=1.csv",
                              "/runs/food-raise-speed=0_hungry-level=200_seed=2.csv",
                              "/runs/food-raise-speed=30_hungry-level=400_seed=1.csv",
                              "/runs/food-raise-speed=30_hungry-level=400_seed=2.csv",
                              "/runs/food-raise-speed=30_hungry-level=200_seed=1.csv",
                              "/runs/food-raise-speed=30_hungry-level=200_seed=2.csv"}));
    // Index 5 is 1*4 + 0*2 + 1: food-raise-speed 30, hungry-level 400, seed 2. The command gives
    // the axis options first, then steps, seed, --quiet and the run's CSV path.
    EXPECT_EQ(runs[5].simArgs, (Strings{"--food-raise-speed", "30", "--hungry-level", "400", "--steps", "9", "--seed",
                                        "2", "--quiet", "--output", runs[5].csvPath}));
    EXPECT_EQ(runs[5].settings.record.nFoodRaiseSpeed, 30);
    EXPECT_EQ(runs[5].settings.record.nHungryLevel, 400);
    EXPECT_EQ(runs[5].settings.seed, 2u);
    EXPECT_EQ(runs[5].settings.steps, 9);
}

TEST_F(SweepGridTest, AParameterFileIsPassedByItsAbsolutePathAndNamedByItsStem)
{
    SimParameters record;
    record.nHungryLevel = 321;
    folder.WriteFile("slow.sim", StoredRecord(record));
    // The working folder is changed so that the relative name slow.sim is found. It is restored
    // before any ASSERT can end the test and leave later tests in the wrong folder.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.PathOf(""));
    std::string reason;
    const std::vector<SweepRun> runs = Build({"--params", "slow.sim"}, reason);
    std::filesystem::current_path(previous);
    ASSERT_EQ(runs.size(), 1u) << reason;
    EXPECT_EQ(runs[0].csvPath, "/runs/params=slow_seed=1.csv");
    // The run gets the absolute, normalised path, while the CSV name uses only the file's stem and
    // paramsText keeps the text as typed.
    EXPECT_EQ(runs[0].simArgs.at(1), std::filesystem::path(folder.PathOf("slow.sim")).lexically_normal().string());
    EXPECT_EQ(runs[0].paramsText, "slow.sim");
    EXPECT_EQ(runs[0].settings.record.nHungryLevel, 321);
}

TEST_F(SweepGridTest, RefusesWhatZolvaneSimWouldRefuseAndSharedNames)
{
    // Three bytes are not a readable parameter record. The two empty a.sim files sit in different
    // folders to give two parameter files with one stem.
    folder.WriteFile("three.sim", {1, 2, 3});
    std::filesystem::create_directory(folder.PathOf("other"));
    folder.WriteFile("a.sim", {});
    folder.WriteFile("other/a.sim", {});
    std::string reason;
    EXPECT_TRUE(Build({"--params", folder.PathOf("three.sim")}, reason).empty());
    EXPECT_NE(reason.find("--params takes a readable \".sim\" parameter file"), std::string::npos) << reason;
    // Both files would name their runs params=a_seed=1.csv, and the grid refuses two runs that
    // share one CSV name.
    EXPECT_TRUE(Build({"--params", folder.PathOf("a.sim") + "," + folder.PathOf("other/a.sim")}, reason).empty());
    EXPECT_EQ(reason, "two runs would both write \"params=a_seed=1.csv\" (parameter files with the same name?)");
}

TEST(SweepGrid, CountsWithoutBuildingAndNoticesOverflow)
{
    SweepOptions options;
    options.seeds = Strings(20, "s");
    options.axes = {{"--food", Strings(11, "v")}, {"--engine", Strings(2, "v")}};
    // Count multiplies the seed count by each axis's value count without building runs: 20 * 11 *
    // 2 = 440.
    EXPECT_EQ(SweepGrid::Count(options), 440u);
    // 100000^5 is 10^25, more than a 64-bit count can hold (about 1.8 * 10^19), and Count reports
    // 0 for it.
    options.axes.assign(5, {"--food", Strings(100000, "v")});
    EXPECT_EQ(SweepGrid::Count(options), 0u);
}

} // namespace
