// The time of one simulation step, reference and fast, for populations of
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
// the population per step. At the end the run prints how much more a
// fast step's turn costs at 1,000,000 lifeforms than at 10,000, both measured in
// this run (the medians when repeated).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Simulation.h"

namespace {

constexpr std::uint32_t SEED_STATE = 20240601;

class SteadyPopulation {
public:
    SteadyPopulation(std::int64_t nLifeforms, StepKind stepKind) : m_simulation(stepKind)
    {
        // The steady population of the largest size is the window's limit itself.
        m_simulation.SetPopulationLimit(std::numeric_limits<std::int64_t>::max());
        m_simulation.Record().nReproductionLevel = 1000;
        m_simulation.Random().SetState(SEED_STATE);
        const auto nAnimals = static_cast<std::uint32_t>(nLifeforms / 100);
        m_simulation.Start(nAnimals, static_cast<std::uint32_t>(nLifeforms) - nAnimals);
    }

    // Steps once; returns how many lifeforms took a turn.
    std::int64_t Step()
    {
        const std::int64_t nTurns = m_simulation.List().m_nCount;
        m_simulation.Step();
        return nTurns;
    }

private:
    Simulation m_simulation;
};

void BM_Step(benchmark::State& state, StepKind stepKind)
{
    SteadyPopulation population(state.range(0), stepKind);
    // One untimed step first: the fast step builds its index on its
    // first use and keeps it from then on, as in a run.
    population.Step();
    std::int64_t nTurns = 0;
    for (auto _ : state)
        nTurns += population.Step();
    state.counters["lifeforms"] = benchmark::Counter(static_cast<double>(nTurns), benchmark::Counter::kAvgIterations);
    state.counters["per_lifeform"] =
        benchmark::Counter(static_cast<double>(nTurns), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Booms, where animals search a field eaten nearly bare: the nearest plant
// lies far off, past much empty or dim field. Each reports "per_lifeform"
// as BM_Step does, over the sum of the populations stepped.
//
// The dense boom is a whole run: 123 animals among 200,000 plants that grow
// (food raise speed 100) multiply to about 150,000 in 60 steps and eat most
// of the plants, their nearest ones last. As `zolvane-sim --animals 123
// --food 200000 --food-raise-speed 100 --steps 60` runs it (seed 1).
void BM_DenseBoom(benchmark::State& state)
{
    const std::int64_t nSteps = state.range(0);
    std::int64_t nTurns = 0;
    // Made and unmade while the clock stands.
    std::optional<Simulation> simulation;
    for (auto _ : state) {
        state.PauseTiming();
        simulation.emplace(StepKind::Fast);
        simulation->SetPopulationLimit(std::numeric_limits<std::int64_t>::max());
        simulation->Record().nFoodRaiseSpeed = 100;
        simulation->Random().SetState(1);
        simulation->Start(123, 200000);
        state.ResumeTiming();
        for (std::int64_t nStep = 0; nStep < nSteps; ++nStep) {
            nTurns += simulation->List().m_nCount;
            simulation->Step();
        }
    }
    state.counters["lifeforms"] = benchmark::Counter(static_cast<double>(nTurns) / static_cast<double>(nSteps),
                                                     benchmark::Counter::kAvgIterations);
    state.counters["per_lifeform"] =
        benchmark::Counter(static_cast<double>(nTurns), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The sparse boom: 5,000 animals and 300 plants spread over the field. The
// plants grow but neither split (segmentation level 400) nor are eaten (no
// animal falls to the hungry level 300 within the steps), and no animal
// mates (reproduction level 1000): the population stays as it is, while the
// plants, seen from as far as their energy, are seen from farther at every
// step. Thirty untimed steps first, for plants seen from 150 units on.
void BM_SparseBoom(benchmark::State& state)
{
    Simulation simulation(StepKind::Fast);
    SimParameters& record = simulation.Record();
    record.nFoodRaiseSpeed = 100;
    record.nHungryLevel = 300;
    record.nReproductionLevel = 1000;
    record.nSegmentationLevel = 400;
    simulation.Random().SetState(SEED_STATE);
    simulation.Start(5000, 300);
    for (int i = 0; i < 30; ++i)
        simulation.Step();
    std::int64_t nTurns = 0;
    for (auto _ : state) {
        nTurns += simulation.List().m_nCount;
        simulation.Step();
    }
    state.counters["lifeforms"] = benchmark::Counter(static_cast<double>(nTurns), benchmark::Counter::kAvgIterations);
    state.counters["per_lifeform"] =
        benchmark::Counter(static_cast<double>(nTurns), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_DenseBoom)->Name("Boom/dense/steps")->Arg(60)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SparseBoom)->Name("Boom/sparse")->Iterations(40)->Unit(benchmark::kMillisecond);

struct Size {
    std::int64_t nLifeforms;
    std::int64_t nSteps;
};

void Register(const char* pszName, StepKind stepKind, std::initializer_list<Size> sizes)
{
    for (const Size& size : sizes)
        benchmark::RegisterBenchmark(pszName, BM_Step, stepKind)
            ->Arg(size.nLifeforms)
            ->Iterations(size.nSteps)
            ->Unit(benchmark::kMillisecond);
}

constexpr const char* FAST = "Step/fast";
constexpr const char* SMALL = "10000";
constexpr const char* LARGE = "1000000";

// The reference step is quadratic: at 50,000 lifeforms one step takes seconds.
const bool g_bRegistered = [] {
    Register("Step/reference", StepKind::Reference, {{1000, 100}, {10000, 3}, {50000, 1}});
    Register(FAST, StepKind::Fast, {{1000, 150}, {10000, 150}, {50000, 100}, {200000, 50}, {1000000, 20}});
    return true;
}();

// The console output, noting the time per lifeform of each fast size:
// the median over the repetitions when the run gives one, else the median of
// the single runs it saw.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto it = run.counters.find("per_lifeform");
            if (run.run_name.function_name != FAST || run.error_occurred || it == run.counters.end())
                continue;
            if (run.run_type == Run::RT_Iteration)
                m_singles[run.run_name.args].push_back(it->second.value);
            else if (run.aggregate_name == "median")
                m_medians[run.run_name.args] = it->second.value;
        }
    }

    void PrintRatio() const
    {
        const double dSmall = PerLifeform(SMALL);
        const double dLarge = PerLifeform(LARGE);
        if (dSmall > 0 && dLarge > 0)
            std::printf("%s per lifeform, 1,000,000 against 10,000 lifeforms: %.1f ns / %.1f ns = %.2fx\n", FAST,
                        dLarge * 1e9, dSmall * 1e9, dLarge / dSmall);
    }

private:
    double PerLifeform(const std::string& strSize) const
    {
        if (const auto it = m_medians.find(strSize); it != m_medians.end())
            return it->second;
        const auto it = m_singles.find(strSize);
        if (it == m_singles.end())
            return 0.0;
        std::vector<double> values = it->second;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

    std::map<std::string, double> m_medians;
    std::map<std::string, std::vector<double>> m_singles;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio();
    benchmark::Shutdown();
    return 0;
}
