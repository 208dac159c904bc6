/*
 * Checks how CWorld paints a population into an image. It covers the grey empty field, food boxes
 * from position and size, animal colours and energy numbers, drawing order, the picture drawn
 * ahead, and the display never freeing the population. Each test fills an OwnedList through
 * Append, so list order is call order, gives it to a CWorld sized by resize, paints through Paint,
 * and probes pixels with ImageProbe.
 */
#include <QtTest>
#include <numeric>

#include "CAnimal.h"
#include "CFood.h"
#include "CWorld.h"
#include "FieldSize.h"
#include "ImageProbe.h"
#include "PopulationSeeding.h"
#include "SimParameters.h"
#include "SimRandom.h"
#include "OwnedList.h"
#include "TrackedLifeform.h"
#include "QtTestRegistry.h"
#include "TestColours.h"

using namespace ImageProbe;

namespace {
// The fill a food plant shows inside its outline.
constexpr COLORREF FOOD = RGB(127, 255, 0);

QImage Paint(CWorld& world)
{
    QImage image(world.size(), QImage::Format_RGB32);
    // A pixel the render leaves untouched stays red and fails the grey and colour checks.
    image.fill(Qt::red);
    world.render(&image);
    return image;
}

CFood* MakeFood(CLifeformList& list, double x, double y, double size)
{
    // Built in the list's memory, where Append also builds the node that holds it.
    auto* pFood = new (list.Memory()) CFood(&list);
    pFood->m_dX = x;
    pFood->m_dY = y;
    pFood->m_dSize = size;
    return pFood;
}

// An animal heading left (pi): tip at (x - size, y - 1 by rounding), rear
// corners to the right, so its left part lies clear of the energy number
// printed from (x, y) rightwards and downwards.
CAnimal* MakeAnimalHeadingLeft(CLifeformList& list, double x, double y, double size, std::int32_t nKind,
                               std::int32_t nEnergy)
{
    auto* pAnimal = new (list.Memory()) CAnimal(&list);
    pAnimal->m_dX = x;
    pAnimal->m_dY = y;
    pAnimal->m_dSize = size;
    pAnimal->m_dHeading = SIM_PI;
    pAnimal->m_nKind = nKind;
    pAnimal->m_nEnergy = nEnergy;
    return pAnimal;
}
} // namespace

class WorldTest : public QObject {
    Q_OBJECT

private slots:
    void anEmptyWorldIsUniformlyGrey_data()
    {
        QTest::addColumn<bool>("withList");
        QTest::addColumn<QSize>("size");
        QTest::newRow("no list yet") << false << QSize(640, 480);
        QTest::newRow("empty list") << true << QSize(640, 480);
        QTest::newRow("empty list, larger control") << true << QSize(700, 520);
    }

    void anEmptyWorldIsUniformlyGrey()
    {
        QFETCH(bool, withList);
        QFETCH(QSize, size);
        OwnedList population;
        CWorld world;
        // The control asks for at least 640 by 480, whatever size it is given later.
        QVERIFY(world.minimumSizeHint().width() >= 640 && world.minimumSizeHint().height() >= 480);
        world.resize(size);
        if (withList)
            world.SetList(&population);
        QCOMPARE(world.GetList(), withList ? &population : nullptr);
        const QImage image = Paint(world);
        // The image follows the control's size even past 640 by 480, and the extra area is grey as
        // well.
        QCOMPARE(image.size(), size);
        QVERIFY(IsUniform(image, FIELD));
    }

    void aFoodPlantFillsTheBoxItsPositionAndSizeGive_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("size");
        QTest::addColumn<QRect>("pixels"); // the box without its right and bottom edges
        // Position 200 and size 10 give a box from 190 to 210, whose inked pixels run from 190 to
        // 208.
        QTest::newRow("size 10, whole position") << 200.0 << 150.0 << 10.0 << QRect(190, 140, 19, 19);
        // The fractions only move an edge they round across: 200.6 adds a column, while 150.3 adds
        // no row.
        QTest::newRow("size 10, fractions") << 200.6 << 150.3 << 10.0 << QRect(190, 140, 20, 19);
        QTest::newRow("size 25") << 50.0 << 400.0 << 25.0 << QRect(25, 375, 49, 49);
        QTest::newRow("fresh plant, size 1") << 100.0 << 100.0 << 1.0 << QRect(99, 99, 1, 1);
        // Size 0 leaves only the outline's single black pixel, with no fill inside.
        QTest::newRow("size 0: single outline pixel") << 300.0 << 300.0 << 0.0 << QRect(299, 299, 1, 1);
        // x 635 and size 20 give 615 to 655, clipped at the 640 edge to 25 columns.
        QTest::newRow("across the right edge") << 635.0 << 100.0 << 20.0 << QRect(615, 80, 25, 39);
        // y 5 and size 12 give -7 to 17, clipped at the top to rows 0 to 15.
        QTest::newRow("across the top edge") << 320.0 << 5.0 << 12.0 << QRect(308, 0, 23, 16);
        // With no ink at all, InkBounds gives an empty rectangle.
        QTest::newRow("wholly beyond the right edge") << 700.0 << 100.0 << 20.0 << QRect();
    }

    void aFoodPlantFillsTheBoxItsPositionAndSizeGive()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, size);
        QFETCH(QRect, pixels);
        OwnedList population;
        Append(population, MakeFood(population, x, y, size));
        CWorld world;
        world.resize(640, 480);
        world.SetList(&population);
        const QImage image = Paint(world);
        QCOMPARE(InkBounds(image, FIELD), pixels);
        // Only a box at least 3 pixels each way has fill inside its outline. A smaller one is all
        // outline, so its top left pixel is black.
        if (pixels.width() >= 3 && pixels.height() >= 3) {
            const QPoint centre = pixels.center();
            QCOMPARE(At(image, centre.x(), centre.y()), Rgb(FOOD));
        } else if (!pixels.isEmpty()) {
            QCOMPARE(At(image, pixels.left(), pixels.top()), Rgb(BLACK));
        }
    }

    void anAnimalShowsItsColourAndItsEnergy_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("energy");
        QTest::addColumn<COLORREF>("fill");
        // The expected fills take the energy, capped at 255, as the full channel and half of it,
        // rounded down, as the other. For example, 300 gives 255 and 127, and 7 gives 7 and 3.
        QTest::newRow("sex A, rich") << int(KIND_SEX_A) << 300 << RGB(0, 127, 255);
        QTest::newRow("sex A, 100") << int(KIND_SEX_A) << 100 << RGB(0, 50, 100);
        QTest::newRow("sex B, 255") << int(KIND_SEX_B) << 255 << RGB(255, 127, 0);
        QTest::newRow("sex B, 7") << int(KIND_SEX_B) << 7 << RGB(7, 3, 0);
    }

    void anAnimalShowsItsColourAndItsEnergy()
    {
        QFETCH(int, kind);
        QFETCH(int, energy);
        QFETCH(COLORREF, fill);
        OwnedList population;
        Append(population, MakeAnimalHeadingLeft(population, 320.0, 240.0, 20.0, kind, energy));
        CWorld world;
        world.resize(640, 480);
        world.SetList(&population);
        const QImage image = Paint(world);
        // Corners (300, 239), (336, 251), (336, 228).
        QCOMPARE(At(image, 300, 239), Rgb(BLACK));
        // One pixel left of the tip is still field.
        QCOMPARE(At(image, 299, 239), Rgb(FIELD));
        // These points lie left of the animal's position, clear of the energy cell, so they show
        // the fill.
        QCOMPARE(At(image, 310, 239), Rgb(fill));
        QCOMPARE(At(image, 318, 236), Rgb(fill));
        // The energy number: an opaque white cell from the animal's position
        // on, covering the triangle's right part, with black digits in it.
        const QRect firstDigit(320, 240, 6, 12);
        const int nWhite = CountColor(image, firstDigit, WHITE);
        const int nBlack = CountColor(image, firstDigit, BLACK);
        // Every pixel of the first digit's cell is white or black, so nothing of the triangle or
        // the field shows through the opaque cell.
        QCOMPARE(nWhite + nBlack, firstDigit.width() * firstDigit.height());
        QCOMPARE(At(image, 320, 240), Rgb(WHITE));
        QVERIFY(nBlack > 0);
    }

    void aLaterLifeformCoversAnEarlierOne_data()
    {
        QTest::addColumn<bool>("foodFirst");
        QTest::addColumn<COLORREF>("visible");
        // Food at (310, 239) lies inside the animal's filled left part, so whichever comes later
        // in the list shows there.
        QTest::newRow("food, then animal") << true << RGB(0, 127, 255);
        QTest::newRow("animal, then food") << false << FOOD;
    }

    void aLaterLifeformCoversAnEarlierOne()
    {
        QFETCH(bool, foodFirst);
        QFETCH(COLORREF, visible);
        OwnedList population;
        CLifeform* pFood = MakeFood(population, 310.0, 239.0, 6.0);
        CLifeform* pAnimal = MakeAnimalHeadingLeft(population, 320.0, 240.0, 20.0, KIND_SEX_A, 300);
        // List order is drawing order, so the second Append decides the pixel.
        Append(population, foodFirst ? pFood : pAnimal);
        Append(population, foodFirst ? pAnimal : pFood);
        CWorld world;
        world.resize(640, 480);
        world.SetList(&population);
        QCOMPARE(At(Paint(world), 310, 239), Rgb(visible));
    }

    // The picture drawn ahead is the paint's own, pixel for pixel; once it
    // is shown, paints copy it until the population changes; one drawn at
    // another size, or none, leaves the next paint to draw afresh.
    void drawnAheadPictureStandsForThePaint()
    {
        OwnedList population;
        SimParameters params{100, 200, 200, 50, 0, 0, 0, 0};
        // A fixed random state makes the seeding and the 20 steps give the same population on
        // every run.
        population.Random().SetState(7);
        SeedPopulation(population, &params, 25, 400);
        for (int i = 0; i < 20; ++i)
            SimulateStep(population);
        CWorld world;
        world.resize(FIELD_WIDTH, FIELD_HEIGHT);
        world.SetList(&population);
        const QImage painted = Paint(world);
        // The drawn-ahead picture may come in another pixel format, so it is converted before the
        // comparison.
        QCOMPARE(world.DrawAhead(world.size()).convertToFormat(QImage::Format_RGB32), painted);

        QImage marked(world.size(), QImage::Format_RGB32);
        // Blue differs from any real paint, so an equal result proves the paint copied this
        // picture.
        marked.fill(Qt::blue);
        world.ShowDrawnAhead(marked, world.size());
        QCOMPARE(Paint(world), marked);
        QCOMPARE(Paint(world), marked);
        // A population change discards the shown picture, so the next paint draws afresh.
        world.PopulationChanged();
        QCOMPARE(Paint(world), painted);

        // A picture of a size other than the control's is not used.
        world.ShowDrawnAhead(marked, QSize(100, 100));
        QCOMPARE(Paint(world), painted);
        world.ShowDrawnAhead(marked, world.size());
        // An empty image withdraws the picture shown before it.
        world.ShowDrawnAhead(QImage(), world.size()); // a later step, with nothing drawn ahead
        QCOMPARE(Paint(world), painted);
    }

    // The display shows the population and owns none of it: the run that
    // owns the population frees it.
    void theDestructorLeavesThePopulationAlone_data()
    {
        QTest::addColumn<bool>("withList");
        QTest::addRow("list set") << true;
        QTest::addRow("no list") << false;
    }

    void theDestructorLeavesThePopulationAlone()
    {
        QFETCH(bool, withList);
        std::vector<int> log;
        OwnedList population;
        // TrackedLifeform writes its id into log when deleted, so an empty log means nothing was
        // freed.
        Append(population, new (population.Memory()) TrackedLifeform(0, KIND_FOOD, &log));
        {
            CWorld world;
            if (withList)
                world.SetList(&population);
        }
        QVERIFY(log.empty());
        // The node is still in the list after the world is gone.
        QCOMPARE(population.m_nCount, 1);
    }
};

ZOLVANE_QTEST_MAIN(WorldTest)
#include "WorldTest.moc"
