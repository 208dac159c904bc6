// zolvane-sim --checkpoint and --resume: a run stopped and taken up again
// writes, from where it was taken up, the lines of the run that was never
// stopped; and the states and options it must refuse.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DumpLine.h"
#include "JournalPlayer.h"
#include "RunJournal.h"
#include "ScratchFolder.h"
#include "Simulation.h"
#include "StateFile.h"
#include "TestedPrograms.h"

namespace {

// The CSV lines of steps first to last, as a CSV of a whole run holds them.
std::vector<std::string> StepLines(const std::string& csv, std::size_t first, std::size_t last)
{
    const std::vector<std::string> lines = SplitLines(csv);
    if (lines.size() <= last + 1)
        return {};
    return {lines.begin() + 1 + first, lines.begin() + 2 + last};
}

std::vector<std::uint8_t> BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// A journal with Starts and changes on the way and after its last step.
const std::string JOURNAL = "zolvane-run 1\n"
                            "random 31\n"
                            "record 0 start 0 200 200 200 25 25 25 0\n"
                            "start 0 12 40\n"
                            "record 6 randomize 0 200 200 200 25 25 25 1\n"
                            "record 6 slider 0 200 200 200 60 25 25 1\n"
                            "start 6 3 5\n"
                            "start 11 4 9\n"
                            "start 15 2 2\n";

// The journal above closed with the fingerprint its run ends with.
std::string WholeJournal()
{
    const JournalParse parsed = RunJournal::Parse(JOURNAL + "end 15 0000000000000000\n");
    EXPECT_TRUE(parsed.Ok()) << parsed.strError;
    Simulation simulation;
    JournalPlayer player(parsed.journal, simulation);
    player.Begin();
    for (std::int64_t step = 0; step < 15; ++step) {
        player.ApplyAfter(step);
        simulation.Step();
    }
    player.ApplyAfter(15);
    char end[64];
    std::snprintf(end, sizeof end, "end 15 %016llx\n", static_cast<unsigned long long>(simulation.Fingerprint()));
    return JOURNAL + end;
}

struct StoppedRun {
    const char* name;
    std::vector<std::string> run;   // the whole run's options; the CSV holds steps 0 to 30
    std::vector<std::string> first; // the first part, with --checkpoint STATE added
    std::size_t stoppedAt;
};

class SimResume : public ::testing::TestWithParam<StoppedRun> {};

TEST_P(SimResume, GoesOnAsTheRunThatWasNeverStopped)
{
    ScratchFolder folder;
    const StoppedRun& stopped = GetParam();
    const std::string state = folder.PathOf("run.state");
    std::vector<std::string> whole = stopped.run;
    whole.insert(whole.end(), {"--steps", "30", "--hash", "--quiet"});
    std::vector<std::string> first = stopped.first;
    first.insert(first.end(), {"--checkpoint", state, "--quiet"});

    const ProcessResult uninterrupted = SIM.Run(whole);
    ASSERT_EQ(uninterrupted.exitStatus, 0) << uninterrupted.err;
    const ProcessResult firstPart = SIM.Run(first);
    ASSERT_EQ(firstPart.exitStatus, 0) << firstPart.err;
    const ProcessResult resumed =
        SIM.Run({"--resume", state, "--steps", std::to_string(30 - stopped.stoppedAt), "--hash", "--quiet"});
    ASSERT_EQ(resumed.exitStatus, 0) << resumed.err;

    std::vector<std::string> expected = {"step,animals,food,hash"};
    const std::vector<std::string> rest = StepLines(uninterrupted.out, stopped.stoppedAt, 30);
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(SplitLines(resumed.out), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Checkpoints, SimResume,
    ::testing::Values(
        StoppedRun{"after_the_last_step",
                   {"--animals", "30", "--food", "300", "--seed", "5", "--food-raise-speed", "60"},
                   {"--animals", "30", "--food", "300", "--seed", "5", "--food-raise-speed", "60", "--steps", "12"},
                   12},
        // Every 7th step: the last state written is step 14's, as after a
        // crash at step 20.
        StoppedRun{"every_nth_step",
                   {"--animals", "30", "--food", "300", "--seed", "5", "--randomize", "1"},
                   {"--animals", "30", "--food", "300", "--seed", "5", "--randomize", "1", "--steps", "14",
                    "--checkpoint-every", "7"},
                   14},
        StoppedRun{"of_another_engine",
                   {"--animals", "30", "--food", "300", "--seed", "9"},
                   {"--animals", "30", "--food", "300", "--seed", "9", "--steps", "17", "--engine", "reference"},
                   17}),
    [](const ::testing::TestParamInfo<StoppedRun>& row) { return std::string(row.param.name); });

// A state taken part-way through a replay goes on with the journal's entries
// to its end, and is checked against the journal's end line there.
TEST(SimResumeJournal, AStateInsideAJournalGoesOnWithItsEntries)
{
    ScratchFolder folder;
    const std::string text = WholeJournal();
    const std::string journalPath = folder.WriteFile("run.txt", BytesOf(text));
    const ProcessResult replay = SIM.Run({"--replay", journalPath, "--hash", "--quiet"});
    ASSERT_EQ(replay.exitStatus, 0) << replay.err;

    const JournalParse parsed = RunJournal::Parse(text);
    ASSERT_TRUE(parsed.Ok());
    Simulation simulation;
    JournalPlayer player(parsed.journal, simulation);
    player.Begin();
    StateExtras extras{{simulation.Count()}, text};
    for (std::int64_t step = 0; step < 8; ++step) {
        player.ApplyAfter(step);
        extras.history.push_back(*simulation.Step());
    }
    const std::string state = StateFile::Encode(simulation, extras);
    const std::string statePath = folder.WriteFile("at8.state", BytesOf(state));

    const ProcessResult resumed = SIM.Run({"--resume", statePath, "--hash", "--quiet"});
    ASSERT_EQ(resumed.exitStatus, 0) << resumed.err;
    std::vector<std::string> expected = {"step,animals,food,hash"};
    const std::vector<std::string> rest = StepLines(replay.out, 8, 15);
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(SplitLines(resumed.out), expected);
}

// A journal is made to its end, then goes on: the same as going on from the
// state a replay of it leaves.
TEST(SimResumeJournal, AJournalGoesOnFromItsEndAsItsFinalState)
{
    ScratchFolder folder;
    const std::string journalPath = folder.WriteFile("run.txt", BytesOf(WholeJournal()));
    const std::string state = folder.PathOf("end.state");
    const ProcessResult replay = SIM.Run({"--replay", journalPath, "--checkpoint", state, "--quiet"});
    ASSERT_EQ(replay.exitStatus, 0) << replay.err;

    const ProcessResult fromState = SIM.Run({"--resume", state, "--steps", "6", "--hash", "--quiet"});
    const ProcessResult fromJournal = SIM.Run({"--resume", journalPath, "--steps", "6", "--hash", "--quiet"});
    ASSERT_EQ(fromState.exitStatus, 0) << fromState.err;
    ASSERT_EQ(fromJournal.exitStatus, 0) << fromJournal.err;
    EXPECT_EQ(SplitLines(fromJournal.out).size(), 1u + 7u);
    EXPECT_EQ(fromJournal.out, fromState.out);
}

// The plot of a resumed run draws the whole run, so it needs the counts of
// the steps before the state.
TEST(SimResumePlot, NeedsTheCountsBeforeTheState)
{
    ScratchFolder folder;
    const std::string state = folder.PathOf("run.state");
    const ProcessResult first =
        SIM.Run({"--animals", "20", "--food", "100", "--steps", "5", "--checkpoint", state, "--quiet"});
    ASSERT_EQ(first.exitStatus, 0) << first.err;
    Simulation simulation;
    StateExtras extras;
    ASSERT_TRUE(StateFile::ReadFile(state, simulation, extras).Ok());
    EXPECT_EQ(extras.history.size(), 6u);
    const std::string bare = folder.WriteFile("bare.state", BytesOf(StateFile::Encode(simulation, StateExtras{})));

    const ProcessResult plotted = SIM.Run({"--resume", state, "--steps", "3", "--plot", folder.PathOf("a.png")});
    EXPECT_EQ(plotted.exitStatus, 0) << plotted.err;
    EXPECT_FALSE(ScratchFolder::ReadFile(folder.PathOf("a.png")).empty());
    const ProcessResult refused = SIM.Run({"--resume", bare, "--steps", "3", "--plot", folder.PathOf("b.png")});
    EXPECT_EQ(refused.exitStatus, 2);
    EXPECT_NE(refused.err.find("does not hold the counts of its steps"), std::string::npos) << refused.err;
}

// --continue: a run started again with the command it was started with goes
// on from its checkpoint, and its CSV is the whole run's.
TEST(SimContinue, AStartedAgainRunGoesOnFromItsCheckpoint)
{
    ScratchFolder folder;
    const std::string state = folder.PathOf("run.state");
    const std::vector<std::string> run = {"--animals", "30",        "--food",       "300", "--seed",
                                          "4",         "--quiet",   "--checkpoint", state, "--checkpoint-every",
                                          "10",        "--continue"};
    const auto withSteps = [&run](const char* steps, std::vector<std::string> more) {
        std::vector<std::string> args = run;
        args.insert(args.end(), {"--steps", steps});
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    const ProcessResult uninterrupted = SIM.Run({"--animals", "30", "--food", "300", "--seed", "4", "--steps", "40"});
    ASSERT_EQ(uninterrupted.exitStatus, 0);

    // As far as step 25, as if stopped there; no checkpoint yet, so from step 0.
    const ProcessResult first = SIM.Run(withSteps("25", {}));
    ASSERT_EQ(first.exitStatus, 0) << first.err;
    EXPECT_EQ(first.err, "");
    const ProcessResult again = SIM.Run(withSteps("40", {"--output", folder.PathOf("run.csv")}));
    ASSERT_EQ(again.exitStatus, 0) << again.err;
    EXPECT_EQ(again.err, "zolvane-sim: going on from step 25 of \"" + state + "\"\n");
    EXPECT_EQ(ScratchFolder::ReadFile(folder.PathOf("run.csv")), uninterrupted.out);
}

struct RefusedResume {
    const char* name;
    std::vector<std::string> args; // "STATE" stands for a good state's path, "DAMAGED" for a damaged copy
    const char* message;
};

class SimResumeRefusal : public ::testing::TestWithParam<RefusedResume> {};

TEST_P(SimResumeRefusal, IsBadInputWithNothingWritten)
{
    ScratchFolder folder;
    const std::string state = folder.PathOf("run.state");
    ASSERT_EQ(
        SIM.Run({"--animals", "20", "--food", "100", "--steps", "3", "--checkpoint", state, "--quiet"}).exitStatus, 0);
    std::string damaged = ScratchFolder::ReadFile(state);
    damaged[damaged.size() / 2] ^= 0x10;
    const std::string damagedPath = folder.WriteFile("damaged.state", BytesOf(damaged));
    std::vector<std::string> args;
    for (const std::string& arg : GetParam().args)
        args.push_back(arg == "STATE" ? state : arg == "DAMAGED" ? damagedPath : arg);
    args.insert(args.end(), {"--output", folder.PathOf("out.csv")});

    const ProcessResult result = SIM.Run(args);
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    EXPECT_TRUE(ScratchFolder::ReadFile(folder.PathOf("out.csv")).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Options, SimResumeRefusal,
    ::testing::Values(
        RefusedResume{"seed", {"--resume", "STATE", "--seed", "3"}, "--seed cannot be given with it"},
        RefusedResume{"level", {"--resume", "STATE", "--hungry-level", "5"}, "--hungry-level cannot be given"},
        RefusedResume{"replay", {"--replay", "STATE", "--resume", "STATE"}, "--resume cannot be given with it"},
        RefusedResume{"damaged", {"--resume", "DAMAGED"}, "--resume takes a state file or a run journal"},
        RefusedResume{"missing", {"--resume", "/nonexistent/run.state"}, "--resume takes a state file or a run"},
        RefusedResume{"every_alone", {"--steps", "4", "--checkpoint-every", "2"}, "--checkpoint-every needs"},
        RefusedResume{"checkpoint_folder", {"--steps", "4", "--checkpoint", "/tmp"}, "--checkpoint takes a file"},
        RefusedResume{"continue_another_run",
                      {"--animals", "5", "--steps", "4", "--checkpoint", "STATE", "--continue"},
                      "holds the state of another run"},
        RefusedResume{"continue_beyond",
                      {"--animals", "20", "--food", "100", "--steps", "2", "--checkpoint", "STATE", "--continue"},
                      "it holds step 3, beyond this run's last step 2"},
        RefusedResume{"continue_damaged", {"--steps", "4", "--checkpoint", "DAMAGED", "--continue"}, "damaged"},
        RefusedResume{"continue_hash",
                      {"--steps", "4", "--checkpoint", "STATE", "--continue", "--hash"},
                      "--hash cannot be given with it"},
        RefusedResume{"continue_alone", {"--steps", "4", "--continue"}, "--continue needs --checkpoint"}),
    [](const ::testing::TestParamInfo<RefusedResume>& row) { return std::string(row.param.name); });

} // namespace
