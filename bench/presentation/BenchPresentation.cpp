// The cost of one paint of the world display and of the diagram, against the
// 50 ms redraw period: populations of 1,000 to 100,000 lifeforms, nine in ten
// of them food plants, with sizes spread as a running simulation spreads them;
// blooms of up to a million lifeforms grown by real runs; and the extremes a
// parameter file can bring about, plants far larger than the field.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QtMath>
#include <benchmark/benchmark.h>
#include <optional>
#include <string>
#include <utility>

#include "CAnimal.h"
#include "CDiagram.h"
#include "CFood.h"
#include "CLifeformList.h"
#include "COffscreenDC.h"
#include "CWorld.h"
#include "FastStep.h"
#include "PaintResources.h"
#include "PopulationPainter.h"
#include "PopulationSeeding.h"
#include "Simulation.h"
#include "SimulationStep.h"

namespace {
// A seeded population whose plants and animals have grown to varied sizes
// and energies, without the cost of simulating thousands of steps.
class Population {
public:
    // Food plants' energies run from 5 to nMaxFoodEnergy (their size is a tenth of it).
    explicit Population(int nLifeforms, int nMaxFoodEnergy = 254)
    {
        const auto nAnimals = static_cast<std::uint32_t>(nLifeforms / 10);
        m_simulation.Start(nAnimals, static_cast<std::uint32_t>(nLifeforms) - nAnimals);
        for (LifeformNode* pNode = List().m_pHead; pNode != nullptr; pNode = pNode->pNext)
            Grow(*pNode->pLifeform, nMaxFoodEnergy);
    }

    CLifeformList& List() { return m_simulation.List(); }

private:
    void Grow(CLifeform& lifeform, int nMaxFoodEnergy)
    {
        SimRandom& random = m_simulation.Random();
        if (lifeform.IsKind(KIND_FOOD)) {
            // By default energies from 5 to 254, as between seeding and splitting.
            lifeform.m_nEnergy = 5 + random.Next() % (nMaxFoodEnergy - 4);
            lifeform.m_dSize = lifeform.m_nEnergy / 10;
            return;
        }
        lifeform.m_nEnergy = 2 + random.Next() % 1000;
        lifeform.m_dSize = 1.0 + (random.Next() % 200) * 0.1;
    }

    Simulation m_simulation;
};

// A bloom as a user meets it: food grows fast and splits early, far more
// plants than 25 animals can eat. Stepped until the population reaches
// nLifeforms, so sizes, ages, positions and list order are a real run's.
class Bloom {
public:
    explicit Bloom(int nLifeforms)
    {
        m_simulation.SetPopulationLimit(nLifeforms);
        m_simulation.Record().nFoodRaiseSpeed = 100;
        m_simulation.Record().nSegmentationLevel = 50;
        m_simulation.Start(25, 1000);
        while (List().m_nCount > 0 && m_simulation.Step())
            ;
    }

    CLifeformList& List() { return m_simulation.List(); }

private:
    Simulation m_simulation;
};

// The same population with its nodes and lifeforms allocated afresh in list
// order, head first, so that they lie in memory as the list runs: what a
// walk of the list costs when memory is laid out for it, beside the layout
// that a long run's births and deaths leave in the pools.
class LaidOutInOrder {
public:
    explicit LaidOutInOrder(const CLifeformList& list)
    {
        LifeformNode* pLast = nullptr;
        for (const LifeformNode* pNode = list.m_pHead; pNode != nullptr; pNode = pNode->pNext) {
            auto* pCopy = new (m_memory) LifeformNode{Copy(*pNode->pLifeform), nullptr};
            (pLast != nullptr ? pLast->pNext : m_list.m_pHead) = pCopy;
            pLast = pCopy;
            ++m_list.m_nCount;
        }
    }
    LaidOutInOrder(const LaidOutInOrder&) = delete;
    LaidOutInOrder& operator=(const LaidOutInOrder&) = delete;
    ~LaidOutInOrder() { ClearPopulation(m_list); }

    CLifeformList& List() { return m_list; }

private:
    // What drawing reads of a lifeform, copied.
    CLifeform* Copy(const CLifeform& original)
    {
        CLifeform* pCopy = nullptr;
        if (original.IsKind(KIND_FOOD)) {
            pCopy = new (m_memory) CFood(&m_list);
        } else {
            auto* pAnimal = new (m_memory) CAnimal(&m_list);
            pAnimal->m_dHeading = static_cast<const CAnimal&>(original).m_dHeading;
            pCopy = pAnimal;
        }
        pCopy->m_nAge = original.m_nAge;
        pCopy->m_nEnergy = original.m_nEnergy;
        pCopy->m_dSize = original.m_dSize;
        pCopy->m_nKind = original.m_nKind;
        pCopy->m_dX = original.m_dX;
        pCopy->m_dY = original.m_dY;
        return pCopy;
    }

    SimRandom m_random;
    LifeformMemory m_memory;
    CLifeformList m_list{m_random, m_memory};
};

void PaintWorld(benchmark::State& state, CLifeformList& list, std::optional<QSize> size = {})
{
    CWorld world;
    world.resize(size.value_or(world.sizeHint()));
    world.SetList(&list);
    QImage target(world.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        world.PopulationChanged(); // as after a step: every lifeform is drawn
        world.render(&target);
    }
    world.SetList(nullptr); // the population frees itself
    state.counters["lifeforms"] = list.m_nCount;
    // How far from the tail the paint drew before the field was covered,
    // and how many pixels no lifeform reaches (then the whole list is drawn).
    state.counters["drawn"] = static_cast<double>(world.LastPaintStats().nDrawn);
    state.counters["open_px"] = static_cast<double>(world.LastPaintStats().nOpenPixels);
    state.counters["top_first"] = world.LastPaintStats().way == PopulationPainter::Way::TOP_FIRST ? 1 : 0;
    state.SetItemsProcessed(state.iterations() * list.m_nCount);
}

void BM_PaintWorld(benchmark::State& state)
{
    Population population(static_cast<int>(state.range(0)));
    PaintWorld(state, population.List());
}
BENCHMARK(BM_PaintWorld)->Arg(1000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PaintWorldBloom(benchmark::State& state)
{
    Bloom bloom(static_cast<int>(state.range(0)));
    PaintWorld(state, bloom.List());
}
BENCHMARK(BM_PaintWorldBloom)->Arg(1000)->Arg(20000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// At the size the main window gives the display, 640 x 515: the 35 rows
// under the field are never all covered, so every lifeform is read.
void BM_PaintWorldBloomInTheWindow(benchmark::State& state)
{
    Bloom bloom(static_cast<int>(state.range(0)));
    PaintWorld(state, bloom.List(), QSize(640, 515));
}
BENCHMARK(BM_PaintWorldBloomInTheWindow)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The population painted as CWorld paints it, on a target of the given
// pixel ratio (the world display on a high-density screen), or at one pixel a
// unit without handing the painter the image, so that it draws through the
// surface where it would paint top first.
void PaintPopulation(benchmark::State& state, CLifeformList& list, qreal dRatio, bool bDirectImage = true)
{
    QImage target(qCeil(640 * dRatio), qCeil(480 * dRatio), QImage::Format_RGB32);
    target.setDevicePixelRatio(dRatio);
    const CRect rcArea{0, 0, 640, 480};
    const PixelBox area{0, 0, 640, 480};
    PaintResources resources;
    PopulationPainter painter;
    for (auto _ : state) {
        QPainter qpainter(&target);
        COffscreenDC dc(&qpainter, &rcArea, RGB(255, 255, 255), &resources);
        painter.Paint(&list, &dc, area, RGB(127, 127, 127), resources, bDirectImage ? dc.DirectImage() : nullptr);
    }
    state.counters["lifeforms"] = list.m_nCount;
    state.counters["drawn"] = static_cast<double>(painter.LastPaint().nDrawn);
    state.counters["open_px"] = static_cast<double>(painter.LastPaint().nOpenPixels);
    state.counters["top_first"] = painter.LastPaint().way == PopulationPainter::Way::TOP_FIRST ? 1 : 0;
    state.SetItemsProcessed(state.iterations() * list.m_nCount);
}

// The way through the surface on the bloom of a million, beside
// BM_PaintWorldBloom/1000000, which paints it top first.
void BM_PaintWorldBloomThroughTheSurface(benchmark::State& state)
{
    Bloom bloom(static_cast<int>(state.range(0)));
    PaintPopulation(state, bloom.List(), 1.0, false);
}
BENCHMARK(BM_PaintWorldBloomThroughTheSurface)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The world display on a high-density screen, at each scale a desktop
// offers, at the screen's pixels: ordinary populations (PaintWorldAtRatio),
// the bloom (PaintWorldBloomAtRatio, up to the million) and plants of up to
// 3,000 pixels (PaintWorldLargePlantsAtRatio).
void PaintWorldAtRatio(benchmark::State& state, qreal dRatio)
{
    Population population(static_cast<int>(state.range(0)));
    PaintPopulation(state, population.List(), dRatio);
}

void PaintWorldBloomAtRatio(benchmark::State& state, qreal dRatio)
{
    Bloom bloom(static_cast<int>(state.range(0)));
    PaintPopulation(state, bloom.List(), dRatio);
}

void PaintWorldLargePlantsAtRatio(benchmark::State& state, qreal dRatio)
{
    Population population(20000, 30000);
    PaintPopulation(state, population.List(), dRatio);
}

int RegisterPaintsAtRatios()
{
    const std::pair<const char*, qreal> scales[] = {{"125 %", 1.25}, {"150 %", 1.5}, {"175 %", 1.75}, {"200 %", 2.0}};
    for (const auto& [name, dRatio] : scales) {
        const std::string strScale = std::string("/") + name;
        benchmark::RegisterBenchmark(("PaintWorldAtRatio" + strScale).c_str(), PaintWorldAtRatio, dRatio)
            ->Arg(1000)
            ->Arg(20000)
            ->Arg(100000)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("PaintWorldBloomAtRatio" + strScale).c_str(), PaintWorldBloomAtRatio, dRatio)
            ->Arg(20000)
            ->Arg(1000000)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("PaintWorldLargePlantsAtRatio" + strScale).c_str(), PaintWorldLargePlantsAtRatio,
                                     dRatio)
            ->Unit(benchmark::kMillisecond);
    }
    return 0;
}
const int PAINTS_AT_RATIOS_REGISTERED = RegisterPaintsAtRatios();

void BM_PaintWorldBloomLaidOut(benchmark::State& state)
{
    Bloom bloom(static_cast<int>(state.range(0)));
    LaidOutInOrder laidOut(bloom.List());
    PaintWorld(state, laidOut.List());
}
BENCHMARK(BM_PaintWorldBloomLaidOut)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The walk alone that every paint begins with: the list from its head to its
// tail, gathering the lifeforms so that they can be drawn from the tail. It
// costs what following the nodes through memory costs, whatever is drawn.
void BM_WalkBloom(benchmark::State& state)
{
    Bloom bloom(static_cast<int>(state.range(0)));
    std::vector<CLifeform*> lifeforms;
    for (auto _ : state) {
        PopulationPainter::CollectInOrder(bloom.List(), lifeforms);
        benchmark::DoNotOptimize(lifeforms.data());
    }
    state.counters["lifeforms"] = bloom.List().m_nCount;
}
BENCHMARK(BM_WalkBloom)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_WalkBloomLaidOut(benchmark::State& state)
{
    Bloom bloom(static_cast<int>(state.range(0)));
    LaidOutInOrder laidOut(bloom.List());
    std::vector<CLifeform*> lifeforms;
    for (auto _ : state) {
        PopulationPainter::CollectInOrder(laidOut.List(), lifeforms);
        benchmark::DoNotOptimize(lifeforms.data());
    }
}
BENCHMARK(BM_WalkBloomLaidOut)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Plants a parameter file can grow: sizes up to 3,000 pixels among 20,000
// lifeforms, against the ordinary sizes of BM_PaintWorld/20000.
void BM_PaintWorldLargePlants(benchmark::State& state)
{
    Population population(20000, 30000);
    PaintWorld(state, population.List());
}
BENCHMARK(BM_PaintWorldLargePlants)->Unit(benchmark::kMillisecond);

// The 25 seeded plants of a run whose food grows without bound, at the given
// energy: at 2147483647 each disc is hundreds of millions of pixels across.
void BM_PaintWorldHugePlants(benchmark::State& state)
{
    Population population(0);
    SimParameters params;
    SeedPopulation(population.List(), &params, 0, 25);
    for (LifeformNode* pNode = population.List().m_pHead; pNode != nullptr; pNode = pNode->pNext) {
        pNode->pLifeform->m_nEnergy = static_cast<std::int32_t>(state.range(0));
        pNode->pLifeform->m_dSize = static_cast<double>(pNode->pLifeform->m_nEnergy / 10);
    }
    PaintWorld(state, population.List());
}
BENCHMARK(BM_PaintWorldHugePlants)->Arg(1000000)->Arg(2147483647)->Unit(benchmark::kMillisecond);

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

// The lifeforms' drawing alone on a high-density screen, at 200 % and 150 %,
// beside one pixel a unit.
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
