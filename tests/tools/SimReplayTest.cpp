// zolvane-sim --replay: a run recorded as the desktop program records it
// (seeding, steps, changes of the record, Starts after the last step) made
// again fingerprint for fingerprint, and the journals it must refuse.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLifeformList.h"
#include "Simulation.h"
#include "PopulationSeeding.h"
#include "TestedPrograms.h"
#include "RunRecorder.h"
#include "ScratchFolder.h"
#include "SimRandom.h"
#include "SimulationStep.h"
#include "StateFingerprint.h"

namespace {

// Formats the value as 16 lowercase hex digits, zero-padded, as the journal's end line writes a
// fingerprint. The buffer holds 16 digits plus the terminator; for example, 255 becomes
// 00000000000000ff.
std::string Hex(std::uint64_t value)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Splits on '\n' and drops any text after the last newline. "a\nb\n" gives {"a", "b"}, and an
// empty string gives no lines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1)
        lines.push_back(text.substr(begin, end - begin));
    return lines;
}

// A run driven as the window drives it, with the recorder told of everything.
class RecordedRun {
public:
    // Every RecordedRun starts from the same generator state, so two runs driven the same way
    // produce the same fingerprints.
    RecordedRun() { m_simulation.Random().SetState(31); }

    void Start(std::uint32_t animals, std::uint32_t food)
    {
        // Read before NoteStart changes the recorder's state. Only the Start that opens a run, or
        // the first one after a Reset, adds a step-0 line. A later Start adds no line; its effect
        // shows in the next step's counts.
        const bool newRun = !m_recorder.IsRunning();
        // The state is taken before Simulation::Start, so the recorder notes the generator state
        // that the Start began from.
        const std::uint32_t state = m_simulation.Random().State();
        m_simulation.Start(animals, food);
        m_recorder.NoteStart(state, m_simulation.Record(), animals, food, m_simulation.Count());
        // The peak includes the population right after a Start, which
        // AStartBeyondTheLimitStopsTheReplay relies on when it derives its limit.
        m_nPeak = std::max(m_nPeak, Population());
        if (newRun)
            m_expected.push_back("0," + Counts() + "," + Hex(m_simulation.Fingerprint()));
    }
    void Step(int count)
    {
        for (int i = 0; i < count; ++i) {
            m_recorder.NoteStep(*m_simulation.Step());
            m_nPeak = std::max(m_nPeak, Population());
            // The step number comes from the recorder's own count, so it keeps rising across the
            // Starts made in the middle of a run.
            m_expected.push_back(std::to_string(m_recorder.Steps()) + "," + Counts() + "," +
                                 Hex(m_simulation.Fingerprint()));
        }
    }
    // field is a pointer to a SimParameters member. The value is written into the live record
    // first, and the whole record is then given to the recorder along with the kind of change.
    void Change(RecordChange change, std::int32_t SimParameters::*field, std::int32_t value)
    {
        m_simulation.Record().*field = value;
        m_recorder.NoteRecord(change, m_simulation.Record());
    }
    void Reset()
    {
        m_simulation.Reset();
        m_recorder.NoteReset();
    }
    std::int32_t Population() const { return m_simulation.List().m_nCount; }
    std::int32_t Peak() const { return m_nPeak; }
    // The end line takes the current fingerprint, so Starts, changes and a Reset made after the
    // last step all affect it.
    std::string Journal() const { return m_recorder.JournalText(m_simulation.Fingerprint()); }
    std::string ExpectedCsv() const
    {
        std::string csv = "step,animals,food,hash\n";
        for (const std::string& line : m_expected)
            csv += line + "\n";
        return csv;
    }

private:
    // Reads the newest sample in the recorder's history, which is the one just noted by Start or
    // Step.
    std::string Counts() const
    {
        const PopulationHistory::Sample& sample = m_recorder.History().At(m_recorder.History().Size() - 1);
        return std::to_string(sample.animals) + "," + std::to_string(sample.food);
    }

    Simulation m_simulation;
    RunRecorder m_recorder;
    std::vector<std::string> m_expected;
    std::int32_t m_nPeak = 0;
};

// Makes 15 steps in all (6 + 5 + 4), with two Starts and two record changes along the way. After
// the last step it adds a Start, a File change and, if asked, a Reset.
void MakeRun(RecordedRun& run, bool endWithReset)
{
    run.Start(12, 40);
    run.Step(6);
    run.Change(RecordChange::Randomize, &SimParameters::bRandomize, 1);
    run.Change(RecordChange::Slider, &SimParameters::nFoodRaiseSpeed, 60);
    run.Step(5);
    run.Start(4, 9);
    run.Step(4);
    // What happens after the last step belongs to the end state too.
    run.Start(2, 2);
    run.Change(RecordChange::File, &SimParameters::nHungryLevel, 500);
    if (endWithReset)
        run.Reset();
}

// The parameter is endWithReset: the run is replayed either still running or after a Reset.
class SimReplay : public ::testing::TestWithParam<bool> {};

TEST_P(SimReplay, MakesTheRecordedRunAgain)
{
    ScratchFolder folder;
    RecordedRun run;
    MakeRun(run, GetParam());
    const std::string journal = run.Journal();
    const std::string path = folder.WriteFile("run.txt", std::vector<std::uint8_t>(journal.begin(), journal.end()));
    const ProcessResult result = SIM.Run({"--replay", path, "--hash", "--quiet"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, run.ExpectedCsv());
}

INSTANTIATE_TEST_SUITE_P(EndingRunningOrReset, SimReplay, ::testing::Bool());

// An edit that changes the run is found at the end line; the CSV is written
// all the same, so the two runs can be compared.
TEST(SimReplayCheck, AnEditedJournalEndsWithAnotherFingerprint)
{
    ScratchFolder folder;
    RecordedRun run;
    MakeRun(run, false);
    std::string journal = run.Journal();
    const std::size_t slider = journal.find("record 6 slider 60");
    ASSERT_NE(slider, std::string::npos) << journal;
    journal.replace(slider, 18, "record 6 slider 61");
    const std::string path = folder.WriteFile("edited.txt", std::vector<std::uint8_t>(journal.begin(), journal.end()));
    const ProcessResult result = SIM.Run({"--replay", path, "--quiet"});
    // Exit status 4 is reported when the replay ends with a fingerprint different from the
    // journal's end line.
    EXPECT_EQ(result.exitStatus, 4);
    EXPECT_NE(result.err.find("the journal's end line says"), std::string::npos) << result.err;
    // One header plus lines for steps 0 through 15 makes 17, so every step is still written
    // despite the mismatch.
    EXPECT_EQ(Lines(result.out).size(), 1u + 16u);
}

// A Start that would pass --max-population stops the replay there, as the
// limit stops a run.
TEST(SimReplayCheck, AStartBeyondTheLimitStopsTheReplay)
{
    ScratchFolder folder;
    RecordedRun run;
    run.Start(12, 40);
    run.Step(6);
    // The peak plus one is never passed during the first six steps. The assertion below shows that
    // adding 10 + 20 at the second Start would pass it.
    const std::int32_t limit = run.Peak() + 1;
    ASSERT_GT(run.Population() + 30, limit);
    run.Start(10, 20);
    run.Step(2);
    const std::string journal = run.Journal();
    const std::string path = folder.WriteFile("run.txt", std::vector<std::uint8_t>(journal.begin(), journal.end()));
    const ProcessResult result = SIM.Run({"--replay", path, "--quiet", "--max-population", std::to_string(limit)});
    EXPECT_EQ(result.exitStatus, 3) << result.err;
    // The last line is step 6's, so the replay stops at that Start and writes none of the two
    // steps after it.
    EXPECT_EQ(Lines(result.out).back().substr(0, 2), "6,");
}

struct RefusedReplay {
    const char* name;
    std::vector<std::string> args; // "JOURNAL" stands for the journal's path
    std::string journal;
    const char* message;
};

class SimReplayRefusal : public ::testing::TestWithParam<RefusedReplay> {};

TEST_P(SimReplayRefusal, IsBadInputWithNothingPrinted)
{
    ScratchFolder folder;
    const RefusedReplay& refused = GetParam();
    const std::string path =
        folder.WriteFile("run.txt", std::vector<std::uint8_t>(refused.journal.begin(), refused.journal.end()));
    std::vector<std::string> args;
    for (const std::string& arg : refused.args)
        args.push_back(arg == "JOURNAL" ? path : arg);
    const ProcessResult result = SIM.Run(args);
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(refused.message), std::string::npos) << result.err;
}

const std::string WHOLE = "zolvane-run 1\nrandom 1\nrecord 0 start 0 200 200 200 25 25 25 0\nstart 0 25 25\n"
                          "end 3 0000000000000000\n";

INSTANTIATE_TEST_SUITE_P(
    Replays, SimReplayRefusal,
    ::testing::Values(
        RefusedReplay{"seed", {"--replay", "JOURNAL", "--seed", "3"}, WHOLE, "--seed cannot be given with it"},
        RefusedReplay{"steps", {"--steps=5", "--replay", "JOURNAL"}, WHOLE, "--steps cannot be given with it"},
        RefusedReplay{"level", {"--replay", "JOURNAL", "--hungry-level", "5"}, WHOLE, "--hungry-level cannot"},
        RefusedReplay{"newer",
                      {"--replay", "JOURNAL"},
                      "zolvane-run 2\nrandom 1\n",
                      "line 1: the journal has format version 2, newer"},
        RefusedReplay{"cut_short",
                      {"--replay", "JOURNAL"},
                      WHOLE.substr(0, WHOLE.find("end")),
                      "line 5: the journal has no end line"},
        RefusedReplay{"missing_file", {"--replay", "/nonexistent/run.txt"}, WHOLE, "cannot read"}),
    [](const ::testing::TestParamInfo<RefusedReplay>& row) { return std::string(row.param.name); });

} // namespace
