/*
 * Runs the zolvane-sim program end to end for its run-shaping options: --max-population, --output,
 * --hash, the progress bar and --plot. Expected output is computed in this process with EngineRun.
 * CsvUpTo gives the CSV a run should print, and FirstStepAtLimit finds the step where a population
 * limit is first reached. These runs pass no --seed, and the helpers use seed 1, the parser's
 * default. Exit status 0 is a whole run, 3 is a run stopped at the limit, and 2 is input refused
 * before anything runs.
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DumpLine.h"
#include "EngineRun.h"
#include "TestedPrograms.h"
#include "ScratchFolder.h"

namespace {

// The engine's run up to and including a step, as zolvane-sim prints it.
std::string CsvUpTo(const SimParameters& record, std::uint32_t seed, std::uint32_t animals, std::uint32_t food,
                    std::int64_t lastStep)
{
    return EngineRun::ExpectedCsv(record, seed, animals, food, lastStep);
}

// The first step after which the engine's population has reached the limit
// (0 when the seeding already reaches it).
std::int64_t FirstStepAtLimit(const SimParameters& record, std::uint32_t animals, std::uint32_t food,
                              std::int32_t limit)
{
    // Seed 1 matches the program's default, since the runs compared against this one pass no
    // --seed.
    EngineRun run(record, 1, animals, food);
    std::int64_t step = 0;
    // The 5000 cap matches the --steps 5000 the runs use; if the limit is never reached, the check
    // below fails and 5000 is returned.
    while (run.Population() < limit && step < 5000) {
        run.Step();
        ++step;
    }
    EXPECT_GE(run.Population(), limit) << "the fixture never reaches its limit";
    return step;
}

// Default record with food raise speed 60, the same as passing "--food-raise-speed 60" to the
// program.
SimParameters FastFood()
{
    SimParameters record;
    record.nFoodRaiseSpeed = 60;
    return record;
}

// --max-population: the run stops where the limit is reached, with its
// output complete up to that step, one line on standard error, status 3.
struct LimitCase {
    std::string name;
    std::uint32_t animals;
    std::uint32_t food;
    std::int32_t limit;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class SimPopulationLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(SimPopulationLimit, StopsThereWithTheOutputCompleteAndStatusThree)
{
    const LimitCase& c = GetParam();
    const std::int64_t stopStep = FirstStepAtLimit(FastFood(), c.animals, c.food, c.limit);
    ScratchFolder folder;
    const std::string dump = folder.PathOf("dump.jsonl");
    const ProcessResult result = SIM.Run({"--food-raise-speed", "60", "--animals", std::to_string(c.animals), "--food",
                                          std::to_string(c.food), "--steps", "5000", "--max-population",
                                          std::to_string(c.limit), "--dump", dump, "--dump-every", "1000"});
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(result.err, "zolvane-sim: the population reached the limit of " + std::to_string(c.limit) +
                              " lifeforms at step " + std::to_string(stopStep) + "; the run stopped there\n");
    // EXPECT_TRUE on == keeps gtest from printing both whole CSV texts on a mismatch.
    EXPECT_TRUE(result.out == CsvUpTo(FastFood(), 1, c.animals, c.food, stopStep));
    const std::vector<std::string> dumped = SplitLines(ScratchFolder::ReadFile(dump));
    ASSERT_FALSE(dumped.empty());
    const auto last = DumpLine::Parse(dumped.back());
    ASSERT_TRUE(last);
    EXPECT_EQ(last->step, stopStep);
    // The last dump holds at least the limit's worth of lifeforms, and food counts toward that
    // total.
    EXPECT_GE(static_cast<std::int64_t>(last->lifeforms.size()), c.limit);
}

// 30 animals and 30 food make 60 lifeforms at seeding, so a limit of 60 stops at step 0, while 61
// needs at least one step.
INSTANTIATE_TEST_SUITE_P(Limits, SimPopulationLimit,
                         testing::Values(LimitCase{"AtSeeding", 30, 30, 60},
                                         LimitCase{"OneAboveTheSeeding", 30, 30, 61},
                                         LimitCase{"AfterGrowth", 10, 40, 300}),
                         [](const testing::TestParamInfo<LimitCase>& tested) { return tested.param.name; });

TEST(SimPopulationLimit, ReachingItAtTheLastStepIsAWholeRun)
{
    // When --steps ends exactly at the step that reaches the limit, the run counts as whole:
    // status 0 and nothing on standard error.
    const std::int64_t stopStep = FirstStepAtLimit(FastFood(), 10, 40, 300);
    ASSERT_GT(stopStep, 0);
    const ProcessResult result = SIM.Run({"--food-raise-speed", "60", "--animals", "10", "--food", "40", "--steps",
                                          std::to_string(stopStep), "--max-population", "300"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(result.out == CsvUpTo(FastFood(), 1, 10, 40, stopStep));
}

TEST(SimOutput, TheFileHoldsWhatStandardOutputWouldAndNothingIsLeftBeside)
{
    ScratchFolder folder;
    const std::vector<std::string> run{"--food-raise-speed", "40", "--steps", "400", "--hash"};
    const ProcessResult toStdout = SIM.Run(run);
    ASSERT_EQ(toStdout.exitStatus, 0) << toStdout.err;

    std::vector<std::string> toFileArgs = run;
    toFileArgs.insert(toFileArgs.end(), {"--output", folder.PathOf("run.csv")});
    const ProcessResult toFile = SIM.Run(toFileArgs);
    EXPECT_EQ(toFile.exitStatus, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    EXPECT_TRUE(ScratchFolder::ReadFile(folder.PathOf("run.csv")) == toStdout.out);
    // PathOf("") is the folder itself; exactly one entry means the run left nothing beside
    // run.csv.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder.PathOf("")), std::filesystem::directory_iterator()),
        1);
}

TEST(SimOutput, ARunStoppedAtTheLimitStillLeavesItsFile)
{
    ScratchFolder folder;
    const std::string path = folder.PathOf("run.csv");
    const ProcessResult result = SIM.Run({"--food-raise-speed", "60", "--animals", "10", "--food", "40", "--steps",
                                          "5000", "--max-population", "300", "--output", path});
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_TRUE(ScratchFolder::ReadFile(path) ==
                CsvUpTo(FastFood(), 1, 10, 40, FirstStepAtLimit(FastFood(), 10, 40, 300)));
}

TEST(SimOutput, AFileThatCannotBeWrittenIsBadInputAndNothingRuns)
{
    ScratchFolder folder;
    // Three paths that cannot be written: one in a missing directory, /dev/null, which is not a
    // regular file, and the folder itself. The expected message has the refused path and then a
    // reason after ": ".
    for (const std::string& path : {folder.PathOf("missing/run.csv"), std::string("/dev/null"), folder.PathOf("")}) {
        const ProcessResult result = SIM.Run({"--steps", "5", "--output", path});
        EXPECT_EQ(result.exitStatus, 2) << path;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind("zolvane-sim: --output takes a file name to write, not \"" + path + "\": ", 0), 0u)
            << result.err;
    }
    // The folder is still empty, so no run started and no directory was created. /dev/null is
    // still a character device, so it was not replaced.
    EXPECT_TRUE(std::filesystem::is_empty(folder.PathOf("")));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

// --hash: the fourth column is the engine's fingerprint after each step.
TEST(SimHash, IsTheEnginesFingerprintAfterEveryStepAndAddsOnlyAColumn)
{
    const std::int64_t steps = 150;
    const ProcessResult plain =
        SIM.Run({"--steps", std::to_string(steps), "--food-raise-speed", "30", "--randomize", "1"});
    const ProcessResult hashed =
        SIM.Run({"--steps", std::to_string(steps), "--food-raise-speed", "30", "--randomize", "1", "--hash"});
    ASSERT_EQ(hashed.exitStatus, 0) << hashed.err;
    const std::vector<std::string> plainLines = SplitLines(plain.out);
    const std::vector<std::string> lines = SplitLines(hashed.out);
    // The hash column adds no lines: the plain and hashed outputs have the same line count.
    ASSERT_EQ(lines.size(), plainLines.size());
    EXPECT_EQ(lines[0], "step,animals,food,hash");

    SimParameters record;
    record.nFoodRaiseSpeed = 30;
    record.bRandomize = 1;
    EngineRun engine(record, 1, 25, 25);
    for (std::int64_t step = 0; step <= steps; ++step) {
        if (step > 0)
            engine.Step();
        char hex[17];
        // The fingerprint is printed as 16 lowercase hex digits, zero-padded, and the buffer holds
        // those 16 plus the terminating NUL.
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(engine.Fingerprint()));
        // Index step + 1 skips the header line.
        ASSERT_EQ(lines[step + 1], plainLines[step + 1] + "," + hex) << "step " << step;
    }
}

TEST(SimHash, TheFirstLineOfTheDefaultRunIsTheFingerprintPinnedForTheEngine)
{
    const ProcessResult result = SIM.Run({"--steps", "0", "--hash"});
    // Pins the text for the default 25-animal, 25-food run at step 0; any change to the default
    // seeding or to the fingerprint fails here.
    EXPECT_EQ(result.out, "step,animals,food,hash\n0,25,25,6de607dde86e9346\n");
}

TEST(SimHash, BothEnginesPrintTheSameFingerprintsAndOtherRunsOthers)
{
    std::vector<std::string> outputs;
    // The first two variants differ only in engine and must print identical output. The third
    // changes only the seed and must differ.
    for (const std::vector<std::string>& variant :
         {std::vector<std::string>{"--engine", "reference"}, std::vector<std::string>{"--engine", "fast"},
          std::vector<std::string>{"--engine", "fast", "--seed", "2"}}) {
        std::vector<std::string> args{
            "--hash", "--steps", "300", "--animals", "40", "--food", "80", "--food-raise-speed", "25"};
        args.insert(args.end(), variant.begin(), variant.end());
        const ProcessResult result = SIM.Run(args);
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        outputs.push_back(result.out);
    }
    EXPECT_TRUE(outputs[0] == outputs[1]);
    const std::vector<std::string> one = SplitLines(outputs[1]);
    const std::vector<std::string> other = SplitLines(outputs[2]);
    // Starting at 1 skips the header. Each line's ",hash" suffix must differ between the two
    // seeds, and only the lines both runs have are compared.
    for (std::size_t line = 1; line < std::min(one.size(), other.size()); ++line)
        EXPECT_NE(one[line].substr(one[line].rfind(',')), other[line].substr(other[line].rfind(','))) << line;
}

TEST(SimProgress, StandardErrorThatIsNotATerminalGetsNoProgressBar)
{
    // Long enough for the bar on a terminal (a large population for some
    // hundred steps); here standard error is a file.
    const ProcessResult result = SIM.Run({"--steps", "300", "--animals", "0", "--food", "60000"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err.find('\r'), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("steps/s"), std::string::npos) << result.err;
}

#ifndef ZOLVANE_WITH_PLOT
TEST(SimPlot, ABuildWithoutQtRefusesThePlotBeforeRunning)
{
    ScratchFolder folder;
    const ProcessResult result = SIM.Run({"--steps", "5", "--plot", folder.PathOf("run.png")});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "zolvane-sim: --plot is not available: this zolvane-sim was built without Qt\n");
    // The plot file was never created, because the option was refused before the run started.
    EXPECT_FALSE(std::filesystem::exists(folder.PathOf("run.png")));
}
#endif

} // namespace
