// The cost of one paint of the world display and of the diagram, against the
// 50 ms redraw period: populations of 1,000 to 100,000 lifeforms, nine in ten
// of them food plants, with sizes spread as a running simulation spreads them.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QtMath>
#include <benchmark/benchmark.h>

#include "CAnimal.h"
#include "CDiagram.h"
#include "CLifeformList.h"
#include "COffscreenDC.h"
#include "CWorld.h"
#include "PaintResources.h"
#include "PopulationSeeding.h"
#include "SimParameters.h"
#include "SimRandom.h"
#include "SimulationStep.h"

namespace {
// A seeded population whose plants and animals have grown to varied sizes
// and energies, without the cost of simulating thousands of steps.
class Population {
public:
    explicit Population(int nLifeforms)
    {
        SetSimRandomState(SIM_RANDOM_INITIAL_STATE);
        const auto nAnimals = static_cast<std::uint32_t>(nLifeforms / 10);
        SeedPopulation(m_list, &m_params, nAnimals, static_cast<std::uint32_t>(nLifeforms) - nAnimals);
        for (LifeformNode* pNode = m_list.m_pHead; pNode != nullptr; pNode = pNode->pNext)
            Grow(*pNode->pLifeform);
    }
    Population(const Population&) = delete;
    Population& operator=(const Population&) = delete;
    ~Population() { ClearPopulation(m_list); }

    CLifeformList& List() { return m_list; }

private:
    static void Grow(CLifeform& lifeform)
    {
        if (lifeform.IsKind(KIND_FOOD)) {
            // Energies from 5 to 254, as between seeding and splitting.
            lifeform.m_nEnergy = 5 + SimRandom() % 250;
            lifeform.m_dSize = lifeform.m_nEnergy / 10;
            return;
        }
        lifeform.m_nEnergy = 2 + SimRandom() % 1000;
        lifeform.m_dSize = 1.0 + (SimRandom() % 200) * 0.1;
    }

    SimParameters m_params;
    CLifeformList m_list;
};

void BM_PaintWorld(benchmark::State& state)
{
    Population population(static_cast<int>(state.range(0)));
    CWorld world;
    world.resize(world.sizeHint());
    world.SetList(&population.List());
    QImage target(world.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        world.PopulationChanged(); // as after a step: every lifeform is drawn
        world.render(&target);
    }
    world.SetList(nullptr); // the population frees itself
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PaintWorld)->Arg(1000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A stopped run's repaint: nothing changed since the last paint.
void BM_RepaintUnchangedWorld(benchmark::State& state)
{
    Population population(static_cast<int>(state.range(0)));
    CWorld world;
    world.resize(world.sizeHint());
    world.SetList(&population.List());
    QImage target(world.size(), QImage::Format_RGB32);
    world.render(&target);
    for (auto _ : state)
        world.render(&target);
    world.SetList(nullptr);
}
BENCHMARK(BM_RepaintUnchangedWorld)->Arg(100000)->Unit(benchmark::kMillisecond);

// The drawing alone, split by what is drawn, so that a slow paint shows its cause.
enum class Drawn { EVERYTHING, FOOD_ONLY, ANIMALS_ONLY };

void DrawPopulation(benchmark::State& state, Drawn drawn, bool bSprites)
{
    Population population(20000);
    QImage target(640, 480, QImage::Format_RGB32);
    const CRect area{0, 0, 640, 480};
    PaintResources resources; // kept between paints, as the displays keep theirs
    for (auto _ : state) {
        QPainter painter(&target);
        COffscreenDC dc(&painter, &area, RGB(255, 255, 255), &resources);
        dc.SetSprites(bSprites);
        for (LifeformNode* pNode = population.List().m_pHead; pNode != nullptr; pNode = pNode->pNext) {
            const bool bFood = pNode->pLifeform->IsKind(KIND_FOOD);
            if (drawn == Drawn::EVERYTHING || bFood == (drawn == Drawn::FOOD_ONLY))
                pNode->pLifeform->Draw(&dc);
        }
    }
}
BENCHMARK_CAPTURE(DrawPopulation, 20000 with sprites, Drawn::EVERYTHING, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawPopulation, 20000 row by row, Drawn::EVERYTHING, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawPopulation, 18000 food plants, Drawn::FOOD_ONLY, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawPopulation, 2000 animals, Drawn::ANIMALS_ONLY, true)->Unit(benchmark::kMillisecond);

// The drawing on a high-density screen, at 200 % and 150 %, beside one pixel a unit.
void PaintAtRatio(benchmark::State& state, qreal dRatio)
{
    Population population(static_cast<int>(state.range(0)));
    QImage target(qCeil(640 * dRatio), qCeil(480 * dRatio), QImage::Format_RGB32);
    target.setDevicePixelRatio(dRatio);
    const CRect area{0, 0, 640, 480};
    PaintResources resources;
    for (auto _ : state) {
        QPainter painter(&target);
        COffscreenDC dc(&painter, &area, RGB(255, 255, 255), &resources);
        for (LifeformNode* pNode = population.List().m_pHead; pNode != nullptr; pNode = pNode->pNext)
            pNode->pLifeform->Draw(&dc);
    }
}
BENCHMARK_CAPTURE(PaintAtRatio, 100 %, 1.0)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PaintAtRatio, 200 %, 2.0)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PaintAtRatio, 150 %, 1.5)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_PaintDiagramFull(benchmark::State& state)
{
    Population population(1000);
    CDiagram diagram;
    diagram.resize(diagram.sizeHint());
    diagram.SetList(&population.List());
    QImage target(diagram.size(), QImage::Format_RGB32);
    for (std::size_t i = 0; i < CDiagram::MAX_SAMPLES; ++i)
        diagram.render(&target);
    for (auto _ : state)
        diagram.render(&target);
}
BENCHMARK(BM_PaintDiagramFull)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
