// The time of one simulation step, literal and indexed, for populations of
// 1 % animals and 99 % food plants. The population keeps its size: the food
// neither grows nor splits (raise speed 0), no animal mates (reproduction
// level 1000, above every starting energy), and an animal starting with 500
// to 1000 energy does not get hungry within STEPS_PER_SEED steps, after which
// the population is seeded afresh outside the timing. Every animal still
// perceives its nearest food plant and nearest animal at every step.
//
// Reported per step (the benchmark's time) and per lifeform: "per_lifeform"
// is the time divided by the lifeforms that took a turn.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "CLifeformList.h"
#include "FastStep.h"
#include "PopulationSeeding.h"
#include "SimParameters.h"
#include "SimRandom.h"
#include "SimulationStep.h"

namespace {

constexpr std::int64_t STEPS_PER_SEED = 100;
constexpr std::uint32_t SEED_STATE = 20240601;

using StepFunction = void (*)(CLifeformList&);

class SteadyPopulation {
public:
    explicit SteadyPopulation(std::int64_t nLifeforms) : m_nLifeforms(nLifeforms)
    {
        m_params.nReproductionLevel = 1000;
        Seed();
    }
    SteadyPopulation(const SteadyPopulation&) = delete;
    SteadyPopulation& operator=(const SteadyPopulation&) = delete;
    ~SteadyPopulation() { ClearPopulation(m_list); }

    void Seed()
    {
        ClearPopulation(m_list);
        SetSimRandomState(SEED_STATE);
        const auto nAnimals = static_cast<std::uint32_t>(m_nLifeforms / 100);
        SeedPopulation(m_list, &m_params, nAnimals, static_cast<std::uint32_t>(m_nLifeforms) - nAnimals);
        m_nStepsSinceSeed = 0;
    }

    bool NeedsSeed() const { return m_nStepsSinceSeed >= STEPS_PER_SEED; }

    // Steps once; returns how many lifeforms took a turn.
    std::int64_t Step(StepFunction step)
    {
        const std::int64_t nTurns = m_list.m_nCount;
        step(m_list);
        ++m_nStepsSinceSeed;
        return nTurns;
    }

private:
    std::int64_t m_nLifeforms;
    SimParameters m_params;
    CLifeformList m_list;
    std::int64_t m_nStepsSinceSeed = 0;
};

void BM_Step(benchmark::State& state, StepFunction step)
{
    SteadyPopulation population(state.range(0));
    std::int64_t nTurns = 0;
    for (auto _ : state) {
        if (population.NeedsSeed()) {
            state.PauseTiming();
            population.Seed();
            state.ResumeTiming();
        }
        nTurns += population.Step(step);
    }
    state.counters["lifeforms"] =
        benchmark::Counter(static_cast<double>(nTurns), benchmark::Counter::kAvgIterations);
    state.counters["per_lifeform"] =
        benchmark::Counter(static_cast<double>(nTurns), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

// The literal step is quadratic: at 50,000 lifeforms one step takes seconds.
BENCHMARK_CAPTURE(BM_Step, literal, &SimulateStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Step, literal, &SimulateStep)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Step, indexed, &SimulateStepFast)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);
