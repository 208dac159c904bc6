#pragma once
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class RunJournal;
class Simulation;

// States of the window's run kept in memory every so many steps, so that the
// run can be brought back to the state after any of its steps: the nearest
// state at or before it, then the journal's entries played between the
// steps up to it. Step 0 needs none: the journal's opening entries make it.
//
// Kept within a memory budget whatever the run's length and population:
// when the states outgrow it, every other one goes and the interval
// doubles, so that the states always lie on multiples of the interval. The
// interval is also as wide as it must be for encoding a state to cost no
// more than a small share of the steps between two, so that a large
// population is not held up by its own states, but no wider than a replay
// quick enough to answer at once needs, as far as that share allows; that
// width follows the population both ways, the budget's only grows.
class RunKeyframes {
public:
    static constexpr std::size_t DEFAULT_BUDGET_BYTES = std::size_t{256} << 20;
    static constexpr std::int64_t FIRST_INTERVAL = 16;
    // Encoding a state costs at most this share of the steps between two
    // states, unless replaying that many steps would take longer than
    // MAX_REPLAY_TIME: then the interval narrows towards that time, as far
    // as encoding then costs at most MAX_COST_SHARE_FOR_REPLAY.
    static constexpr double MAX_COST_SHARE = 0.02;
    static constexpr double MAX_COST_SHARE_FOR_REPLAY = 0.10;
    static constexpr std::chrono::milliseconds MAX_REPLAY_TIME{200};
    // The cost never widens the interval beyond this: a population that
    // has died down steps in no time, and one seeded again later must
    // still be kept within this many steps.
    static constexpr std::int64_t MAX_COST_INTERVAL = 1024;

    struct Keyframe {
        std::int64_t nStep = 0;
        std::string state; // StateFile bytes, without extras
    };

    explicit RunKeyframes(std::size_t nBudgetBytes = DEFAULT_BUDGET_BYTES);

    // Always a power of two times FIRST_INTERVAL.
    std::int64_t Interval() const { return std::max(m_nCostInterval, m_nBudgetInterval); }
    std::size_t Budget() const { return m_nBudget; }
    // The memory the states hold.
    std::size_t Bytes() const { return m_nBytes; }
    const std::vector<Keyframe>& Keyframes() const { return m_keyframes; }

    // Whether the state after nStep steps is to be kept.
    bool IsDue(std::int64_t nStep) const;
    // Keeps the state after nStep steps, taken before what happened there;
    // an empty state (one that could not be encoded) or one larger than the
    // whole budget is not kept.
    void Keep(std::int64_t nStep, std::string state);
    // What the last state kept cost to encode, against the time of one step:
    // the interval from now on.
    void NoteCost(std::chrono::nanoseconds encodeTime, std::chrono::nanoseconds stepTime);
    // The run went back to nStep: the states after it belong to another branch.
    void DropAfter(std::int64_t nStep);
    // A new run: nothing kept, the interval back at its first.
    void Clear();

    // Brings the simulation to the state after nStep steps of the journal's
    // run, before what happened there: empty on success, otherwise why not
    // (the simulation is then as it was, or, for a fault past the state
    // read, part way).
    std::string Restore(std::int64_t nStep, const RunJournal& journal, Simulation& simulation) const;

private:
    const Keyframe* AtOrBefore(std::int64_t nStep) const;
    void ThinToBudget();

    std::size_t m_nBudget;
    std::int64_t m_nCostInterval = FIRST_INTERVAL;
    std::int64_t m_nBudgetInterval = FIRST_INTERVAL;
    std::size_t m_nBytes = 0;
    std::vector<Keyframe> m_keyframes; // by step
};
