// The time to bring a run back to one of its steps, and the memory the
// states kept for it hold: a run of 20,000 food plants that neither dies
// out nor grows away (food raise speed 20, segmentation level 1742, noisy
// levels: animals die out or overrun the field under every setting tried)
// taken 10,000 steps as the window takes them, a state kept whenever the window
// would keep one (interval widened by the measured encoding cost, thinned
// to the default budget), then RunKeyframes::Restore to steps across the
// run: right at a kept state, the farthest from the state before it (the
// most steps replayed), and the last. The counters give the steps
// replayed, the states' memory, their number, the interval at the end and
// the population at the end, and the run's mean step and mean encoding of
// a state (wall time).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "JournalPlayer.h"
#include "RunJournal.h"
#include "RunKeyframes.h"
#include "Simulation.h"
#include "StateFile.h"

namespace {

constexpr std::int64_t RUN_STEPS = 10000;
constexpr std::uint32_t LIFEFORMS = 20000;

struct KeptRun {
    RunJournal journal;
    RunKeyframes keyframes;
    std::int32_t nFinalPopulation = 0;
    double dStepMs = 0;   // the mean step of the run
    double dEncodeMs = 0; // the mean encoding of a state kept

    KeptRun()
    {
        Simulation simulation;
        simulation.SetPopulationLimit(std::numeric_limits<std::int64_t>::max());
        SimParameters record;
        record.nFoodRaiseSpeed = 20;
        record.nSegmentationLevel = 1742;
        record.bRandomize = 1;
        journal.Begin(1, record, 0, LIFEFORMS);
        JournalPlayer player(journal, simulation);
        player.Begin();
        using Clock = std::chrono::steady_clock;
        Clock::duration stepsTime{};
        Clock::duration encodeTime{};
        std::int64_t nEncoded = 0;
        for (std::int64_t step = 0; step < RUN_STEPS; ++step) {
            const auto stepBegin = Clock::now();
            simulation.Step();
            const auto stepTime = Clock::now() - stepBegin;
            stepsTime += stepTime;
            if (!keyframes.IsDue(step + 1))
                continue;
            const auto encodeBegin = Clock::now();
            std::string state = StateFile::Encode(simulation, StateExtras{});
            keyframes.NoteCost(Clock::now() - encodeBegin, stepTime);
            encodeTime += Clock::now() - encodeBegin;
            ++nEncoded;
            keyframes.Keep(step + 1, std::move(state));
        }
        nFinalPopulation = simulation.List().m_nCount;
        using Ms = std::chrono::duration<double, std::milli>;
        dStepMs = Ms(stepsTime).count() / RUN_STEPS;
        dEncodeMs = nEncoded > 0 ? Ms(encodeTime).count() / static_cast<double>(nEncoded) : 0;
    }
};

const KeptRun& Run()
{
    static const std::unique_ptr<KeptRun> pRun = std::make_unique<KeptRun>();
    return *pRun;
}

// Arg 0: the kept state nearest the middle of the run; arg 1: the step
// farthest from the state before it (the most steps replayed: the interval
// varied with the costs measured as the run went); arg 2: the last step.
std::int64_t TargetStep(std::int64_t nWhich)
{
    const std::vector<RunKeyframes::Keyframe>& kept = Run().keyframes.Keyframes();
    std::int64_t nMiddle = 0;
    std::int64_t nFarthest = RUN_STEPS; // from the last state (or step 0) to the end
    std::int64_t nPrevious = 0;
    std::int64_t nLongest = -1;
    for (const RunKeyframes::Keyframe& keyframe : kept) {
        if (std::abs(keyframe.nStep - RUN_STEPS / 2) < std::abs(nMiddle - RUN_STEPS / 2))
            nMiddle = keyframe.nStep;
        if (keyframe.nStep - 1 - nPrevious > nLongest) {
            nLongest = keyframe.nStep - 1 - nPrevious;
            nFarthest = keyframe.nStep - 1;
        }
        nPrevious = keyframe.nStep;
    }
    if (RUN_STEPS - nPrevious > nLongest)
        nFarthest = RUN_STEPS;
    switch (nWhich) {
    case 0:
        return nMiddle;
    case 1:
        return nFarthest;
    default:
        return RUN_STEPS;
    }
}

std::int64_t StateBefore(std::int64_t nStep)
{
    std::int64_t nBefore = 0;
    for (const RunKeyframes::Keyframe& keyframe : Run().keyframes.Keyframes())
        if (keyframe.nStep <= nStep)
            nBefore = keyframe.nStep;
    return nBefore;
}

void BM_GoBack(benchmark::State& state)
{
    const KeptRun& run = Run();
    const std::int64_t nStep = TargetStep(state.range(0));
    for (auto _ : state) {
        Simulation simulation;
        simulation.SetPopulationLimit(std::numeric_limits<std::int64_t>::max());
        const std::string strError = run.keyframes.Restore(nStep, run.journal, simulation);
        if (!strError.empty())
            state.SkipWithError(strError.c_str());
        benchmark::DoNotOptimize(simulation.List().m_nCount);
    }
    state.counters["step"] = static_cast<double>(nStep);
    state.counters["replayed"] = static_cast<double>(nStep - StateBefore(nStep));
    state.counters["kept_MB"] = static_cast<double>(run.keyframes.Bytes()) / (1 << 20);
    state.counters["states"] = static_cast<double>(run.keyframes.Keyframes().size());
    state.counters["interval"] = static_cast<double>(run.keyframes.Interval());
    state.counters["population"] = run.nFinalPopulation;
    state.counters["step_ms"] = run.dStepMs;
    state.counters["encode_ms"] = run.dEncodeMs;
}

BENCHMARK(BM_GoBack)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
