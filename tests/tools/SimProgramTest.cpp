/*
 * Runs the zolvane-sim program as a separate process through SIM.Run and checks its standard
 * output, standard error, exit status and any dump file it writes. Most expected CSVs come from
 * EngineRun::ExpectedCsv, which runs the engine in-process with a given record, seed, animal
 * count, food count and step count, so each option is checked against the run it should cause. Two
 * parameterized suites share this pattern: one for options that change the record or counts, one
 * for refused input. The tests use exit status 0 for success, 2 for bad input and 1 for a failed
 * write.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DumpLine.h"
#include "EngineRun.h"
#include "TestedPrograms.h"
#include "ScratchFolder.h"
#include "StoredRecord.h"

namespace {

TEST(SimProgram, TheSameCommandPrintsTheSameBytesTwice)
{
    ScratchFolder folder;
    // Both runs use the same arguments, with --randomize 1 switched on. Standard output and the
    // dump file are joined so one comparison covers both. Each run writes a dump file with its own
    // name, so the second run cannot pass by reading the first run's file.
    const auto runOnce = [&folder](const std::string& dumpName) {
        const ProcessResult result =
            SIM.Run({"--steps", "150", "--animals", "30", "--food", "60", "--food-raise-speed", "40", "--randomize",
                     "1", "--dump", folder.PathOf(dumpName), "--dump-every", "10"});
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        return result.out + ScratchFolder::ReadFile(folder.PathOf(dumpName));
    };
    const std::string first = runOnce("first.jsonl");
    const std::string second = runOnce("second.jsonl");
    // Without this size check, two empty outputs would also count as equal.
    EXPECT_GT(first.size(), 1000u);
    EXPECT_TRUE(first == second);
}

TEST(SimProgram, PrintsTheHeaderAndOneLinePerStepFromZero)
{
    const ProcessResult result = SIM.Run({"--steps", "2000"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    ASSERT_EQ(result.out.back(), '\n');
    const std::vector<std::string> lines = SplitLines(result.out);
    // Steps 0 through 2000 give 2001 lines, and the header adds one more, so 2002.
    ASSERT_EQ(lines.size(), 2002u);
    EXPECT_EQ(lines[0], "step,animals,food");
    // With no options the run starts with 25 animals and 25 food, which is why OverrideCase uses
    // 25 and 25 as its defaults.
    EXPECT_EQ(lines[1], "0,25,25");
    for (std::size_t step = 0; step <= 2000; ++step)
        ASSERT_EQ(lines[step + 1].rfind(std::to_string(step) + ",", 0), 0u) << lines[step + 1];
}

TEST(SimProgram, CountsFollowTheEngineStepByStep)
{
    // The expected text is computed once, using the default record, seed 1, 25 animals, 25 food
    // and 300 steps. Each engine must print exactly this text.
    const std::string expected = EngineRun::ExpectedCsv(SimParameters{}, 1, 25, 25, 300);
    for (const char* engine : {"reference", "fast"}) {
        const ProcessResult result = SIM.Run({"--steps", "300", "--engine", engine});
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_TRUE(result.out == expected) << engine;
    }
}

TEST(SimProgram, ReferenceAndFastEnginesPrintTheSameRun)
{
    ScratchFolder folder;
    std::vector<std::string> outputs;
    for (const char* engine : {"reference", "fast"}) {
        const std::string dump = folder.PathOf(std::string(engine) + ".jsonl");
        const ProcessResult result = SIM.Run({"--engine", engine, "--steps", "250", "--animals", "40", "--food", "120",
                                              "--food-raise-speed", "30", "--dump", dump, "--dump-every", "25"});
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        // outputs[0] holds the reference engine's stdout plus its dump; outputs[1] holds the fast
        // engine's.
        outputs.push_back(result.out + ScratchFolder::ReadFile(dump));
    }
    EXPECT_TRUE(outputs[0] == outputs[1]);
}

// A value given on the command line reaches the record that the lifeforms
// read: the run equals the engine's run with that record, and differs from
// the run without the value.
struct OverrideCase {
    std::string name;
    std::vector<std::string> args;
    // Applies to a default record the change that the option should make. The Seed and Counts
    // cases leave the record unchanged and instead set the fields below.
    std::function<void(SimParameters&)> setRecord;
    // The defaults here match what the program runs with when no option is given.
    std::uint32_t seed = 1;
    std::uint32_t animals = 25;
    std::uint32_t food = 25;
};

// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const OverrideCase& c, std::ostream* os) { *os << c.name; }

class SimProgramOverride : public testing::TestWithParam<OverrideCase> {};

TEST_P(SimProgramOverride, ChangesTheRunAsTheRecordWould)
{
    const OverrideCase& c = GetParam();
    const std::int64_t steps = 200;
    std::vector<std::string> args = c.args;
    // The step count goes after the case's own arguments, so every case runs for the same 200
    // steps.
    args.insert(args.end(), {"--steps", std::to_string(steps)});
    const ProcessResult result = SIM.Run(args);
    ASSERT_EQ(result.exitStatus, 0) << result.err;

    SimParameters record;
    c.setRecord(record);
    EXPECT_TRUE(result.out == EngineRun::ExpectedCsv(record, c.seed, c.animals, c.food, steps));
    // Without this check, an option the program ignored would still pass whenever it made no
    // difference to the run.
    EXPECT_FALSE(result.out == EngineRun::ExpectedCsv(SimParameters{}, 1, 25, 25, steps));
}

// Both the "--option value" and the "--option=value" forms are covered. The Seed case uses
// 4294967295, the largest 32-bit value; the SeedTooLarge bad-input case shows that one more is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Options, SimProgramOverride,
    testing::Values(
        OverrideCase{"FoodRaiseSpeed", {"--food-raise-speed", "40"}, [](SimParameters& r) { r.nFoodRaiseSpeed = 40; }},
        OverrideCase{"HungryLevel", {"--hungry-level", "900"}, [](SimParameters& r) { r.nHungryLevel = 900; }},
        OverrideCase{
            "ReproductionLevel", {"--reproduction-level=1000"}, [](SimParameters& r) { r.nReproductionLevel = 1000; }},
        OverrideCase{"SegmentationLevel",
                     {"--food-raise-speed", "40", "--segmentation-level", "150"},
                     [](SimParameters& r) {
                         r.nFoodRaiseSpeed = 40;
                         r.nSegmentationLevel = 150;
                     }},
        OverrideCase{"Randomize", {"--randomize", "1"}, [](SimParameters& r) { r.bRandomize = 1; }},
        OverrideCase{"Seed", {"--seed", "4294967295"}, [](SimParameters&) {}, 4294967295u},
        OverrideCase{"Counts", {"--animals", "7", "--food=40"}, [](SimParameters&) {}, 1, 7, 40}),
    [](const testing::TestParamInfo<OverrideCase>& tested) { return tested.param.name; });

TEST(SimProgram, AFourByteParameterFileSetsTheFirstField)
{
    ScratchFolder folder;
    // The four bytes 40, 0, 0, 0 give the first field the value 40, as the expected record below
    // shows. All other fields keep their defaults. A three-byte file is refused instead; see
    // RefusedParams.
    const std::string path = folder.WriteFile("raise.sim", {40, 0, 0, 0});
    const ProcessResult result = SIM.Run({"--params", path, "--steps", "300"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    SimParameters record;
    record.nFoodRaiseSpeed = 40;
    EXPECT_TRUE(result.out == EngineRun::ExpectedCsv(record, 1, 25, 25, 300));
}

TEST(SimProgram, AParameterFileGivesTheCountsAndTheCommandLineOverridesIt)
{
    ScratchFolder folder;
    const SimParameters stored{30, 150, 180, 120, 25, 9, 31, 0};
    const std::string path = folder.WriteFile("run.sim", StoredRecord(stored));
    // --hungry-level comes before --params, yet it still wins. So the command line overrides the
    // file regardless of where the options appear.
    const ProcessResult result = SIM.Run({"--steps", "200", "--hungry-level", "400", "--params", path});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    SimParameters expected = stored;
    expected.nHungryLevel = 400;
    EXPECT_EQ(SplitLines(result.out).at(1), "0,9,31");
    EXPECT_TRUE(result.out == EngineRun::ExpectedCsv(expected, 1, 9, 31, 200));
}

// Bad input: one line on standard error naming the option, exit status 2,
// nothing on standard output and no dump file left behind.
struct BadInputCase {
    std::string name;
    std::vector<std::string> args;
    std::string named;
};

void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.name; }

class SimProgramBadInput : public testing::TestWithParam<BadInputCase> {
protected:
    // Replaces only the first "{dir}" in the argument with the fixture folder's path, so a case
    // can name files that SetUp-free test code created in that folder.
    std::string Expand(const std::string& arg) const
    {
        std::string text = arg;
        const std::string marker = "{dir}";
        if (const std::size_t at = text.find(marker); at != std::string::npos)
            text.replace(at, marker.size(), folder.PathOf(""));
        return text;
    }

    // A fresh fixture is built for each case, so every case gets its own empty folder.
    ScratchFolder folder;
};

TEST_P(SimProgramBadInput, ExitsWithStatusTwoAndOneLineNamingTheOption)
{
    // Each case prepares these files: a three-byte file, a record whose food count is one above
    // the 1000000 cap, and a directory whose name ends in .sim.
    folder.WriteFile("three.sim", {1, 2, 3});
    SimParameters tooMany;
    tooMany.nFoodPopulation = 1000001;
    folder.WriteFile("toomany.sim", StoredRecord(tooMany));
    std::filesystem::create_directory(folder.PathOf("folder.sim"));

    std::vector<std::string> args;
    for (const std::string& arg : GetParam().args)
        args.push_back(Expand(arg));
    const std::string dump = folder.PathOf("never.jsonl");
    args.insert(args.begin(), {"--dump", dump});

    const ProcessResult result = SIM.Run(args);
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("zolvane-sim: ", 0), 0u) << result.err;
    // Exactly one newline, and it is the last character, so the message is a single line.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(result.err.back(), '\n');
    EXPECT_NE(result.err.find(GetParam().named), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(dump));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, SimProgramBadInput,
    testing::Values(
        BadInputCase{"UnknownOption", {"--bogus"}, "\"--bogus\""},
        BadInputCase{"MissingValue", {"--steps"}, "--steps takes a whole number"},
        BadInputCase{
            "NotANumber", {"--animals", "abc"}, "--animals takes a whole number from 0 to 1000000, not \"abc\""},
        BadInputCase{"CountAboveTheCap", {"--food", "1000001"}, "--food takes"},
        BadInputCase{"PlusSign", {"--seed", "+1"}, "--seed takes"},
        BadInputCase{"SeedTooLarge", {"--seed", "4294967296"}, "--seed takes"},
        BadInputCase{"LevelOutOfRange", {"--reproduction-level", "3000000000"}, "--reproduction-level takes"},
        BadInputCase{"DumpEveryZero", {"--dump-every", "0"}, "--dump-every takes"},
        BadInputCase{"UnknownEngine", {"--engine", "quick"}, "--engine takes reference or fast"},
        BadInputCase{"Positional", {"file.sim"}, "\"file.sim\""},
        BadInputCase{"MissingParams", {"--params", "{dir}absent.sim"}, "--params takes"},
        BadInputCase{"RefusedParams", {"--params", "{dir}three.sim"}, "--params takes"},
        BadInputCase{"FolderAsParams", {"--params", "{dir}folder.sim"}, "--params takes"},
        BadInputCase{"TooManyInFile", {"--params", "{dir}toomany.sim"}, "nFoodPopulation"}),
    [](const testing::TestParamInfo<BadInputCase>& tested) { return tested.param.name; });

TEST(SimProgram, ADumpFileThatCannotBeCreatedIsBadInput)
{
    ScratchFolder folder;
    // The subfolder "missing" does not exist, so the dump file cannot be created.
    const ProcessResult result = SIM.Run({"--dump", folder.PathOf("missing/dump.jsonl"), "--steps", "3"});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("zolvane-sim: --dump takes a file name to write, not \"", 0), 0u) << result.err;
}

// Reading a named pipe would wait for a writer; zolvane-sim refuses it as
// the desktop program does, in the same words.
TEST(SimProgram, ANamedPipeAsParameterFileIsRefusedWithoutWaiting)
{
    ScratchFolder folder;
    const std::string pipe = folder.PathOf("pipe.sim");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // Should the program wait on the pipe after all, a writer that comes and
    // goes at once ends the wait with an empty file, and the run fails the
    // test instead of hanging it.
    std::atomic<bool> bFinished = false;
    std::thread writer([&] {
        const auto start = std::chrono::steady_clock::now();
        // The loop ends when the main thread sets bFinished, or after 60 seconds, so the writer
        // thread can never outlive a hung run by much.
        while (!bFinished && std::chrono::steady_clock::now() < start + std::chrono::seconds(60)) {
            // For the first five seconds the writer never opens the pipe, so a program that
            // refuses the pipe straight away never sees a writer at all.
            if (std::chrono::steady_clock::now() > start + std::chrono::seconds(5)) {
                // On POSIX, a non-blocking open for writing fails when no reader has the FIFO
                // open. So this succeeds only while the program is blocked reading, and closing at
                // once hands it end of file.
                const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    const ProcessResult result = SIM.Run({"--params", pipe, "--steps", "1"});
    // Set only after the run returns, then joined, so the thread never outlives the pipe path it
    // captures.
    bFinished = true;
    writer.join();
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "zolvane-sim: --params takes a readable \".sim\" parameter file, not \"" + pipe +
                              "\": Cannot open \"" + pipe + "\": it is not a regular file.\n");
}

TEST(SimProgram, HelpPrintsTheUsageAndSucceeds)
{
    const ProcessResult result = SIM.Run({"--help"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out.rfind("Usage: zolvane-sim", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("--dump-every N"), std::string::npos);
}

TEST(SimProgram, AFailedWriteIsReportedAsFailure)
{
    ScratchFolder folder;
    // /dev/full fails every write with "No space left on device". Writing standard output there
    // must give exit status 1, not the bad-input status 2.
    const ProcessResult toFullStdout = SIM.RunWithStdoutTo({"--steps", "50"}, "/dev/full");
    EXPECT_EQ(toFullStdout.exitStatus, 1);
    EXPECT_EQ(toFullStdout.err, "zolvane-sim: cannot write to standard output: No space left on device\n");

    const ProcessResult toFullDump = SIM.Run({"--steps", "50", "--dump", "/dev/full"});
    EXPECT_EQ(toFullDump.exitStatus, 1);
    EXPECT_EQ(toFullDump.err.rfind("zolvane-sim: cannot write to \"/dev/full\": No space left on device", 0), 0u)
        << toFullDump.err;
    // Only one error line, even though many writes are attempted.
    EXPECT_EQ(std::count(toFullDump.err.begin(), toFullDump.err.end(), '\n'), 1) << toFullDump.err;

    // A long run stops at the first failed write rather than running on.
    const ProcessResult longRun =
        SIM.Run({"--steps", "2147483647", "--animals", "0", "--food", "0", "--dump", "/dev/full"});
    EXPECT_EQ(longRun.exitStatus, 1);
    EXPECT_NE(longRun.err.find("(the run stopped after step "), std::string::npos) << longRun.err;
}

} // namespace
