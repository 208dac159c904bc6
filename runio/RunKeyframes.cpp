/*
 * Keeps encoded simulation states sorted by step and counts their bytes by string capacity. Keep
 * adds to that total, while ThinToBudget and DropAfter subtract exactly what they remove, so
 * m_nBytes matches the states held. NoteCost sets the cost-driven interval from measured times,
 * and ThinToBudget sets the budget-driven one. IsDue picks steps by the wider of the two. Restore
 * decodes the latest state at or before a step, then replays the journal up to that step.
 */
#include "RunKeyframes.h"

#include <algorithm>
#include <utility>

#include "JournalPlayer.h"
#include "RunJournal.h"
#include "Simulation.h"
#include "StateFile.h"

RunKeyframes::RunKeyframes(std::size_t nBudgetBytes) : m_nBudget(nBudgetBytes) {}

bool RunKeyframes::IsDue(std::int64_t nStep) const
{
    // Step 0 is never due, and the last test admits only steps beyond the newest state kept.
    return nStep > 0 && nStep % Interval() == 0 && (m_keyframes.empty() || m_keyframes.back().nStep < nStep);
}

void RunKeyframes::Keep(std::int64_t nStep, std::string state)
{
    // An empty string marks a state that could not be encoded; steps at or below 0 are not kept,
    // since Restore rebuilds from Reset and the journal's beginning when no state precedes the
    // step.
    if (state.empty() || nStep <= 0)
        return;
    // The binary search keeps m_keyframes sorted even for a step that arrives out of order, and a
    // step already held keeps its first state.
    const auto at = std::lower_bound(m_keyframes.begin(), m_keyframes.end(), nStep,
                                     [](const Keyframe& keyframe, std::int64_t n) { return keyframe.nStep < n; });
    if (at != m_keyframes.end() && at->nStep == nStep)
        return;
    // Capacity rather than size is what gets counted, so the string is first asked to release its
    // spare room.
    state.shrink_to_fit();
    if (state.capacity() > m_nBudget)
        return; // it would thin every other state away, and still not fit
    m_nBytes += state.capacity();
    m_keyframes.insert(at, Keyframe{nStep, std::move(state)});
    ThinToBudget();
}

// Halving keeps the states on multiples of the doubled interval, so the
// steps replayed to reach any step stay below the interval. Every state
// fits the budget by itself, so this ends.
void RunKeyframes::ThinToBudget()
{
    while (m_nBytes > m_nBudget) {
        // Example: with Interval 16 and states at 16, 32, 48 and 64, the budget interval becomes
        // 32 and the states at 16 and 48 go; a further pass takes it to 64. When the cost interval
        // is wider, the budget interval jumps straight past it.
        m_nBudgetInterval = 2 * Interval();
        std::erase_if(m_keyframes, [this](const Keyframe& keyframe) {
            if (keyframe.nStep % m_nBudgetInterval == 0)
                return false;
            m_nBytes -= keyframe.state.capacity();
            return true;
        });
    }
}

namespace {

// The narrowest interval at which encoding costs at most the share.
std::int64_t IntervalForShare(double dEncode, double dStep, double dShare)
{
    std::int64_t nInterval = RunKeyframes::FIRST_INTERVAL;
    // The interval doubles until encoding costs at most dShare of the time of nInterval steps,
    // capped at 1024. Example: with encode 4 ms, step 1 ms and share 0.02, n must reach 200, so
    // the result is 256.
    while (dEncode > dShare * dStep * static_cast<double>(nInterval) && nInterval < RunKeyframes::MAX_COST_INTERVAL)
        nInterval *= 2;
    return nInterval;
}

// The widest interval whose steps replay within the time.
std::int64_t IntervalForReplay(double dStep, double dReplayTime)
{
    // The interval grows while twice its width still replays within the time. Example: with a step
    // of 1 ms and 200 ms allowed, the result is 128, because 256 steps would take 256 ms.
    std::int64_t nInterval = RunKeyframes::FIRST_INTERVAL;
    while (2 * nInterval <= RunKeyframes::MAX_COST_INTERVAL &&
           dStep * static_cast<double>(2 * nInterval) <= dReplayTime)
        nInterval *= 2;
    return nInterval;
}

} // namespace

void RunKeyframes::NoteCost(std::chrono::nanoseconds encodeTime, std::chrono::nanoseconds stepTime)
{
    const auto dEncode = static_cast<double>(encodeTime.count());
    const auto dStep = static_cast<double>(stepTime.count());
    const auto dReplayTime = static_cast<double>(std::chrono::nanoseconds(MAX_REPLAY_TIME).count());
    // The replay bound narrows the 2% width, but never below the 10% width. Example: with encode 4
    // ms and step 1 ms, 2% gives 256, replay gives 128 and 10% gives 64, so the interval is
    // max(64, min(256, 128)) = 128.
    m_nCostInterval =
        std::max(IntervalForShare(dEncode, dStep, MAX_COST_SHARE_FOR_REPLAY),
                 std::min(IntervalForShare(dEncode, dStep, MAX_COST_SHARE), IntervalForReplay(dStep, dReplayTime)));
}

void RunKeyframes::DropAfter(std::int64_t nStep)
{
    // Each removed state's bytes come off m_nBytes inside the predicate, which keeps the total
    // exact; a step below 1 drops every state.
    std::erase_if(m_keyframes, [this, nStep](const Keyframe& keyframe) {
        if (keyframe.nStep <= nStep)
            return false;
        m_nBytes -= keyframe.state.capacity();
        return true;
    });
}

void RunKeyframes::Clear()
{
    m_keyframes.clear();
    m_keyframes.shrink_to_fit();
    m_nBytes = 0;
    m_nCostInterval = FIRST_INTERVAL;
    m_nBudgetInterval = FIRST_INTERVAL;
}

const RunKeyframes::Keyframe* RunKeyframes::AtOrBefore(std::int64_t nStep) const
{
    const auto after = std::upper_bound(m_keyframes.begin(), m_keyframes.end(), nStep,
                                        [](std::int64_t n, const Keyframe& keyframe) { return n < keyframe.nStep; });
    // upper_bound finds the first state past nStep; the one before it is the latest at or before
    // nStep, or there is none when every state is later or none is held.
    return after == m_keyframes.begin() ? nullptr : &*(after - 1);
}

std::string RunKeyframes::Restore(std::int64_t nStep, const RunJournal& journal, Simulation& simulation) const
{
    JournalPlayer player(journal, simulation);
    std::int64_t nReached = 0;
    // A state that fails to decode returns its message before any journal entry is played or any
    // step is taken.
    if (const Keyframe* pKeyframe = AtOrBefore(nStep)) {
        StateExtras extras;
        const StateRead read = StateFile::Decode(pKeyframe->state, simulation, extras);
        if (!read.Ok())
            return read.strError;
        player.GoOnAfter(pKeyframe->nStep);
        nReached = pKeyframe->nStep;
    } else {
        // With no state to start from, the run is rebuilt from Reset and the journal's beginning,
        // and the count starts at step 0.
        simulation.Reset();
        player.Begin();
    }
    // ApplyAfter for nReached comes before each Step, so reaching nStep takes nStep minus the
    // start step passes. A false from Step ends the loop with a message naming both steps, and the
    // simulation is left part way.
    for (; nReached < nStep; ++nReached) {
        player.ApplyAfter(nReached);
        if (!simulation.Step())
            return "the run stopped at step " + std::to_string(nReached) + ", before step " + std::to_string(nStep);
    }
    return {};
}
