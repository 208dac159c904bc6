/*
 * Runs the built zolvane-sweep and zolvane-sim programs in scratch folders and checks their files
 * against runs of EngineRun made in this process. ExpectedRun rebuilds the CSV zolvane-sim would
 * write, FilesIn reads a folder back for whole-folder comparison, and FileIdentity tells a
 * rewritten file from an untouched one. The cases cover threaded runs against commands listed for
 * GNU parallel, the summary, and resuming after removed or partial files. They also cover a run
 * continued from its checkpoint, the help text and bad arguments.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DumpLine.h"
#include "EngineRun.h"
#include "TestedPrograms.h"
#include "ScratchFolder.h"
#include "ShellWords.h"

namespace {

// Listed commands and the pipeline into parallel run through /bin/sh, so their quoting is tested
// as sh reads it.
const ProcessRun SHELL("/bin/sh");

using Strings = std::vector<std::string>;

// Every file of a folder by name, with its content.
std::map<std::string, std::string> FilesIn(const std::string& dir)
{
    // Only the folder's own entries are read, not subfolders. The map is ordered by name, so two
    // folders compare equal only with the same names and the same contents.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files[entry.path().filename().string()] = ScratchFolder::ReadFile(entry.path().string());
    return files;
}

std::string Joined(const Strings& args)
{
    // The sweep program comes first, and ShellWords::Join quotes every word so that sh -c splits
    // the line back into the same words.
    Strings words{ZOLVANE_SWEEP_PATH};
    words.insert(words.end(), args.begin(), args.end());
    return ShellWords::Join(words);
}

// args is taken by value, so the caller's list stays as it was.
Strings With(Strings args, const Strings& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The engine's run as zolvane-sim prints it, stopped where the limit is reached.
std::string ExpectedRun(const SimParameters& record, std::uint32_t seed, std::int64_t steps, std::int32_t limit)
{
    EngineRun run(record, seed, 25, 25);
    // The header and the step-0 line come before any step is taken.
    std::string csv = "step,animals,food\n" + run.CsvLine(0);
    // The loop stops once the population reaches limit, so a stopped run has fewer than steps + 2
    // lines. With 300 steps a whole run has 302: the header and steps 0 to 300.
    for (std::int64_t step = 1; step <= steps && run.Population() < limit; ++step) {
        run.Step();
        csv += run.CsvLine(step);
    }
    return csv;
}

// A grid of 2 x 2 x 5 runs, some of which reach the population limit.
const Strings GRID{"--food-raise-speed", "0,60", "--max-population", "90,100000", "--seeds", "1:5", "--steps", "300"};

class SweepProgram : public testing::Test {
protected:
    ProcessResult Sweep(const Strings& args) const { return SWEEP.Run(args); }

    ScratchFolder folder;
};

TEST_F(SweepProgram, ThreadsAndGnuParallelMakeTheSameFilesAsTheEngine)
{
    const std::string threaded = folder.PathOf("threaded");
    const ProcessResult byThreads = Sweep(With(GRID, {"--jobs", "2", "--out", threaded}));
    ASSERT_EQ(byThreads.exitStatus, 0) << byThreads.err;
    EXPECT_EQ(byThreads.out, "");
    EXPECT_EQ(byThreads.err, "");

    // A folder name that only survives correct quoting through parallel's shell.
    const std::string listed = folder.PathOf("by parallel 'quoted'");
    // With --list the sweep prints one command per run instead of running it. parallel runs them
    // two at a time, and --will-cite only silences its citation notice.
    const ProcessResult byParallel =
        SHELL.Run({"-c", Joined(With(GRID, {"--out", listed, "--list"})) + " | parallel --will-cite -j2"});
    EXPECT_EQ(byParallel.err.find("parallel:"), std::string::npos) << byParallel.err;
    // The runs already exist after parallel, so this sweep only adds summary.csv, which makes the
    // two folders comparable file for file.
    const ProcessResult summarised = Sweep(With(GRID, {"--out", listed}));
    ASSERT_EQ(summarised.exitStatus, 0) << summarised.err;

    const auto fromThreads = FilesIn(threaded);
    const auto fromParallel = FilesIn(listed);
    // 20 run CSVs plus summary.csv.
    ASSERT_EQ(fromThreads.size(), 21u);
    // EXPECT_TRUE on == rather than EXPECT_EQ keeps whole file contents out of the failure
    // message.
    EXPECT_TRUE(fromThreads == fromParallel);

    std::int32_t stoppedRuns = 0;
    for (const std::int32_t raiseSpeed : {0, 60}) {
        for (const std::int32_t limit : {90, 100000}) {
            for (std::uint32_t seed = 1; seed <= 5; ++seed) {
                const std::string name = "food-raise-speed=" + std::to_string(raiseSpeed) +
                                         "_max-population=" + std::to_string(limit) + "_seed=" + std::to_string(seed) +
                                         ".csv";
                SimParameters record;
                record.nFoodRaiseSpeed = raiseSpeed;
                const std::string expected = ExpectedRun(record, seed, 300, limit);
                ASSERT_TRUE(fromThreads.count(name)) << name;
                EXPECT_TRUE(fromThreads.at(name) == expected) << name;
                // A run with fewer than 302 lines reached the population limit before step 300.
                stoppedRuns += SplitLines(expected).size() < 302 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(stoppedRuns, 0) << "the grid is meant to reach the limit in some runs";
}

TEST_F(SweepProgram, TheSummaryHasOneLinePerRunInGridOrderWithItsFinalState)
{
    const std::string dir = folder.PathOf("runs");
    const ProcessResult result = Sweep(With(GRID, {"--out", dir}));
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const Strings lines = SplitLines(ScratchFolder::ReadFile(dir + "/summary.csv"));
    ASSERT_EQ(lines.size(), 21u);
    // rfind with position 0 returning 0 means the line starts with the text.
    EXPECT_EQ(lines[0].rfind("params,food_raise_speed,hungry_level,", 0), 0u);
    std::size_t line = 1;
    for (const std::int32_t raiseSpeed : {0, 60}) {
        for (const std::int32_t limit : {90, 100000}) {
            for (std::uint32_t seed = 1; seed <= 5; ++seed, ++line) {
                SimParameters record;
                record.nFoodRaiseSpeed = raiseSpeed;
                const Strings run = SplitLines(ExpectedRun(record, seed, 300, limit));
                const std::string last = run.back();
                const std::string finalStep = last.substr(0, last.find(','));
                // A run that reached the limit ends before step 300; the summary marks it with 1
                // in its last field, and with 0 otherwise.
                const bool stopped = finalStep != "300";
                // Each line starts with an empty params field, then the swept food-raise-speed,
                // the fields GRID does not change, the limit, the engine, the steps and the seed.
                // The last CSV line of the run follows.
                const std::string settings = "," + std::to_string(raiseSpeed) + ",200,200,200,0,25,25," +
                                             std::to_string(limit) + ",fast,300," + std::to_string(seed) + ",";
                EXPECT_EQ(lines[line].rfind(settings + last + ",", 0), 0u) << lines[line];
                EXPECT_EQ(lines[line].back(), stopped ? '1' : '0') << lines[line];
            }
        }
    }
}

// Identity of a file: a rewrite, even with the same bytes, changes it.
struct FileIdentity {
    // Both fields are compared, so the identity changes whether the file was replaced by a new one
    // or written again.
    ino_t inode = 0;
    timespec modified{};

    static FileIdentity Of(const std::string& path)
    {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return {info.st_ino, info.st_mtim};
    }
    bool operator==(const FileIdentity& other) const
    {
        return inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

TEST_F(SweepProgram, ResumingRunsOnlyWhatIsMissingAndRefusesAPartialFile)
{
    const std::string dir = folder.PathOf("runs");
    const Strings grid{"--hungry-level", "300", "--seeds", "1:3", "--steps", "200", "--out", dir};
    ASSERT_EQ(Sweep(grid).exitStatus, 0);
    const auto first = FilesIn(dir);
    const std::string kept = dir + "/hungry-level=300_seed=1.csv";
    const std::string removed = dir + "/hungry-level=300_seed=2.csv";
    const FileIdentity keptIdentity = FileIdentity::Of(kept);
    // The removed run is the only one missing, so the listing below has one command and the next
    // sweep makes only that run.
    std::filesystem::remove(removed);

    const ProcessResult listing = Sweep(With(grid, {"--list"}));
    ASSERT_EQ(listing.exitStatus, 0) << listing.err;
    const Strings commands = SplitLines(listing.out);
    ASSERT_EQ(commands.size(), 1u);
    // A run's command is zolvane-sim with the axis options, steps, seed, --quiet and its CSV path,
    // quoted for sh.
    EXPECT_EQ(commands[0], ShellWords::Join({ZOLVANE_SIM_PATH, "--hungry-level", "300", "--steps", "200", "--seed", "2",
                                             "--quiet", "--output", removed}));

    const ProcessResult resumed = Sweep(grid);
    ASSERT_EQ(resumed.exitStatus, 0) << resumed.err;
    EXPECT_TRUE(FileIdentity::Of(kept) == keptIdentity) << "a finished run was made again";
    // The remade run matches the first byte for byte, and summary.csv comes out the same.
    EXPECT_TRUE(FilesIn(dir) == first);

    // A file that is not a whole run stops the summary and is left as it is.
    const std::string planted = dir + "/hungry-level=300_seed=3.csv";
    std::filesystem::remove(planted);
    // marker does not start with the CSV header, so the sweep counts it as a partial run.
    folder.WriteFile("runs/hungry-level=300_seed=3.csv", {'m', 'a', 'r', 'k', 'e', 'r'});
    const FileIdentity summaryIdentity = FileIdentity::Of(dir + "/summary.csv");
    const ProcessResult refused = Sweep(grid);
    // A partial file fails with status 1, unlike bad arguments, which give status 2.
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.err, "zolvane-sweep: \"" + planted +
                               "\" is not a whole run: it does not start with the line \"step,animals,food\" "
                               "(remove it to have it run again)\n");
    EXPECT_EQ(ScratchFolder::ReadFile(planted), "marker");
    EXPECT_TRUE(FileIdentity::Of(dir + "/summary.csv") == summaryIdentity);
}

TEST_F(SweepProgram, ARunOfTheListRunsAloneThroughTheShell)
{
    const std::string dir = folder.PathOf("runs");
    const ProcessResult listing =
        Sweep({"--engine", "reference,fast", "--food-raise-speed", "25", "--steps", "120", "--out", dir, "--list"});
    ASSERT_EQ(listing.exitStatus, 0) << listing.err;
    const Strings commands = SplitLines(listing.out);
    ASSERT_EQ(commands.size(), 2u);
    // Listing makes the output folder but writes no file into it; each command then runs on its
    // own, without the sweep.
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "listing runs nothing";
    for (const std::string& command : commands) {
        const ProcessResult run = SHELL.Run({"-c", command});
        EXPECT_EQ(run.exitStatus, 0) << command << "\n" << run.err;
    }
    SimParameters record;
    record.nFoodRaiseSpeed = 25;
    const std::string expected = ExpectedRun(record, 1, 120, 1000000);
    EXPECT_TRUE(ScratchFolder::ReadFile(dir + "/food-raise-speed=25_engine=reference_seed=1.csv") == expected);
    // Both engines must give the same CSV as the engine run here.
    EXPECT_TRUE(ScratchFolder::ReadFile(dir + "/food-raise-speed=25_engine=fast_seed=1.csv") == expected);
}

// A run whose process was stopped part-way (a requeued batch job) left its
// checkpoint and no CSV: the sweep goes on from the checkpoint and the CSV
// is the run that was never stopped.
TEST_F(SweepProgram, ARunStoppedPartWayGoesOnFromItsCheckpoint)
{
    const std::string dir = folder.PathOf("runs");
    const Strings grid{"--food-raise-speed", "40", "--steps", "150", "--checkpoint-every", "50", "--out", dir};
    const ProcessResult listing = Sweep(With(grid, {"--list"}));
    ASSERT_EQ(listing.exitStatus, 0) << listing.err;
    const std::string csv = dir + "/food-raise-speed=40_seed=1.csv";
    const std::string state = dir + "/food-raise-speed=40_seed=1.state";
    // With --checkpoint-every, the command adds the run's .state file, its interval and
    // --continue, which lets a restarted command pick up from that file.
    EXPECT_EQ(SplitLines(listing.out),
              Strings{ShellWords::Join({ZOLVANE_SIM_PATH, "--food-raise-speed", "40", "--steps", "150", "--seed", "1",
                                        "--quiet", "--output", csv, "--checkpoint", state, "--checkpoint-every", "50",
                                        "--continue"})});
    // A checkpoint of another run is read, and refused, not overwritten.
    ASSERT_EQ(SIM.Run({"--steps", "10", "--quiet", "--checkpoint", state}).exitStatus, 0);
    // The state file now holds a checkpoint written by zolvane-sim with default settings and 10
    // steps, so it is not this run's state.
    const ProcessResult refused = Sweep(With(grid, {"--quiet"}));
    EXPECT_NE(refused.exitStatus, 0);
    EXPECT_NE(refused.err.find("holds the state of another run"), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(csv));
    std::filesystem::remove(state);

    // The first 100 steps of the same run, as far as its last checkpoint.
    const ProcessResult stopped = SIM.Run({"--food-raise-speed", "40", "--steps", "100", "--seed", "1", "--quiet",
                                           "--checkpoint", state, "--checkpoint-every", "50", "--continue"});
    // No --output was given, so only the checkpoint is left in the folder for the sweep to find.
    ASSERT_EQ(stopped.exitStatus, 0) << stopped.err;

    const ProcessResult resumed = Sweep(With(grid, {"--quiet"}));
    ASSERT_EQ(resumed.exitStatus, 0) << resumed.err;
    SimParameters record;
    record.nFoodRaiseSpeed = 40;
    // The continued run must equal one that went through all 150 steps without a stop.
    EXPECT_TRUE(ScratchFolder::ReadFile(csv) == ExpectedRun(record, 1, 150, 1000000));
}

TEST(SweepProgramHelp, PrintsTheUsage)
{
    const ProcessResult result = SWEEP.Run({"--help"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out.rfind("Usage: zolvane-sweep", 0), 0u);
    EXPECT_NE(result.out.find("--food-raise-speed LIST"), std::string::npos);
}

// Bad input: one line on standard error, status 2, and no folder made.
struct BadSweepCase {
    std::string name;
    Strings args;
    std::string named;
};

void PrintTo(const BadSweepCase& c, std::ostream* os) { *os << c.name; }

class SweepProgramBadInput : public testing::TestWithParam<BadSweepCase> {};

TEST_P(SweepProgramBadInput, ExitsWithStatusTwoAndMakesNothing)
{
    // A fresh folder per case; plain-file lets OutIsAFile ask for a folder under a file.
    ScratchFolder folder;
    folder.WriteFile("plain-file", {'x'});
    Strings args;
    for (const std::string& arg : GetParam().args)
        args.push_back(arg.starts_with("{dir}") ? folder.PathOf(arg.substr(5)) : arg);
    const ProcessResult result = SWEEP.Run(args);
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("zolvane-sweep: ", 0), 0u) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_NE(result.err.find(GetParam().named), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(folder.PathOf("out")));
}

// In TooManyValues, 0:100000 holds 100001 values, one over the cap of 100000. In TooManyRuns, 1000
// seeds times 201 food values gives 201000 runs, over the 100000 limit.
INSTANTIATE_TEST_SUITE_P(
    Arguments, SweepProgramBadInput,
    testing::Values(
        BadSweepCase{"NoOut", {"--seeds", "1:3"}, "--out DIR is missing"},
        BadSweepCase{"UnknownOption", {"--out", "{dir}out", "--bogus", "1"}, "unknown option \"--bogus\""},
        BadSweepCase{"BadRange", {"--out", "{dir}out", "--hungry-level", "400:200"}, "the range \"400:200\""},
        BadSweepCase{"ValueOutOfRange", {"--out", "{dir}out", "--food", "0,2000000"}, "not \"2000000\""},
        BadSweepCase{"JobsZero", {"--out", "{dir}out", "--jobs", "0"}, "--jobs takes"},
        BadSweepCase{"TooManyValues", {"--out", "{dir}out", "--seeds", "0:100000"}, "more than 100000 values"},
        BadSweepCase{"TooManyRuns",
                     {"--out", "{dir}out", "--seeds", "1:1000", "--food", "0:200"},
                     "the sweep would make 201000 runs; it may make at most 100000"},
        BadSweepCase{"MissingParameterFile",
                     {"--out", "{dir}out", "--params", "{dir}absent.sim"},
                     "--params takes a readable \".sim\" parameter file"},
        BadSweepCase{"OutIsAFile", {"--out", "{dir}plain-file/out"}, "--out takes a folder to write into"}),
    [](const testing::TestParamInfo<BadSweepCase>& tested) { return tested.param.name; });

} // namespace
