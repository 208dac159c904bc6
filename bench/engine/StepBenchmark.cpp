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
