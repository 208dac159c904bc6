// The run journal's text form, the refusal of journals that are not whole,
// and the player that applies a journal between steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CLifeformList.h"
#include "OwnedList.h"
#include "Simulation.h"
#include "JournalPlayer.h"
#include "PopulationSeeding.h"
#include "RunJournal.h"
#include "SimRandom.h"
#include "SimulationStep.h"
#include "StateFingerprint.h"

namespace {

// A default record with food raise speed, hungry level and randomize set; in journal text these
// are fields 1, 2 and 8 of a record line.
SimParameters Levels(std::int32_t food, std::int32_t hungry, std::int32_t randomize)
{
    SimParameters record;
    record.nFoodRaiseSpeed = food;
    record.nHungryLevel = hungry;
    record.bRandomize = randomize;
    return record;
}

// A journal with every kind of entry, extreme values included.
RunJournal FullJournal()
{
    RunJournal journal;
    // Both int limits in the first record check that the text form keeps full 32-bit signed
    // values.
    SimParameters first = Levels(-2147483647 - 1, 2147483647, 0);
    // Begin takes the random state, the first record, and the animal and food counts of the first
    // Start, and yields both the "record 0 start" line and the "start 0" line.
    journal.Begin(4294967295u, first, 1000000, 0);
    journal.AddRecord(3, RecordChange::Slider, Levels(40, 200, 0));
    journal.AddRecord(3, RecordChange::Refresh, Levels(40, 200, 0)); // unchanged: not kept
    journal.AddRecord(7, RecordChange::Randomize, Levels(40, 200, 1));
    journal.AddStart(7, 0, 12);
    journal.AddRecord(9, RecordChange::File, Levels(5, 300, 2));
    journal.AddReset(11);
    // The end step and fingerprint are set by hand; ToText writes them as the end line, with the
    // fingerprint as 16 lowercase hex digits.
    journal.nEndSteps = 11;
    journal.nEndFingerprint = 0x0123456789abcdefULL;
    return journal;
}

// A minimal well-formed journal of seven lines: header, random state, first record, first Start, a
// slider change at step 4, a Start at step 6, and the end line at step 9. The refusal cases edit
// it and expect the number of the edited line.
const std::string VALID = "zolvane-run 1\n"
                          "random 7\n"
                          "record 0 start 0 200 200 200 25 25 25 0\n"
                          "start 0 25 25\n"
                          "record 4 slider 10 200 200 200 25 25 25 0\n"
                          "start 6 3 4\n"
                          "end 9 00000000000000ff\n";

} // namespace

TEST(RunJournalTest, TextReadsBackToTheSameJournal)
{
    // Seven entries: the two from Begin, the slider, the randomize, the Start at 7, the file
    // record and the reset, because the Refresh record equal to the slider record is dropped.
    const RunJournal journal = FullJournal();
    ASSERT_EQ(journal.events.size(), 7u) << "a record equal to the last one adds nothing";
    const std::string text = journal.ToText();
    EXPECT_EQ(text, "zolvane-run 1\n"
                    "random 4294967295\n"
                    "record 0 start -2147483648 2147483647 200 200 25 25 25 0\n"
                    "start 0 1000000 0\n"
                    "record 3 slider 40 200 200 200 25 25 25 0\n"
                    "record 7 randomize 40 200 200 200 25 25 25 1\n"
                    "start 7 0 12\n"
                    "record 9 file 5 300 200 200 25 25 25 2\n"
                    "reset 11\n"
                    "end 11 0123456789abcdef\n");
    const JournalParse parsed = RunJournal::Parse(text);
    ASSERT_TRUE(parsed.Ok()) << parsed.nLine << ": " << parsed.strError;
    // The parsed journal must equal the built one, so the text form loses or alters no field.
    EXPECT_EQ(parsed.journal, journal);
    EXPECT_TRUE(parsed.journal.HasEnded());
}

// Going back keeps what made the state after the step (the opening entries
// always, and branch points at that very step) and drops everything from
// there on, so that the journal ends where the new branch begins.
TEST(RunJournalTest, GoingBackKeepsWhatMadeTheStateAfterThatStep)
{
    struct Case {
        std::int64_t nStep;
        const char* kept; // the lines after the first Start, the back line included
    };
    // GoBack(step, from) keeps the opening two entries and every entry before step, and drops the
    // rest. Going back to 4 drops the slider at 4, going back to 5 keeps it, and going back to 9
    // keeps the Start at 6 as well; the from step, 9, is written on the back line.
    const Case cases[] = {
        {0, "back 0 9\n"},
        {3, "back 3 9\n"},
        {4, "back 4 9\n"},
        {5, "record 4 slider 10 200 200 200 25 25 25 0\nback 5 9\n"},
        {6, "record 4 slider 10 200 200 200 25 25 25 0\nback 6 9\n"},
        {9, "record 4 slider 10 200 200 200 25 25 25 0\nstart 6 3 4\nback 9 9\n"},
    };
    const std::string opening = "zolvane-run 1\nrandom 7\nrecord 0 start 0 200 200 200 25 25 25 0\nstart 0 25 25\n";
    for (const Case& row : cases) {
        RunJournal journal = RunJournal::Parse(VALID).journal;
        journal.GoBack(row.nStep, 9);
        // The end line is set by hand so the text is a whole journal that Parse accepts.
        journal.nEndSteps = row.nStep;
        journal.nEndFingerprint = 0xff;
        const std::string text = journal.ToText();
        EXPECT_EQ(text, opening + row.kept + "end " + std::to_string(row.nStep) + " 00000000000000ff\n")
            << "back to " << row.nStep;
        const JournalParse parsed = RunJournal::Parse(text);
        ASSERT_TRUE(parsed.Ok()) << parsed.nLine << ": " << parsed.strError;
        EXPECT_EQ(parsed.journal, journal);
    }

    // Going back to a branch point again keeps the earlier branch's line.
    RunJournal twice = RunJournal::Parse(VALID).journal;
    // The events are now the opening two, the slider at 4, and back 6 9; the Start at 6 is gone.
    twice.GoBack(6, 9);
    twice.AddRecord(6, RecordChange::Slider, Levels(70, 200, 0));
    // Going back to 6 again drops the record added at 6 but keeps back 6 9, a branch point at the
    // target step, then adds back 6 8, for five events in all.
    twice.GoBack(6, 8);
    ASSERT_EQ(twice.events.size(), 5u);
    EXPECT_EQ(twice.events[3].kind, JournalEvent::Kind::Back);
    EXPECT_EQ(twice.events[3].nFromStep, 9);
    EXPECT_EQ(twice.events[4].nFromStep, 8);
}

// A refused journal text, the 1-based line the refusal must name, and a phrase its message must
// contain.
struct BrokenJournal {
    const char* name;
    std::string text;
    int nLine;
    const char* reason; // a part of the sentence
};

class RunJournalRefusal : public ::testing::TestWithParam<BrokenJournal> {};

TEST_P(RunJournalRefusal, NamesTheLineAndTheReason)
{
    const BrokenJournal& broken = GetParam();
    const JournalParse parsed = RunJournal::Parse(broken.text);
    EXPECT_FALSE(parsed.Ok());
    EXPECT_EQ(parsed.nLine, broken.nLine);
    // Only a phrase is matched, so the rest of the message wording is free to differ.
    EXPECT_NE(parsed.strError.find(broken.reason), std::string::npos) << parsed.strError;
}

// Replaces only the first occurrence of from, so each row edits one spot in VALID.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    return text.replace(text.find(from), from.size(), to);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Journals, RunJournalRefusal, ::testing::Values(
    BrokenJournal{"empty", "", 1, "empty"},
    BrokenJournal{"not_a_journal", "step,animals,food\n0,25,25\n", 1, "not a run journal"},
    BrokenJournal{"version_zero", Replace(VALID, "run 1", "run 0"), 1, "not a run journal"},
    BrokenJournal{"newer_format", Replace(VALID, "run 1", "run 2"), 1, "format version 2, newer"},
    BrokenJournal{"newer_format_cut_short", "zolvane-run 3", 1, "format version 3, newer"},
    BrokenJournal{"cut_after_a_line", VALID.substr(0, VALID.find("end")), 7, "no end line"},
    BrokenJournal{"cut_inside_a_line", VALID.substr(0, VALID.size() - 5), 7, "cut short"},
    BrokenJournal{"no_final_newline", VALID.substr(0, VALID.size() - 1), 7, "cut short"},
    BrokenJournal{"windows_line_ends", Replace(VALID, "run 1\n", "run 1\r\n"), 1, "not a run journal"},
    BrokenJournal{"random_too_large", Replace(VALID, "random 7", "random 4294967296"), 2, "random state"},
    BrokenJournal{"random_missing", Replace(VALID, "random 7\n", ""), 2, "random STATE"},
    BrokenJournal{"first_entry_not_the_record", Replace(VALID, "record 0 start 0 200 200 200 25 25 25 0\n", ""), 3,
                  "record at the first Start"},
    BrokenJournal{"first_record_after_steps", Replace(VALID, "record 0 start", "record 2 start"), 3,
                  "first record"},
    BrokenJournal{"first_start_missing", Replace(VALID, "start 0 25 25\n", ""), 4, "first Start"},
    BrokenJournal{"seven_fields", Replace(VALID, "slider 10 200 200 200 25 25 25 0", "slider 10 200 200 200 25 25 25"),
                  5, "eight fields"},
    BrokenJournal{"field_overflows", Replace(VALID, "slider 10", "slider 2147483648"), 5, "field 1"},
    BrokenJournal{"field_with_plus", Replace(VALID, "slider 10", "slider +10"), 5, "field 1"},
    BrokenJournal{"unknown_cause", Replace(VALID, "slider", "keyboard"), 5, "unknown cause \"keyboard\""},
    BrokenJournal{"start_as_a_later_cause", Replace(VALID, "record 4 slider", "record 4 start"), 5, "first record only"},
    BrokenJournal{"two_spaces", Replace(VALID, "start 6 3", "start 6  3"), 6, "separated by one space"},
    BrokenJournal{"start_too_large", Replace(VALID, "start 6 3 4", "start 6 3 1000001"), 6, "1000001"},
    BrokenJournal{"step_goes_back", Replace(VALID, "start 6", "start 3"), 6, "comes before step 4"},
    BrokenJournal{"unknown_entry", Replace(VALID, "start 6 3 4", "pause 6"), 6, "unknown entry \"pause\""},
    BrokenJournal{"empty_line", Replace(VALID, "start 6 3 4\n", "\n"), 6, "unknown entry \"\""},
    BrokenJournal{"entry_after_reset", Replace(VALID, "start 6 3 4", "reset 5\nstart 6 3 4"), 7,
                  "nothing but the end line may follow a reset"},
    BrokenJournal{"steps_after_reset", Replace(VALID, "start 6 3 4", "reset 6"), 7, "no step is taken after a reset"},
    BrokenJournal{"end_before_last_entry", Replace(VALID, "end 9", "end 5"), 7, "fewer than the 6"},
    BrokenJournal{"fingerprint_upper_case", Replace(VALID, "00ff", "00FF"), 7, "16 lowercase hexadecimal"},
    BrokenJournal{"fingerprint_short", Replace(VALID, "00000000000000ff", "0ff"), 7, "16 lowercase hexadecimal"},
    BrokenJournal{"line_after_end", VALID + "start 9 1 1\n", 8, "nothing may follow the end line"},
    BrokenJournal{"back_from_an_earlier_step", Replace(VALID, "start 6 3 4", "back 6 5"), 6, "comes before step 6"},
    BrokenJournal{"back_without_its_origin", Replace(VALID, "start 6 3 4", "back 6"), 6, "\"back STEP FROM\""},
    BrokenJournal{"back_before_an_entry", Replace(VALID, "start 6 3 4", "back 3 9"), 6, "comes before step 4"},
    BrokenJournal{"back_after_reset", Replace(VALID, "start 6 3 4", "reset 6\nback 6 6"), 7,
                  "nothing but the end line"}),
    [](const ::testing::TestParamInfo<BrokenJournal>& row) { return std::string(row.param.name); });
// clang-format on

class JournalPlayerTest : public ::testing::Test {
protected:
    // The run driven by a JournalPlayer.
    Simulation m_played;
    // The same run rebuilt directly with SeedPopulation and SimulateStep, without the player.
    OwnedList m_byHand;
};

// Each entry takes effect after the steps it names and before the next
// step: the same run made by hand agrees at every step.
TEST_F(JournalPlayerTest, AppliesEachEntryBetweenTheStepsItNames)
{
    RunJournal journal;
    journal.Begin(12345, Levels(60, 400, 0), 6, 20);
    journal.AddRecord(2, RecordChange::Randomize, Levels(60, 400, 1));
    journal.AddStart(4, 3, 5);
    journal.AddRecord(4, RecordChange::Slider, Levels(10, 100, 1));
    const std::int64_t steps = 7;

    // Begin sets up the run, and ApplyAfter(step) applies the entries at that step. Because it is
    // called before each Step, an entry at step 2 takes effect between the second and the third
    // step.
    JournalPlayer player(journal, m_played);
    player.Begin();
    std::vector<std::uint64_t> played{m_played.Fingerprint()};
    for (std::int64_t step = 0; step < steps; ++step) {
        ASSERT_TRUE(player.ApplyAfter(step));
        m_played.Step();
        played.push_back(m_played.Fingerprint());
    }

    // The same random state, first record and counts as the journal's Begin, so the first
    // fingerprints agree.
    SimParameters record = Levels(60, 400, 0);
    m_byHand.Random().SetState(12345);
    // Seeded lifeforms keep the address of record, so each later assignment to record changes the
    // parameters they read, as a record entry does through the player.
    SeedPopulation(m_byHand, &record, 6, 20);
    std::vector<std::uint64_t> byHand{StateFingerprint(m_byHand)};
    for (std::int64_t step = 0; step < steps; ++step) {
        if (step == 2)
            record = Levels(60, 400, 1);
        // The Start comes before the slider record, the order in which they were added to the
        // journal.
        if (step == 4) {
            SeedPopulation(m_byHand, &record, 3, 5);
            record = Levels(10, 100, 1);
        }
        SimulateStep(m_byHand);
        byHand.push_back(StateFingerprint(m_byHand));
    }
    // The fingerprints after every step, with index 0 taken before any step, must all match.
    EXPECT_EQ(played, byHand);
    // The player's current record ends as the last record entry.
    EXPECT_EQ(m_played.Record(), record);
}

// A run that went back and branched replays as the branch: up to the branch
// point it is the first run, and the first run's entries from the branch
// point on (here a Start and a record at the very step) play no part.
TEST_F(JournalPlayerTest, APlayedBranchFollowsTheFirstRunUpToItsBranchPoint)
{
    RunJournal first;
    first.Begin(777, Levels(60, 400, 0), 8, 30);
    first.AddRecord(2, RecordChange::Slider, Levels(20, 300, 0));
    // The Start and the randomize record at step 5 are the entries the branch drops.
    first.AddStart(5, 4, 4);
    first.AddRecord(5, RecordChange::Randomize, Levels(20, 300, 1));
    const auto play = [](const RunJournal& journal, std::int64_t steps) {
        Simulation simulation;
        JournalPlayer player(journal, simulation);
        player.Begin();
        std::vector<std::uint64_t> fingerprints{simulation.Fingerprint()};
        for (std::int64_t step = 0; step < steps; ++step) {
            EXPECT_TRUE(player.ApplyAfter(step));
            simulation.Step();
            fingerprints.push_back(simulation.Fingerprint());
        }
        return fingerprints;
    };
    const std::vector<std::uint64_t> firstRun = play(first, 8);

    RunJournal branch = first;
    // GoBack(5, 8) drops both entries at step 5, and the branch then adds its own slider change at
    // step 6.
    branch.GoBack(5, 8);
    branch.AddRecord(6, RecordChange::Slider, Levels(90, 300, 0));
    const std::vector<std::uint64_t> branchRun = play(branch, 8);
    const auto upTo = [](const std::vector<std::uint64_t>& run, std::size_t step) {
        // Index i is the fingerprint after i steps, so the first step + 1 entries cover the state
        // before any step through the state after step steps.
        return std::vector<std::uint64_t>(run.begin(), run.begin() + static_cast<std::ptrdiff_t>(step) + 1);
    };
    // States up to step 5 agree, because the dropped entries would only have applied after
    // fingerprint 5 was taken.
    EXPECT_EQ(upTo(branchRun, 5), upTo(firstRun, 5));
    // Under the rule above, the branch's own record at step 6 affects fingerprints from index 7
    // on, so the difference at index 6 comes from the missing Start.
    EXPECT_NE(branchRun[6], firstRun[6]) << "the Start after step 5 belongs to the first run only";
}

// A Start beyond the limit is not made, so a doctored journal cannot seed
// more than the limit allows; a reset empties the population.
TEST_F(JournalPlayerTest, RefusesAStartAboveTheLimitAndClearsOnReset)
{
    RunJournal journal;
    // Begin seeds 2 animals and 3 food, five lifeforms in all.
    journal.Begin(1, SimParameters{}, 2, 3);
    journal.AddStart(0, 4, 4);
    journal.AddReset(1);
    // A limit of 12 is below the 5 + 8 = 13 the Start at step 0 would reach, so that Start is
    // refused and nothing is seeded.
    m_played.SetPopulationLimit(12);
    JournalPlayer player(journal, m_played);
    player.Begin();
    ASSERT_EQ(m_played.List().m_nCount, 5);
    EXPECT_FALSE(player.ApplyAfter(0));
    EXPECT_EQ(m_played.List().m_nCount, 5);

    m_played.Reset();
    // With a limit of 13 the same Start fits exactly.
    m_played.SetPopulationLimit(13);
    // A new player on the reset simulation replays the journal from its Begin.
    JournalPlayer again(journal, m_played);
    again.Begin();
    EXPECT_TRUE(again.ApplyAfter(0));
    EXPECT_EQ(m_played.List().m_nCount, 5 + 8) << "the limit holds the population itself";
    EXPECT_TRUE(again.ApplyAfter(1));
    // The reset entry at step 1 empties the list.
    EXPECT_EQ(m_played.List().m_nCount, 0);
}
