#include <QtTest>
#include <climits>
#include <functional>

#include "CAnimal.h"
#include "CFood.h"
#include "CoverageDC.h"
#include "CLifeformList.h"
#include "COffscreenDC.h"
#include "FastStep.h"
#include "ImageProbe.h"
#include "PaintResources.h"
#include "PopulationPainter.h"
#include "PopulationSeeding.h"
#include "SimParameters.h"
#include "SimRandom.h"
#include "SimulationStep.h"
#include "QtTestRegistry.h"
#include "TestColours.h"

using namespace ImageProbe;

namespace {
// The world display's size in the window: taller than the field.
constexpr int AREA_WIDTH = 640;
constexpr int AREA_HEIGHT = 515;

// A population made by a real run of the engine.
struct Run {
    SimParameters params;
    CLifeformList list;

    Run(const SimParameters& record, std::uint32_t nAnimals, std::uint32_t nFood, int nSteps, std::int32_t nStopAt)
        : params(record)
    {
        SetSimRandomState(SIM_RANDOM_INITIAL_STATE);
        SeedPopulation(list, &params, nAnimals, nFood);
        for (int i = 0; i < nSteps && list.m_nCount > 0 && list.m_nCount < nStopAt; ++i)
            SimulateStepFast(list);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    ~Run() { ClearPopulation(list); }
};

QImage PaintWith(const std::function<void(CDC*, const CRect&, PaintResources&)>& paint)
{
    QImage target(AREA_WIDTH, AREA_HEIGHT, QImage::Format_RGB32);
    target.fill(Qt::red);
    PaintResources resources;
    {
        QPainter painter(&target);
        const CRect area{0, 0, AREA_WIDTH, AREA_HEIGHT};
        COffscreenDC dc(&painter, &area, RGB(255, 255, 255), &resources);
        paint(&dc, area, resources);
    }
    return target;
}

// Every lifeform in list order over the field, as the display has always painted.
QImage PaintPlainly(const CLifeformList& list)
{
    return PaintWith([&](CDC* pDC, const CRect& area, PaintResources&) {
        CBrush field(FIELD);
        pDC->FillRect(&area, &field);
        PopulationPainter::DrawInOrder(list, pDC);
    });
}

QImage PaintLeavingOutTheHidden(const CLifeformList& list)
{
    PopulationPainter painter(0); // whatever the population's size
    return PaintWith([&](CDC* pDC, const CRect& area, PaintResources& resources) {
        painter.Paint(&list, pDC, PixelBox{area.left, area.top, area.right, area.bottom}, FIELD, resources);
    });
}

void ExpectTheSamePicture(const CLifeformList& list)
{
    const QImage plain = PaintPlainly(list);
    const QImage fast = PaintLeavingOutTheHidden(list);
    for (int y = 0; y < AREA_HEIGHT; ++y) {
        for (int x = 0; x < AREA_WIDTH; ++x) {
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
} // namespace

// Leaving out the lifeforms that older ones paint over must not change a
// pixel: each population here comes from a real run and is painted both ways.
class PopulationPainterTest : public QObject {
    Q_OBJECT

private slots:
    void sparseFieldWithManyAnimals()
    {
        // Default growth: plants barely spread, a few thousand animals wander.
        const Run run(SimParameters{}, 4000, 2000, 40, INT_MAX);
        ExpectTheSamePicture(run.list);
    }

    void denseField()
    {
        const Run run(Record(100, 200), 5, 2000, 1000, 7000);
        ExpectTheSamePicture(run.list);
    }

    void bloomThatCoversTheField()
    {
        const Run run(Record(100, 50), 25, 1000, 1000, 60000);
        ExpectTheSamePicture(run.list);
    }

    void animalsAtTheEdgesAndBeyond()
    {
        const Run run(Record(100, 50), 2000, 5000, 5, INT_MAX);
        // Spread the run's animals over the field's edges, corners and beyond.
        const double places[][2] = {{0, 0},     {639.5, 0},  {0, 479.9}, {640, 480}, {-15, 200},
                                    {655, 100}, {320, -12},  {320, 498}, {320, 520}, {-1e6, 7},
                                    {5, 1e9},   {633, 511}};
        int i = 0;
        for (LifeformNode* pNode = run.list.m_pHead; pNode != nullptr; pNode = pNode->pNext) {
            if (pNode->pLifeform->IsKind(KIND_FOOD))
                continue;
            pNode->pLifeform->m_dX = places[i % std::size(places)][0];
            pNode->pLifeform->m_dY = places[i % std::size(places)][1];
            ++i;
        }
        QVERIFY(i > 0);
        ExpectTheSamePicture(run.list);
    }

    // A lifeform shows as long as one pixel it paints is uncovered: tried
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
        CFood food(static_cast<CLifeformList*>(nullptr));
        CAnimal animal(static_cast<CLifeformList*>(nullptr));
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
        const QImage inked = PaintWith([&](CDC* pDC, const CRect&, PaintResources&) {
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
            QVERIFY(coverage.Seal());
            QVERIFY(!coverage.IsCovered());
            pLifeform->Draw(&coverage);
            QVERIFY2(coverage.Seal(), qPrintable(QStringLiteral("hidden with (%1, %2) open").arg(open.x()).arg(open.y())));
            // A plant's disc is known pixel for pixel (a triangle is not,
            // so it never counts as covering): drawn again, it is hidden.
            if (heading < 0) {
                pLifeform->Draw(&coverage);
                QVERIFY2(!coverage.Seal(), "shows again over itself");
            }
        }
    }

    void extremeEnergies_data()
    {
        QTest::addColumn<int>("segmentationLevel");
        QTest::addColumn<int>("steps");
        // Energies climb to just below 2^31 (the next step wraps them): every
        // plant's disc is hundreds of millions of pixels across.
        QTest::newRow("never split") << INT_MAX << 19;
        // Plants split at 10^9: huge discs among newborn ones of every size.
        QTest::newRow("split at 10^9") << 1000000000 << 40;
    }

    void extremeEnergies()
    {
        QFETCH(int, segmentationLevel);
        QFETCH(int, steps);
        const Run run(Record(INT_MAX, segmentationLevel), 25, 6000, steps, INT_MAX);
        double dLargest = 0;
        for (LifeformNode* pNode = run.list.m_pHead; pNode != nullptr; pNode = pNode->pNext)
            dLargest = std::max(dLargest, pNode->pLifeform->m_dSize);
        QVERIFY(dLargest > 1e7);
        ExpectTheSamePicture(run.list);
    }
};

ZOLVANE_QTEST_MAIN(PopulationPainterTest)
#include "PopulationPainterTest.moc"
