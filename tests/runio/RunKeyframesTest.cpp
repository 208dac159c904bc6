// The states kept to go back in a run: any step is made again exactly from
// the nearest state and the journal, the memory stays within its budget
// however long the run, and encoding stays a small share of the steps.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "JournalPlayer.h"
#include "RunJournal.h"
#include "RunKeyframes.h"
#include "Simulation.h"
#include "StateFile.h"

namespace {

SimParameters Record(std::int32_t nFoodRaiseSpeed, std::int32_t bRandomize)
{
    SimParameters record;
    record.nFoodRaiseSpeed = nFoodRaiseSpeed;
    record.bRandomize = bRandomize;
    return record;
}

// A run of 70 steps with a Start and record changes on the way, some of
// them at steps where a state is kept (16, 32, 48, 64), and the fingerprint
// after every step, taken before what happened there, as the window shows it.
struct PlayedRun {
    RunJournal journal;
    std::vector<std::uint64_t> fingerprints;
    RunKeyframes keyframes;

    static constexpr std::int64_t STEPS = 70;

    explicit PlayedRun(std::size_t nBudget) : keyframes(nBudget)
    {
        journal.Begin(2024, Record(30, 0), 12, 40);
        journal.AddRecord(16, RecordChange::Slider, Record(60, 0));
        journal.AddStart(20, 5, 15);
        journal.AddRecord(32, RecordChange::Randomize, Record(60, 1));
        journal.AddStart(32, 2, 2);
        journal.AddRecord(50, RecordChange::File, Record(10, 0));

        Simulation simulation;
        JournalPlayer player(journal, simulation);
        player.Begin();
        fingerprints.push_back(simulation.Fingerprint());
        for (std::int64_t step = 0; step < STEPS; ++step) {
            player.ApplyAfter(step);
            simulation.Step();
            fingerprints.push_back(simulation.Fingerprint());
            if (keyframes.IsDue(step + 1))
                keyframes.Keep(step + 1, StateFile::Encode(simulation, StateExtras{}));
        }
    }
};

TEST(RunKeyframes, RestoresTheStateAfterAnyStepBeforeWhatHappenedThere)
{
    // Ample room; room for none (every step replayed from the Start); and a
    // budget that thins the states while the run goes.
    Simulation probe;
    {
        // The player keeps a reference to the journal: the run must outlive it.
        const PlayedRun opening(0);
        JournalPlayer player(opening.journal, probe);
        player.Begin();
    }
    const std::size_t nOneState = StateFile::Encode(probe, StateExtras{}).size();
    for (const std::size_t nBudget : {std::size_t{64} << 20, std::size_t{0}, 3 * nOneState}) {
        PlayedRun run(nBudget);
        SCOPED_TRACE(testing::Message() << "budget " << nBudget << ", " << run.keyframes.Keyframes().size()
                                        << " states, interval " << run.keyframes.Interval());
        for (const std::int64_t step : {std::int64_t{0}, std::int64_t{16}, std::int64_t{20}, std::int64_t{32},
                                        std::int64_t{33}, std::int64_t{50}, std::int64_t{64}, PlayedRun::STEPS}) {
            Simulation simulation;
            ASSERT_EQ(run.keyframes.Restore(step, run.journal, simulation), "") << "step " << step;
            EXPECT_EQ(simulation.Fingerprint(), run.fingerprints[static_cast<std::size_t>(step)]) << "step " << step;
            EXPECT_EQ(simulation.Steps(), step);
        }
    }
}

// The restored run goes on as the original did: the entries from the step
// gone back to on are still played by the caller.
TEST(RunKeyframes, ARestoredRunStepsOnAsTheOriginal)
{
    PlayedRun run(std::size_t{64} << 20);
    Simulation simulation;
    ASSERT_EQ(run.keyframes.Restore(32, run.journal, simulation), "");
    JournalPlayer player(run.journal, simulation);
    player.GoOnAfter(32);
    for (std::int64_t step = 32; step < 40; ++step) {
        player.ApplyAfter(step);
        simulation.Step();
    }
    EXPECT_EQ(simulation.Fingerprint(), run.fingerprints[40]);
}

// States of a fixed size over a long run: after every state kept, the
// memory is within the budget, the states lie on every multiple of the
// interval, so that no step lies an interval or more beyond the nearest.
TEST(RunKeyframes, ThinsToItsBudgetWhateverTheRunsLength)
{
    constexpr std::size_t STATE_SIZE = 1000;
    constexpr std::size_t BUDGET = 10 * STATE_SIZE + STATE_SIZE / 2;
    RunKeyframes keyframes(BUDGET);
    std::int64_t nLastInterval = keyframes.Interval();
    for (std::int64_t step = 1; step <= 20000; ++step) {
        if (!keyframes.IsDue(step))
            continue;
        keyframes.Keep(step, std::string(STATE_SIZE, 's'));
        ASSERT_LE(keyframes.Bytes(), BUDGET) << "step " << step;
        std::size_t nBytes = 0;
        std::int64_t nExpected = keyframes.Interval(); // every multiple of it, none missing
        for (const RunKeyframes::Keyframe& keyframe : keyframes.Keyframes()) {
            ASSERT_EQ(keyframe.nStep, nExpected) << "step " << step;
            nExpected += keyframes.Interval();
            nBytes += keyframe.state.capacity();
        }
        ASSERT_EQ(nBytes, keyframes.Bytes());
        if (keyframes.Interval() > RunKeyframes::FIRST_INTERVAL) {
            ASSERT_GE(keyframes.Keyframes().size(), 5u) << "thinning halves, never empties";
        }
        ASSERT_LT(step - keyframes.Keyframes().back().nStep, keyframes.Interval()) << "step " << step;
        ASSERT_GE(keyframes.Interval(), nLastInterval);
        nLastInterval = keyframes.Interval();
    }
    EXPECT_GT(keyframes.Interval(), RunKeyframes::FIRST_INTERVAL * 64) << "20000 steps in about ten states";

    const std::size_t nBytesBefore = keyframes.Bytes();
    const std::int64_t nLastBefore = keyframes.Keyframes().back().nStep;
    keyframes.Keep(nLastBefore + keyframes.Interval(), std::string(BUDGET + 1, 'x'));
    EXPECT_EQ(keyframes.Keyframes().back().nStep, nLastBefore) << "a state larger than the budget is not kept";
    EXPECT_EQ(keyframes.Bytes(), nBytesBefore) << "nor does it thin the others";
}

// Going back drops the states of the branch left behind; a state that
// could not be encoded (empty) is not kept; Clear starts afresh.
TEST(RunKeyframes, DropsTheBranchLeftBehind)
{
    RunKeyframes keyframes;
    for (const std::int64_t step : {16, 32, 48, 64})
        keyframes.Keep(step, std::to_string(step));
    keyframes.Keep(80, std::string());
    keyframes.DropAfter(40);
    std::vector<std::int64_t> steps;
    for (const RunKeyframes::Keyframe& keyframe : keyframes.Keyframes())
        steps.push_back(keyframe.nStep);
    EXPECT_EQ(steps, (std::vector<std::int64_t>{16, 32}));
    EXPECT_EQ(keyframes.Bytes(), keyframes.Keyframes()[0].state.capacity() + keyframes.Keyframes()[1].state.capacity());
    EXPECT_TRUE(keyframes.IsDue(48)) << "the new branch keeps its own states";

    keyframes.Clear();
    EXPECT_TRUE(keyframes.Keyframes().empty());
    EXPECT_EQ(keyframes.Bytes(), 0u);
    EXPECT_EQ(keyframes.Interval(), RunKeyframes::FIRST_INTERVAL);
}

// The interval is the narrowest at which encoding a state costs at most 2 %
// of the steps between two, up to a cap, unless those steps would replay
// in more than 0.2 s: then it narrows towards that, as far as encoding then
// costs at most 10 %. It follows the costs both ways; thinning for the
// budget keeps it at least as wide as it made it.
TEST(RunKeyframes, SetsTheIntervalByWhatEncodingCosts)
{
    using std::chrono::microseconds;
    struct Case {
        microseconds encode;
        microseconds step;
        std::int64_t nInterval;
    };
    const std::int64_t first = RunKeyframes::FIRST_INTERVAL;
    // At the first interval of 16 steps, 2 % is 0.32 of a step.
    const Case cases[] = {
        {microseconds(320), microseconds(1000), first},
        {microseconds(321), microseconds(1000), 2 * first},
        {microseconds(2000), microseconds(100000), first},
        {microseconds(2000), microseconds(3000), 4 * first},
        {microseconds(5), microseconds(0), RunKeyframes::MAX_COST_INTERVAL},
        // 20,000 food plants: 2 % would ask for 1,024 steps, 0.2 s of replay
        // allows 256, at which encoding costs 6 %.
        {microseconds(7500), microseconds(480), 256},
        // A million lifeforms: 2 % would ask for 512 steps (15 s of replay),
        // 10 % allows 128 (3.8 s).
        {microseconds(270000), microseconds(30000), 128},
    };
    RunKeyframes keyframes;
    for (const Case& row : cases) {
        keyframes.NoteCost(row.encode, row.step);
        EXPECT_EQ(keyframes.Interval(), row.nInterval) << row.encode.count() << " us against " << row.step.count();
    }

    RunKeyframes thinned(2500);
    for (const std::int64_t step : {16, 32, 48})
        thinned.Keep(step, std::string(1000, 's'));
    ASSERT_EQ(thinned.Interval(), 2 * first);
    thinned.NoteCost(microseconds(1), microseconds(1000));
    EXPECT_EQ(thinned.Interval(), 2 * first) << "cheap states do not undo the budget's thinning";
}

} // namespace
