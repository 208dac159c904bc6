#include <QtTest>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

#include "CAnimal.h"
#include "CFood.h"
#include "CoverageDC.h"
#include "CLifeformList.h"
#include "COffscreenDC.h"
#include "Simulation.h"
#include "ImageProbe.h"
#include "PaintResources.h"
#include "PopulationPainter.h"
#include "PopulationSeeding.h"
#include "SimParameters.h"
#include "SimulationStep.h"
#include "OwnedList.h"
#include "QtTestRegistry.h"
#include "SimRandom.h"
#include "TestColours.h"

using namespace ImageProbe;

namespace {
// The world display's size in the window: taller than the field.
constexpr int AREA_WIDTH = 640;
constexpr int AREA_HEIGHT = 515;

// A population made by a real run of the engine.
struct Run {
    Simulation simulation;
    CLifeformList& list = simulation.List();

    Run(const SimParameters& record, std::uint32_t nAnimals, std::uint32_t nFood, int nSteps, std::int32_t nStopAt)
    {
        simulation.Record() = record;
        simulation.SetPopulationLimit(nStopAt);
        simulation.Start(nAnimals, nFood);
        for (int i = 0; i < nSteps && list.m_nCount > 0 && simulation.Step(); ++i)
            ;
    }
};

// How the painter reaches the picture, and on which area.
enum class Way {
    TOP_FIRST,           // written into the image's pixels, tail first
    TOP_FIRST_OFFSET,    // the same, on an area whose top-left corner is not (0, 0)
    TOP_FIRST_UNEVEN,    // the same, on an area whose rows end within a word of 64 pixels
    THROUGH_THE_SURFACE, // drawn through the surface, hidden lifeforms left out
};

PixelBox AreaFor(Way way)
{
    const int nLeft = way == Way::TOP_FIRST_OFFSET ? -7 : 0;
    const int nTop = way == Way::TOP_FIRST_OFFSET ? 5 : 0;
    const int nWidth = way == Way::TOP_FIRST_UNEVEN ? AREA_WIDTH - 3 : AREA_WIDTH;
    return {nLeft, nTop, nLeft + nWidth, nTop + AREA_HEIGHT};
}

// The painted picture of box at dRatio device pixels a unit, through an
// off-screen buffer, with resources of its own or those given.
QImage PaintWith(const PixelBox& box, const std::function<void(COffscreenDC&, const CRect&, PaintResources&)>& paint,
                 qreal dRatio = 1.0, PaintResources* pResources = nullptr)
{
    QImage target(qCeil(static_cast<qreal>(box.Width()) * dRatio), qCeil(static_cast<qreal>(box.Height()) * dRatio),
                  QImage::Format_RGB32);
    target.setDevicePixelRatio(dRatio);
    target.fill(Qt::red);
    PaintResources ownResources;
    PaintResources& resources = pResources != nullptr ? *pResources : ownResources;
    {
        QPainter painter(&target);
        const CRect area{static_cast<int>(box.left), static_cast<int>(box.top), static_cast<int>(box.right),
                         static_cast<int>(box.bottom)};
        painter.translate(-area.left, -area.top);
        COffscreenDC dc(&painter, &area, RGB(255, 255, 255), &resources);
        paint(dc, area, resources);
    }
    return target;
}

QImage PaintWith(const std::function<void(CDC*)>& paint)
{
    return PaintWith(AreaFor(Way::TOP_FIRST), [&](COffscreenDC& dc, const CRect&, PaintResources&) { paint(&dc); });
}

// Every lifeform in list order over the field, as the display has always
// painted, at dRatio device pixels a unit.
QImage PaintPlainly(const CLifeformList& list, Way way, qreal dRatio = 1.0)
{
    return PaintWith(
        AreaFor(way),
        [&](COffscreenDC& dc, const CRect& area, PaintResources&) {
            CBrush field(FIELD);
            dc.FillRect(&area, &field);
            PopulationPainter::DrawInOrder(list, &dc);
        },
        dRatio);
}

QImage PaintFast(PopulationPainter& painter, const CLifeformList& list, Way way, qreal dRatio = 1.0,
                 PaintResources* pResources = nullptr)
{
    return PaintWith(
        AreaFor(way),
        [&](COffscreenDC& dc, const CRect& area, PaintResources& resources) {
            // Without the image the painter can only draw through the surface.
            QImage* pImage = way == Way::THROUGH_THE_SURFACE ? nullptr : dc.DirectImage();
            QVERIFY(way == Way::THROUGH_THE_SURFACE || pImage != nullptr);
            painter.Paint(&list, &dc, PixelBox{area.left, area.top, area.right, area.bottom}, FIELD, resources, pImage);
        },
        dRatio, pResources);
}

void ExpectTheSamePicture(const QImage& fast, const QImage& plain)
{
    QCOMPARE(fast.size(), plain.size());
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            if (At(fast, x, y) != At(plain, x, y))
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, painting in order gives %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(At(fast, x, y), 6, 16, QChar('0'))
                                     .arg(At(plain, x, y), 6, 16, QChar('0'))));
        }
    }
}

SimParameters Record(std::int32_t nFoodRaiseSpeed, std::int32_t nSegmentationLevel)
{
    SimParameters record;
    record.nFoodRaiseSpeed = nFoodRaiseSpeed;
    record.nSegmentationLevel = nSegmentationLevel;
    return record;
}

// A population made by a real run, some of them changed afterwards in ways
// no step makes, to reach what the surfaces must cut or wrap.
struct Scenario {
    const char* name;
    std::unique_ptr<Run> (*make)();
    double dLargestSize = 0; // the size some lifeform reaches at least, where it matters
};

// The run's animals spread over the field's edges, corners and beyond.
void PlaceAnimalsAtTheEdges(CLifeformList& list)
{
    const double places[][2] = {{0, 0},     {639.5, 0}, {0, 479.9}, {640, 480}, {-15, 200}, {655, 100},
                                {320, -12}, {320, 498}, {320, 520}, {-1e6, 7},  {5, 1e9},   {633, 511}};
    std::size_t i = 0;
    for (LifeformNode* pNode = list.m_pHead; pNode != nullptr; pNode = pNode->pNext) {
        if (pNode->pLifeform->IsKind(KIND_FOOD))
            continue;
        pNode->pLifeform->m_dX = places[i % std::size(places)][0];
        pNode->pLifeform->m_dY = places[i % std::size(places)][1];
        ++i;
    }
}

// Energies around the 32-bit limits, as wrapping arithmetic leaves them:
// plants of negative size (their boxes inverted), colours of a negative
// energy, numbers of eleven characters.
void WrapEnergies(CLifeformList& list)
{
    const std::int32_t energies[] = {INT_MAX, INT_MIN, -1, INT_MIN + 9, -7, 1999999999};
    std::size_t i = 0;
    for (LifeformNode* pNode = list.m_pHead; pNode != nullptr; pNode = pNode->pNext, ++i) {
        CLifeform& lifeform = *pNode->pLifeform;
        if (i % 7 != 0)
            continue;
        lifeform.m_nEnergy = energies[(i / 7) % std::size(energies)];
        if (lifeform.IsKind(KIND_FOOD))
            lifeform.m_dSize = static_cast<double>(lifeform.m_nEnergy / 10 % 100);
    }
}

const Scenario SCENARIOS[] = {
    // Default growth: plants barely spread, a few thousand animals wander.
    {"sparse", [] { return std::make_unique<Run>(SimParameters{}, 4000, 2000, 40, INT_MAX); }},
    {"dense", [] { return std::make_unique<Run>(Record(100, 200), 5, 2000, 1000, 7000); }},
    {"bloom", [] { return std::make_unique<Run>(Record(100, 50), 25, 1000, 1000, 60000); }},
    {"animals at the edges and beyond",
     [] {
         auto pRun = std::make_unique<Run>(Record(100, 50), 2000, 5000, 5, INT_MAX);
         PlaceAnimalsAtTheEdges(pRun->list);
         return pRun;
     }},
    {"energies that wrap",
     [] {
         auto pRun = std::make_unique<Run>(Record(100, 50), 300, 3000, 30, INT_MAX);
         WrapEnergies(pRun->list);
         return pRun;
     }},
    // Energies climb to just below 2^31 (the next step wraps them): every
    // plant's disc is hundreds of millions of pixels across.
    {"plants that never split", [] { return std::make_unique<Run>(Record(INT_MAX, INT_MAX), 25, 6000, 19, INT_MAX); },
     1e7},
    // Plants split at 10^9: huge discs among newborn ones of every size.
    {"plants that split at 10^9",
     [] { return std::make_unique<Run>(Record(INT_MAX, 1000000000), 25, 6000, 40, INT_MAX); }, 1e7},
};
} // namespace

Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(PopulationPainter::Way)

namespace {

// The rows: each population in each way, at one pixel a unit or (bScaled)
// at the scales a desktop offers, each on one of the areas.
void AddPaintRows(bool bScaled)
{
    QTest::addColumn<int>("scenario");
    QTest::addColumn<Way>("way");
    QTest::addColumn<qreal>("ratio");
    struct WayAtRatio {
        Way way;
        qreal dRatio;
        const char* name;
    };
    const WayAtRatio ways[] = {{Way::TOP_FIRST, 1.0, "top first"},
                               {Way::TOP_FIRST_OFFSET, 1.0, "top first, offset"},
                               {Way::TOP_FIRST_UNEVEN, 1.0, "top first, uneven width"},
                               {Way::THROUGH_THE_SURFACE, 1.0, "through the surface"},
                               {Way::TOP_FIRST, 1.25, "top first at 125 %"},
                               {Way::TOP_FIRST_OFFSET, 1.5, "top first, offset, at 150 %"},
                               {Way::TOP_FIRST_UNEVEN, 1.75, "top first, uneven width, at 175 %"},
                               {Way::TOP_FIRST, 2.0, "top first at 200 %"}};
    // Discs too large for a sprite are Qt's own drawing at a ratio, which
    // takes seconds for thousands of them: the populations of huge discs
    // are painted at one ratio of the ones above one pixel a unit.
    bool bHugeDiscsScaled = false;
    for (int i = 0; i < static_cast<int>(std::size(SCENARIOS)); ++i) {
        for (const auto& [way, dRatio, name] : ways) {
            if ((dRatio != 1.0) != bScaled)
                continue;
            if (dRatio != 1.0 && SCENARIOS[i].dLargestSize > 0 && std::exchange(bHugeDiscsScaled, true))
                continue;
            QTest::addRow("%s, %s", SCENARIOS[i].name, name) << i << way << dRatio;
        }
    }
}

// One row: painted top first (twice, by one painter) against the plain paint.
void CheckPaintsAsInOrder()
{
    QFETCH(int, scenario);
    QFETCH(Way, way);
    QFETCH(qreal, ratio);
    // The rows of one population follow one another: its run is made once.
    // So is its plain picture of each area and ratio (the plain paint of
    // huge discs takes seconds).
    static std::unique_ptr<Run> pRun;
    static int nRunScenario = -1;
    static std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t, qreal>, QImage> plainOfArea;
    if (nRunScenario != scenario) {
        pRun.reset();
        pRun = SCENARIOS[scenario].make();
        nRunScenario = scenario;
        plainOfArea.clear();
    }
    double dLargest = 0;
    for (LifeformNode* pNode = pRun->list.m_pHead; pNode != nullptr; pNode = pNode->pNext)
        dLargest = std::max(dLargest, pNode->pLifeform->m_dSize);
    QVERIFY(dLargest >= SCENARIOS[scenario].dLargestSize);
    const PixelBox area = AreaFor(way);
    QImage& plain = plainOfArea[{area.left, area.top, area.right, area.bottom, ratio}];
    if (plain.isNull())
        plain = PaintPlainly(pRun->list, way, ratio);
    PopulationPainter painter;
    for (int nPaint = 0; nPaint < 2; ++nPaint) {
        ExpectTheSamePicture(PaintFast(painter, pRun->list, way, ratio), plain);
        if (QTest::currentTestFailed())
            return;
    }
    // The whole list is walked unless the field is covered first.
    const PopulationPainter::Stats& stats = painter.LastPaint();
    QCOMPARE(stats.way, way == Way::THROUGH_THE_SURFACE ? PopulationPainter::Way::THROUGH_THE_SURFACE
                                                        : PopulationPainter::Way::TOP_FIRST);
    QCOMPARE(stats.nLifeforms, static_cast<std::size_t>(pRun->list.m_nCount));
    QVERIFY(stats.nDrawn <= stats.nLifeforms);
    if (way != Way::THROUGH_THE_SURFACE)
        QVERIFY(stats.nDrawn == stats.nLifeforms || stats.nOpenPixels == 0);
}

} // namespace

// Painting top first, straight into the pixels, or through the surface with
// the hidden lifeforms left out must not change a pixel: each population
// here comes from a real run and is painted every way.
class PopulationPainterTest : public QObject {
    Q_OBJECT

private slots:
    // Each population drawn in each way, then once more by the same painter
    // (what it keeps between paints must not leak into the next picture).
    //
    // Above one pixel a unit (the scales a desktop offers, each on one of
    // the areas) the picture is at the device's resolution: the plain paint
    // copies Qt's sprites and draws the rest with Qt at that ratio, and the
    // top-first paint must give the same device pixels.
    void paintsAsInOrder_data() { AddPaintRows(false); }
    void paintsAsInOrder() { CheckPaintsAsInOrder(); }

    // The way is the target's: where the scanline surface can write the
    // off-screen image, at one pixel a unit or at a denser screen's
    // resolution, the paint is top first. The same every paint, whatever
    // the paints before took.
    void theTargetDecidesTheWay_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<PopulationPainter::Way>("expected");
        QTest::newRow("100 %") << 1.0 << PopulationPainter::Way::TOP_FIRST;
        QTest::newRow("125 %") << 1.25 << PopulationPainter::Way::TOP_FIRST;
        QTest::newRow("150 %") << 1.5 << PopulationPainter::Way::TOP_FIRST;
        QTest::newRow("175 %") << 1.75 << PopulationPainter::Way::TOP_FIRST;
        QTest::newRow("200 %") << 2.0 << PopulationPainter::Way::TOP_FIRST;
    }

    void theTargetDecidesTheWay()
    {
        QFETCH(double, ratio);
        QFETCH(PopulationPainter::Way, expected);
        const Run run(Record(100, 50), 25, 1000, 30, INT_MAX);
        QImage target(qCeil(AREA_WIDTH * ratio), qCeil(AREA_HEIGHT * ratio), QImage::Format_RGB32);
        target.setDevicePixelRatio(ratio);
        PaintResources resources;
        PopulationPainter painter;
        const CRect area{0, 0, AREA_WIDTH, AREA_HEIGHT};
        for (int nPaint = 0; nPaint < 5; ++nPaint) {
            QPainter qpainter(&target);
            COffscreenDC dc(&qpainter, &area, RGB(255, 255, 255), &resources);
            painter.Paint(&run.list, &dc, PixelBox{0, 0, AREA_WIDTH, AREA_HEIGHT}, FIELD, resources, dc.DirectImage());
            QCOMPARE(painter.LastPaint().way, expected);
            QCOMPARE(painter.LastPaint().nLifeforms, static_cast<std::size_t>(run.list.m_nCount));
        }
    }

    // A window moved from screen to screen keeps its painter and resources:
    // each paint at the new ratio must be as a plain paint at that ratio,
    // with nothing made for the ratio before (the energy numbers and the
    // plants' discs) left in it.
    void aChangeOfScaleRepaintsAtTheNewScale()
    {
        const Run run(Record(100, 50), 300, 3000, 30, INT_MAX);
        PaintResources resources;
        PopulationPainter painter;
        std::map<qreal, QImage> plainAt;
        for (const qreal dRatio : {1.25, 1.75, 1.25, 2.0, 1.0, 1.5, 2.0}) {
            QImage& plain = plainAt[dRatio];
            if (plain.isNull())
                plain = PaintPlainly(run.list, Way::TOP_FIRST, dRatio);
            ExpectTheSamePicture(PaintFast(painter, run.list, Way::TOP_FIRST, dRatio, &resources), plain);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("at a ratio of %1").arg(dRatio)));
            QCOMPARE(painter.LastPaint().way, PopulationPainter::Way::TOP_FIRST);
        }
    }

    // Without the image, or with one the scanline surface cannot write
    // (another size or format than the area's), the surface paints.
    void anImageTheScanlineSurfaceCannotWriteGoesThroughTheSurface()
    {
        const Run run(Record(100, 50), 25, 1000, 10, INT_MAX);
        const PixelBox area = AreaFor(Way::TOP_FIRST);
        QImage smaller(AREA_WIDTH - 1, AREA_HEIGHT, QImage::Format_RGB32);
        QImage otherFormat(AREA_WIDTH, AREA_HEIGHT, QImage::Format_ARGB32_Premultiplied);
        const CLifeformList& list = run.list;
        for (QImage* pImage : {static_cast<QImage*>(nullptr), &smaller, &otherFormat}) {
            PopulationPainter painter;
            PaintWith(area, [&](COffscreenDC& dc, const CRect&, PaintResources& resources) {
                painter.Paint(&list, &dc, area, FIELD, resources, pImage);
            });
            QCOMPARE(painter.LastPaint().way, PopulationPainter::Way::THROUGH_THE_SURFACE);
        }
    }

    // A lifeform shows as long as one pixel it paints is open: tried
    // with each extreme pixel (left-, right-, top- and bottommost) of what it
    // paints left open, and everything else covered.
    void aLifeformShowsWhileAnyOfItsPixelsIsOpen_data()
    {
        QTest::addColumn<double>("heading"); // below 0: a food plant
        QTest::addColumn<double>("size");
        for (const double dHeading : {0.0, 0.7, 1.5707963, 2.6, 3.1415927, 4.0, 5.5})
            QTest::addRow("animal heading %.2f", dHeading) << dHeading << 13.0;
        QTest::newRow("plant") << -1.0 << 9.0;
        QTest::newRow("plant of size 0") << -1.0 << 0.0;
    }

    void aLifeformShowsWhileAnyOfItsPixelsIsOpen()
    {
        QFETCH(double, heading);
        QFETCH(double, size);
        CLifeform* pLifeform = nullptr;
        OwnedList scratch; // the constructors draw from their list's random source
        CFood food(&scratch);
        CAnimal animal(&scratch);
        if (heading < 0) {
            pLifeform = &food;
        } else {
            animal.m_dHeading = heading;
            animal.m_nEnergy = 731;
            pLifeform = &animal;
        }
        pLifeform->m_dX = 40.3;
        pLifeform->m_dY = 30.6;
        pLifeform->m_dSize = size;
        constexpr int W = 80;
        constexpr int H = 60;
        const QImage inked = PaintWith([&](CDC* pDC) {
            CBrush field(FIELD);
            const CRect all{0, 0, AREA_WIDTH, AREA_HEIGHT};
            pDC->FillRect(&all, &field);
            pLifeform->Draw(pDC);
        });
        QPoint extremes[4] = {{W, 0}, {-1, 0}, {0, H}, {0, -1}}; // left, right, top, bottom
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                if (At(inked, x, y) == Rgb(FIELD))
                    continue;
                if (x < extremes[0].x())
                    extremes[0] = {x, y};
                if (x > extremes[1].x())
                    extremes[1] = {x, y};
                if (y < extremes[2].y())
                    extremes[2] = {x, y};
                if (y > extremes[3].y())
                    extremes[3] = {x, y};
            }
        }
        QVERIFY(extremes[1].x() >= 0);
        PaintResources resources;
        for (const QPoint& open : extremes) {
            CoverageDC coverage(PixelBox{0, 0, W, H}, RGB(255, 255, 255), &resources);
            CBrush brush(FIELD);
            for (int y = 0; y < H; ++y) {
                const CRect left{0, y, y == open.y() ? open.x() : W, y + 1};
                const CRect right{open.x() + 1, y, W, y + 1};
                coverage.FillRect(&left, &brush);
                if (y == open.y())
                    coverage.FillRect(&right, &brush);
            }
            QVERIFY(coverage.EndGroup());
            QVERIFY(!coverage.IsCovered());
            pLifeform->Draw(&coverage);
            QVERIFY2(coverage.EndGroup(),
                     qPrintable(QStringLiteral("hidden with (%1, %2) open").arg(open.x()).arg(open.y())));
            // A plant's disc is known pixel for pixel (a triangle is not,
            // so it never counts as covering): drawn again, it is hidden.
            if (heading < 0) {
                pLifeform->Draw(&coverage);
                QVERIFY2(!coverage.EndGroup(), "shows again over itself");
            }
        }
    }
};

// The same above one pixel a unit, in a process of its own: the slowest
// rows, run beside the others.
class PopulationPainterRatioTest : public QObject {
    Q_OBJECT

private slots:
    void paintsAsInOrder_data() { AddPaintRows(true); }
    void paintsAsInOrder() { CheckPaintsAsInOrder(); }
};

ZOLVANE_QTEST_MAIN(PopulationPainterTest)
ZOLVANE_QTEST_MAIN(PopulationPainterRatioTest)
#include "PopulationPainterTest.moc"
