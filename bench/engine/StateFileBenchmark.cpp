// The time to write a run's whole state to bytes and to read it back, at
// the two sizes a state is kept at: an ordinary run (20,000 lifeforms) and
// the population limit (1,000,000). 1 % animals, the rest food plants, after
// one step, so that the animals have headings and targets. "bytes" is the
// state's size; the history and journal are left out (eight bytes a step
// and the journal's text, whatever the population). Also what the window's
// journal costs a step.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <limits>
#include <string>

#include "RunRecorder.h"
#include "Simulation.h"
#include "StateFile.h"

namespace {

void Seed(Simulation& simulation, std::int64_t nLifeforms)
{
    simulation.SetPopulationLimit(std::numeric_limits<std::int64_t>::max());
    simulation.Random().SetState(20240601);
    const auto nAnimals = static_cast<std::uint32_t>(nLifeforms / 100);
    simulation.Start(nAnimals, static_cast<std::uint32_t>(nLifeforms) - nAnimals);
    simulation.Step();
}

void BM_Encode(benchmark::State& state)
{
    Simulation simulation;
    Seed(simulation, state.range(0));
    std::size_t nBytes = 0;
    for (auto _ : state) {
        const std::string bytes = StateFile::Encode(simulation, StateExtras{});
        nBytes = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(nBytes);
}

void BM_Decode(benchmark::State& state)
{
    Simulation simulation;
    Seed(simulation, state.range(0));
    const std::string bytes = StateFile::Encode(simulation, StateExtras{});
    for (auto _ : state) {
        Simulation read;
        StateExtras extras;
        const StateRead result = StateFile::Decode(bytes, read, extras);
        if (!result.Ok())
            state.SkipWithError(result.strError.c_str());
        benchmark::DoNotOptimize(read.List().m_nCount);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

// What the window's journal costs a step: the counts it keeps for the
// diagram, the exports and the state (the journal's text grows only with
// Starts and record changes, never with steps).
void BM_JournalNoteStep(benchmark::State& state)
{
    RunRecorder recorder;
    recorder.NoteStart(1, SimParameters{}, 25, 25, PopulationCount{25, 25});
    std::int64_t nStep = 0;
    for (auto _ : state)
        recorder.NoteStep(PopulationCount{++nStep & 1023, 20000});
    benchmark::DoNotOptimize(recorder.Steps());
}

BENCHMARK(BM_JournalNoteStep);
BENCHMARK(BM_Encode)->Arg(20000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode)->Arg(20000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
