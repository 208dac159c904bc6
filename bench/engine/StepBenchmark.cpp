// The time of one simulation step, literal and indexed, for populations of
// 1 % animals and 99 % food plants. Each run seeds its population once and
// times a fixed number of steps, over which the population keeps its size:
// the food neither grows nor splits (raise speed 0), no animal mates
// (reproduction level 1000, above every starting energy), and no animal,
// starting with 500 to 1000 energy, gets hungry or dies within them. Every
// animal still perceives its nearest food plant and nearest animal at every
// step.
//
// The first step of each run is not timed (see BM_Step).
//
// Reported per step (the benchmark's time) and per lifeform: "per_lifeform"
// is the CPU time divided by the lifeforms that took a turn; "lifeforms" is
// the population per step.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>

#include "CLifeformList.h"
#include "FastStep.h"
#include "PopulationSeeding.h"
#include "SimParameters.h"
#include "SimRandom.h"
#include "SimulationStep.h"

namespace {

constexpr std::uint32_t SEED_STATE = 20240601;

using StepFunction = void (*)(CLifeformList&);

class SteadyPopulation {
public:
    explicit SteadyPopulation(std::int64_t nLifeforms)
    {
        m_params.nReproductionLevel = 1000;
        SetSimRandomState(SEED_STATE);
        const auto nAnimals = static_cast<std::uint32_t>(nLifeforms / 100);
        SeedPopulation(m_list, &m_params, nAnimals, static_cast<std::uint32_t>(nLifeforms) - nAnimals);
    }
    SteadyPopulation(const SteadyPopulation&) = delete;
    SteadyPopulation& operator=(const SteadyPopulation&) = delete;
    ~SteadyPopulation() { ClearPopulation(m_list); }

    // Steps once; returns how many lifeforms took a turn.
    std::int64_t Step(StepFunction step)
    {
        const std::int64_t nTurns = m_list.m_nCount;
        step(m_list);
        return nTurns;
    }

private:
    SimParameters m_params;
    CLifeformList m_list;
};

void BM_Step(benchmark::State& state, StepFunction step)
{
    SteadyPopulation population(state.range(0));
    // One untimed step first: the indexed step's buffers grow to the
    // population's size on their first use and are reused from then on.
    population.Step(step);
    std::int64_t nTurns = 0;
    for (auto _ : state)
        nTurns += population.Step(step);
    state.counters["lifeforms"] =
        benchmark::Counter(static_cast<double>(nTurns), benchmark::Counter::kAvgIterations);
    state.counters["per_lifeform"] =
        benchmark::Counter(static_cast<double>(nTurns), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

struct Size {
    std::int64_t nLifeforms;
    std::int64_t nSteps;
};

void Register(const char* pszName, StepFunction step, std::initializer_list<Size> sizes)
{
    for (const Size& size : sizes)
        benchmark::RegisterBenchmark(pszName, BM_Step, step)
            ->Arg(size.nLifeforms)
            ->Iterations(size.nSteps)
            ->Unit(benchmark::kMillisecond);
}

// The literal step is quadratic: at 50,000 lifeforms one step takes seconds.
const bool g_bRegistered = [] {
    Register("Step/literal", &SimulateStep, {{1000, 100}, {10000, 3}, {50000, 1}});
    Register("Step/indexed", &SimulateStepFast, {{1000, 150}, {10000, 150}, {50000, 100}, {200000, 50}});
    return true;
}();

} // namespace
