/*
 * Tests SimOptionParser::Parse on argument lists given as strings. The cases cover the defaults,
 * and each accepted option must change exactly one SimOptions field. Each rejected input must give
 * its one-sentence message, --help must stop parsing, and Usage must have a line for every option
 * in the parser's table. ParseArgs turns the strings into string_views for Parse, and ParseOutcome
 * carries either the options or strError, plus showHelp.
 */
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "SimOptionParser.h"

namespace {

ParseOutcome ParseArgs(const std::vector<std::string>& args)
{
    // The views point into the caller's strings, which stay alive until the call returns.
    const std::vector<std::string_view> views(args.begin(), args.end());
    return SimOptionParser().Parse(views);
}

TEST(SimOptionParser, NoArgumentsGiveTheDocumentedDefaults)
{
    const ParseOutcome outcome = ParseArgs({});
    ASSERT_TRUE(outcome.Ok()) << outcome.strError;
    EXPECT_FALSE(outcome.showHelp);
    EXPECT_EQ(outcome.options.steps, 1000);
    EXPECT_EQ(outcome.options.seed, 1u);
    EXPECT_EQ(outcome.options.dumpEvery, 1);
    EXPECT_EQ(outcome.options.engine, StepKind::Fast);
    EXPECT_EQ(outcome.options.maxPopulation, 1000000);
    // Optional fields test false when unset, so one check covers several of them.
    EXPECT_FALSE(outcome.options.withFingerprint || outcome.options.quiet || outcome.options.outputPath ||
                 outcome.options.plotPath);
    EXPECT_FALSE(outcome.options.animals || outcome.options.food || outcome.options.paramsPath ||
                 outcome.options.dumpPath || outcome.options.hungryLevel || outcome.options.randomize);
}

struct AcceptedCase {
    std::string name;
    std::vector<std::string> args;
    // Applies the expected changes to a default SimOptions; comparing whole structs then also
    // proves that no other field moved.
    std::function<void(SimOptions&)> expect;
};

void PrintTo(const AcceptedCase& c, std::ostream* os) { *os << c.name; }

class SimOptionParserAccepts : public testing::TestWithParam<AcceptedCase> {};

TEST_P(SimOptionParserAccepts, SetsExactlyTheGivenField)
{
    const ParseOutcome outcome = ParseArgs(GetParam().args);
    ASSERT_TRUE(outcome.Ok()) << outcome.strError;
    SimOptions expected;
    GetParam().expect(expected);
    EXPECT_TRUE(outcome.options == expected);
}

// Values can come as "--name value" or "--name=value", and only the first '=' splits, so
// "x=y.jsonl" stays whole. A separate value such as "-1" is taken as a number. "007" reads as 7.
// --randomize takes any 32-bit value, and a later occurrence overrides an earlier one.
INSTANTIATE_TEST_SUITE_P(
    Values, SimOptionParserAccepts,
    testing::Values(
        AcceptedCase{"AnimalsZero", {"--animals", "0"}, [](SimOptions& o) { o.animals = 0u; }},
        AcceptedCase{"AnimalsMaxWithEquals", {"--animals=1000000"}, [](SimOptions& o) { o.animals = 1000000u; }},
        AcceptedCase{"Food", {"--food", "7"}, [](SimOptions& o) { o.food = 7u; }},
        AcceptedCase{"StepsZero", {"--steps", "0"}, [](SimOptions& o) { o.steps = 0; }},
        AcceptedCase{"StepsMax", {"--steps", "2147483647"}, [](SimOptions& o) { o.steps = 2147483647; }},
        AcceptedCase{"SeedZero", {"--seed", "0"}, [](SimOptions& o) { o.seed = 0u; }},
        AcceptedCase{"SeedMax", {"--seed=4294967295"}, [](SimOptions& o) { o.seed = 4294967295u; }},
        AcceptedCase{
            "FoodRaiseSpeedNegative", {"--food-raise-speed", "-5"}, [](SimOptions& o) { o.foodRaiseSpeed = -5; }},
        AcceptedCase{
            "HungryLevelMin", {"--hungry-level", "-2147483648"}, [](SimOptions& o) { o.hungryLevel = INT32_MIN; }},
        AcceptedCase{"HungryLevelMax", {"--hungry-level=2147483647"}, [](SimOptions& o) { o.hungryLevel = INT32_MAX; }},
        AcceptedCase{
            "ReproductionLevel", {"--reproduction-level", "0"}, [](SimOptions& o) { o.reproductionLevel = 0; }},
        AcceptedCase{
            "SegmentationLevel", {"--segmentation-level", "9"}, [](SimOptions& o) { o.segmentationLevel = 9; }},
        AcceptedCase{"RandomizeAnyValue", {"--randomize", "2"}, [](SimOptions& o) { o.randomize = 2; }},
        AcceptedCase{"DumpEveryMax", {"--dump-every=2147483647"}, [](SimOptions& o) { o.dumpEvery = 2147483647; }},
        AcceptedCase{
            "EngineReference", {"--engine", "reference"}, [](SimOptions& o) { o.engine = StepKind::Reference; }},
        AcceptedCase{"EngineFast", {"--engine=fast"}, [](SimOptions& o) { o.engine = StepKind::Fast; }},
        AcceptedCase{"ParamsFile", {"--params", "a b.sim"}, [](SimOptions& o) { o.paramsPath = "a b.sim"; }},
        AcceptedCase{"DumpFileWithEquals", {"--dump=x=y.jsonl"}, [](SimOptions& o) { o.dumpPath = "x=y.jsonl"; }},
        AcceptedCase{"NegativeNumberAsSeparateValue",
                     {"--segmentation-level", "-1"},
                     [](SimOptions& o) { o.segmentationLevel = -1; }},
        AcceptedCase{"LeadingZeros", {"--steps", "007"}, [](SimOptions& o) { o.steps = 7; }},
        AcceptedCase{"MaxPopulationMin", {"--max-population", "1"}, [](SimOptions& o) { o.maxPopulation = 1; }},
        AcceptedCase{
            "MaxPopulationMax", {"--max-population=100000000"}, [](SimOptions& o) { o.maxPopulation = 100000000; }},
        AcceptedCase{"OutputFile", {"--output", "runs/a.csv"}, [](SimOptions& o) { o.outputPath = "runs/a.csv"; }},
        AcceptedCase{"PlotFile", {"--plot=a.png"}, [](SimOptions& o) { o.plotPath = "a.png"; }},
        AcceptedCase{
            "PlotScaleLog", {"--plot-scale", "log"}, [](SimOptions& o) { o.plotScale = PlotScale::Logarithmic; }},
        AcceptedCase{
            "PlotScaleLinear", {"--plot-scale=linear"}, [](SimOptions& o) { o.plotScale = PlotScale::Linear; }},
        AcceptedCase{"HashAndQuietFlags",
                     {"--hash", "--quiet"},
                     [](SimOptions& o) {
                         o.withFingerprint = true;
                         o.quiet = true;
                     }},
        AcceptedCase{"LaterOccurrenceWins", {"--steps", "5", "--steps=6"}, [](SimOptions& o) { o.steps = 6; }},
        AcceptedCase{"SeveralOptions",
                     {"--animals", "3", "--food=4", "--randomize", "1", "--dump-every", "2"},
                     [](SimOptions& o) {
                         o.animals = 3u;
                         o.food = 4u;
                         o.randomize = 1;
                         o.dumpEvery = 2;
                     }}),
    [](const testing::TestParamInfo<AcceptedCase>& tested) { return tested.param.name; });

struct RejectedCase {
    std::string name;
    std::vector<std::string> args;
    std::string error;
};

void PrintTo(const RejectedCase& c, std::ostream* os) { *os << c.name; }

class SimOptionParserRejects : public testing::TestWithParam<RejectedCase> {};

TEST_P(SimOptionParserRejects, WithOneSentenceNamingTheOption)
{
    const ParseOutcome outcome = ParseArgs(GetParam().args);
    EXPECT_FALSE(outcome.Ok());
    EXPECT_FALSE(outcome.showHelp);
    EXPECT_EQ(outcome.strError, GetParam().error);
}

// Message prefixes shared by several cases below.
const std::string ANIMALS = "--animals takes a whole number from 0 to 1000000";
const std::string STEPS = "--steps takes a whole number from 0 to 2147483647";
const std::string UNKNOWN = "; zolvane-sim --help lists the options";
const std::string LEVEL = "--hungry-level takes a whole number from -2147483648 to 2147483647";

// Numbers must be plain decimal digits, with a leading '-' only where the range allows negatives:
// no '+', spaces, fractions or exponents. Values out of range, even past 64 bits, are quoted back
// exactly as given. "--animals=" is an empty value, while a missing value at the end or a
// following "--" argument gives "no value was given". For an unknown "--name=value", only the name
// is quoted. Single-dash and positional words are unexpected arguments, and only the first error
// is reported.
INSTANTIATE_TEST_SUITE_P(
    Values, SimOptionParserRejects,
    testing::Values(
        RejectedCase{"NotANumber", {"--animals", "abc"}, ANIMALS + ", not \"abc\""},
        RejectedCase{"AboveTheCap", {"--animals", "1000001"}, ANIMALS + ", not \"1000001\""},
        RejectedCase{"Negative", {"--animals", "-1"}, ANIMALS + ", not \"-1\""},
        RejectedCase{"PlusSign", {"--animals", "+5"}, ANIMALS + ", not \"+5\""},
        RejectedCase{"LeadingSpace", {"--animals", " 5"}, ANIMALS + ", not \" 5\""},
        RejectedCase{"TrailingSpace", {"--animals", "5 "}, ANIMALS + ", not \"5 \""},
        RejectedCase{"TrailingText", {"--animals", "5x"}, ANIMALS + ", not \"5x\""},
        RejectedCase{"Fraction", {"--animals", "2.5"}, ANIMALS + ", not \"2.5\""},
        RejectedCase{"Exponent", {"--animals", "1e3"}, ANIMALS + ", not \"1e3\""},
        RejectedCase{"EmptyAfterEquals", {"--animals="}, ANIMALS + ", not \"\""},
        RejectedCase{"MissingAtTheEnd", {"--animals"}, ANIMALS + ", but no value was given"},
        RejectedCase{"OptionInPlaceOfValue", {"--animals", "--food", "3"}, ANIMALS + ", but no value was given"},
        RejectedCase{
            "HugeNumber", {"--animals", "99999999999999999999999"}, ANIMALS + ", not \"99999999999999999999999\""},
        RejectedCase{"LevelBelowInt32", {"--hungry-level", "-2147483649"}, LEVEL + ", not \"-2147483649\""},
        RejectedCase{"LevelAboveInt32", {"--hungry-level", "2147483648"}, LEVEL + ", not \"2147483648\""},
        RejectedCase{"StepsNegative", {"--steps", "-1"}, STEPS + ", not \"-1\""},
        RejectedCase{"StepsAboveInt32", {"--steps", "2147483648"}, STEPS + ", not \"2147483648\""},
        RejectedCase{"SeedAboveUint32",
                     {"--seed", "4294967296"},
                     "--seed takes a whole number from 0 to 4294967295, not \"4294967296\""},
        RejectedCase{"SeedNegative", {"--seed", "-1"}, "--seed takes a whole number from 0 to 4294967295, not \"-1\""},
        RejectedCase{"DumpEveryZero",
                     {"--dump-every", "0"},
                     "--dump-every takes a whole number from 1 to 2147483647, not \"0\""},
        RejectedCase{"RandomizeFraction",
                     {"--randomize", "0.5"},
                     "--randomize takes a whole number from -2147483648 to 2147483647, not \"0.5\""},
        RejectedCase{"UnknownEngine", {"--engine", "slow"}, "--engine takes reference or fast, not \"slow\""},
        RejectedCase{"EngineMissing", {"--engine"}, "--engine takes reference or fast, but no value was given"},
        RejectedCase{"EmptyParamsPath", {"--params="}, "--params takes a readable \".sim\" parameter file, not \"\""},
        RejectedCase{
            "DumpMissing", {"--dump", "--steps", "5"}, "--dump takes a file name to write, but no value was given"},
        RejectedCase{"MaxPopulationZero",
                     {"--max-population", "0"},
                     "--max-population takes a whole number from 1 to 100000000, not \"0\""},
        RejectedCase{"MaxPopulationAboveTheBound",
                     {"--max-population", "100000001"},
                     "--max-population takes a whole number from 1 to 100000000, not \"100000001\""},
        RejectedCase{
            "OutputMissing", {"--output", "--hash"}, "--output takes a file name to write, but no value was given"},
        RejectedCase{"EmptyPlot", {"--plot="}, "--plot takes a file name to write, not \"\""},
        RejectedCase{"UnknownPlotScale", {"--plot-scale", "log2"}, "--plot-scale takes linear or log, not \"log2\""},
        RejectedCase{"HashWithValue", {"--hash=1"}, "--hash takes no value, not \"1\""},
        RejectedCase{"HelpWithValue", {"--help=yes"}, "--help takes no value, not \"yes\""},
        RejectedCase{"UnknownOption", {"--bogus", "1"}, "unknown option \"--bogus\"" + UNKNOWN},
        RejectedCase{"UnknownOptionWithEquals", {"--animal=3"}, "unknown option \"--animal\"" + UNKNOWN},
        RejectedCase{"SingleDash", {"-h"}, "unexpected argument \"-h\"" + UNKNOWN},
        RejectedCase{"Positional", {"run.sim"}, "unexpected argument \"run.sim\"" + UNKNOWN},
        RejectedCase{"FirstBadArgumentIsReported", {"--steps", "x", "--bogus"}, STEPS + ", not \"x\""}),
    [](const testing::TestParamInfo<RejectedCase>& tested) { return tested.param.name; });

TEST(SimOptionParser, HelpStopsTheParsingWhereItStands)
{
    // --help wins over anything after it, but an error met before --help is reported instead of
    // help.
    EXPECT_TRUE(ParseArgs({"--help", "--bogus"}).showHelp);
    EXPECT_TRUE(ParseArgs({"--steps", "3", "--help"}).showHelp);
    const ParseOutcome badFirst = ParseArgs({"--bogus", "--help"});
    EXPECT_FALSE(badFirst.Ok());
    EXPECT_FALSE(badFirst.showHelp);
}

TEST(SimOptionParser, UsageHasALineForEveryOptionOfTheTable)
{
    // Each option's line is expected as a newline, two spaces, the name and then a space, or the
    // name, its value name and a space.
    const SimOptionParser parser;
    const std::string usage = parser.Usage();
    ASSERT_FALSE(parser.Options().empty());
    for (const SimOptionParser::Option& option : parser.Options()) {
        const std::string line = "\n  " + option.name + (option.valueName.empty() ? " " : " " + option.valueName + " ");
        EXPECT_NE(usage.find(line), std::string::npos) << option.name;
        // Every option in the table must also have help text.
        EXPECT_FALSE(option.help.empty()) << option.name;
    }
}

} // namespace
