/*
 * Checks the population diagram through its rendered pixels and its getters. Each render of
 * CDiagram takes one sample of animal and food counts from the list given to SetList, keeps up to
 * 630 samples, and plots them from x 10 rightwards above a time axis on y 200. A scale is found at
 * one paint and used only at the next, so several tests paint twice before checking. A step source
 * callback tags each sample with a step, and StepAt and StepClicked map columns back to those
 * steps.
 */
#include <QSignalSpy>
#include <QtTest>
#include <optional>

#include "CDiagram.h"
#include "ImageProbe.h"
#include "PainterCanvas.h"
#include "OwnedList.h"
#include "TrackedLifeform.h"
#include "QtTestRegistry.h"
#include "TestColours.h"

using namespace ImageProbe;

namespace {
// Food samples are found by this colour; where an animal point and a food point share a pixel,
// this colour is the one that shows, as the first data row expects.
constexpr COLORREF FOOD_CURVE = RGB(0, 191, 0);

// One paint of the diagram, which also takes one sample.
QImage Paint(CDiagram& diagram)
{
    QImage image(diagram.size(), QImage::Format_RGB32);
    // The red fill makes any pixel the render leaves alone differ from the white, black and green
    // the tests look for.
    image.fill(Qt::red);
    diagram.render(&image);
    return image;
}

// The y of the given colour in one column of the plot, or -1.
int PlottedY(const QImage& image, int x, COLORREF cr)
{
    // Scans y 0 to 200 top down, the time axis included, and returns the first match; a sample
    // plotted above y 0 is cut off and gives -1.
    for (int y = 0; y <= 200; ++y) {
        if (At(image, x, y) == Rgb(cr))
            return y;
    }
    return -1;
}

// A diagram of its usual size over a population that the test controls.
struct DiagramFixture {
    OwnedList population;
    CDiagram diagram;

    DiagramFixture()
    {
        // 640 x 220 fits the plot: the axis at x 10 plus 630 sample columns end at x 639, and the
        // time axis on y 200 leaves 19 rows below it for the "Time" label.
        diagram.resize(640, 220);
        diagram.SetList(&population);
    }
};
} // namespace

class DiagramTest : public QObject {
    Q_OBJECT

private slots:
    void beforeAListIsSetOnlyTheBackgroundShows()
    {
        CDiagram diagram;
        QVERIFY(diagram.minimumSizeHint().width() >= 640 && diagram.minimumSizeHint().height() >= 220);
        diagram.resize(640, 220);
        // A first paint, then the checked one: with no list, neither paint adds a sample or draws
        // axes, curves or labels.
        Paint(diagram);
        const QImage image = Paint(diagram);
        QVERIFY(IsUniform(image, WHITE));
        QVERIFY(diagram.GetAnimalCounts().empty());
        QVERIFY(diagram.GetFoodCounts().empty());
    }

    void theFirstSampleIsPlottedAtItsCounts_data()
    {
        QTest::addColumn<int>("animals");
        QTest::addColumn<int>("food");
        QTest::addColumn<int>("animalY");
        QTest::addColumn<int>("foodY");
        // At scale 1 a count n plots at y 200 - n: 25 gives 175, 199 gives 1, and 0 lies on the
        // time axis itself.
        QTest::newRow("25 and 25 meet, green on top") << 25 << 25 << 175 << 175;
        QTest::newRow("empty list: on the time axis") << 0 << 0 << 200 << 200;
        QTest::newRow("199 stays inside the frame") << 199 << 50 << 1 << 150;
        QTest::newRow("animals only") << 30 << 0 << 170 << 200;
    }

    void theFirstSampleIsPlottedAtItsCounts()
    {
        QFETCH(int, animals);
        QFETCH(int, food);
        QFETCH(int, animalY);
        QFETCH(int, foodY);
        DiagramFixture fixture;
        Refill(fixture.population, animals, food);
        const QImage image = Paint(fixture.diagram);
        QCOMPARE(fixture.diagram.GetAnimalCounts(), std::vector<std::int32_t>{animals});
        QCOMPARE(fixture.diagram.GetFoodCounts(), std::vector<std::int32_t>{food});
        QCOMPARE(At(image, 10, foodY), Rgb(FOOD_CURVE));
        if (animalY != foodY)
            QCOMPARE(At(image, 10, animalY), Rgb(BLACK));
        // One sample is one green pixel in column 10 and none to its right, so a single sample
        // draws no line.
        QCOMPARE(CountColor(image, QRect(10, 0, 1, 201), FOOD_CURVE), 1);
        QCOMPARE(CountColor(image, QRect(11, 0, 629, 200), FOOD_CURVE), 0);
    }

    void kindsOtherThanFoodCountAsAnimals()
    {
        DiagramFixture fixture;
        // Only KIND_FOOD counts as food; both sexes and the kinds 0 and 7 all count as animals,
        // which gives 4 and 2.
        for (std::int32_t nKind : {KIND_FOOD, KIND_SEX_A, KIND_SEX_B, 0, 7, KIND_FOOD})
            Append(fixture.population, new (fixture.population.Memory()) TrackedLifeform(0, nKind, nullptr));
        Paint(fixture.diagram);
        QCOMPARE(fixture.diagram.GetAnimalCounts(), std::vector<std::int32_t>{4});
        QCOMPARE(fixture.diagram.GetFoodCounts(), std::vector<std::int32_t>{2});
    }

    void theLegendShowsTheLatestCountsOnTwoLines()
    {
        DiagramFixture fixture;
        Refill(fixture.population, 3, 8);
        Paint(fixture.diagram);
        Refill(fixture.population, 25, 17);
        const QImage image = Paint(fixture.diagram);
        // The expected legend goes through the same text call on a plain canvas, and only the
        // legend's rectangle is compared, so the first paint's 3 and 8 must not remain.
        PainterCanvas expected(640, 220);
        CRect legend{15, 17, 200, 50};
        expected.dc.DrawText("Animals: 25\nFood: 17", &legend, DT_MODIFYSTRING);
        const QRect area(15, 17, 185, 33);
        QCOMPARE(image.copy(area), expected.Finish().copy(area));
    }

    void theAxesAndLabelsFrameThePlot()
    {
        DiagramFixture fixture;
        Refill(fixture.population, 0, 0);
        const QImage image = Paint(fixture.diagram);
        // The vertical axis from the top edge down to y 199, the time axis on
        // y 200 from x 10 on, where the sample of 0 and 0 lies.
        QCOMPARE(CountColor(image, QRect(10, 0, 1, 200), BLACK), 200);
        // The sample of 0 and 0 covers the corner where the two axes meet.
        QCOMPARE(At(image, 10, 200), Rgb(FOOD_CURVE));
        QCOMPARE(CountColor(image, QRect(11, 200, 629, 1), BLACK), 629);
        QCOMPARE(CountColor(image, QRect(0, 0, 10, 200), BLACK), 0);
        // Nothing black below the time axis up to x 600; the "Time" label sits from x 603 on.
        QCOMPARE(CountColor(image, QRect(11, 201, 590, 19), BLACK), 0);
        QVERIFY(CountColor(image, QRect(603, 201, 37, 19), BLACK) > 0); // "Time"
        QVERIFY(CountColor(image, QRect(15, 2, 135, 15), BLACK) > 0);   // "Population size"
        QVERIFY(CountColor(image, QRect(150, 2, 490, 15), BLACK) == 0);
    }

    void theScaleFoundAtOnePaintIsAppliedAtTheNext_data()
    {
        QTest::addColumn<int>("food");
        QTest::addColumn<int>("firstY"); // -1: above the frame, cut off
        QTest::addColumn<int>("secondY");
        QTest::addColumn<int>("scale"); // after the second paint
        // The first paint still uses scale 1, so 200 plots at y 0, while 399 and 400 fall above
        // the frame. The second paint uses the scale the first one found: 200 / 2 = 100 gives y
        // 100, 399 / 2 = 199 gives y 1, and 400 / 3 = 133 gives y 67.
        QTest::newRow("199") << 199 << 1 << 1 << 1;
        QTest::newRow("200") << 200 << 0 << 100 << 2;
        QTest::newRow("399") << 399 << -1 << 1 << 2;
        QTest::newRow("400") << 400 << -1 << 67 << 3;
    }

    void theScaleFoundAtOnePaintIsAppliedAtTheNext()
    {
        QFETCH(int, food);
        QFETCH(int, firstY);
        QFETCH(int, secondY);
        QFETCH(int, scale);
        DiagramFixture fixture;
        Refill(fixture.population, 0, food);
        // Before any paint the scale is 1.
        QCOMPARE(fixture.diagram.GetScale(), 1);
        const QImage first = Paint(fixture.diagram);
        QCOMPARE(PlottedY(first, 10, FOOD_CURVE), firstY);
        const QImage second = Paint(fixture.diagram);
        QCOMPARE(PlottedY(second, 10, FOOD_CURVE), secondY);
        // Column 11 holds the second sample of the same count, plotted at the same scale.
        QCOMPARE(PlottedY(second, 11, FOOD_CURVE), secondY);
        QCOMPARE(fixture.diagram.GetScale(), scale);
    }

    void theHistoryKeepsTheLatest630Samples_data()
    {
        QTest::addColumn<int>("paints");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("oldest");
        // One sample of food 5 comes first, then paints - 1 samples of food 3. Once there are more
        // than 630, the oldest drops, so from 631 paints on the front is 3 and the length stays at
        // 630.
        QTest::newRow("629") << 629 << 629 << 5;
        QTest::newRow("630") << 630 << 630 << 5;
        QTest::newRow("631: the first one goes") << 631 << 630 << 3;
        QTest::newRow("700") << 700 << 630 << 3;
    }

    void theHistoryKeepsTheLatest630Samples()
    {
        QFETCH(int, paints);
        QFETCH(int, length);
        QFETCH(int, oldest);
        DiagramFixture fixture;
        Refill(fixture.population, 1, 5);
        Paint(fixture.diagram);
        Refill(fixture.population, 2, 3);
        QImage image;
        // The image kept is the last paint of the loop; every row has at least 629 paints, so it
        // is always set.
        for (int i = 1; i < paints; ++i)
            image = Paint(fixture.diagram);
        QCOMPARE(fixture.diagram.GetAnimalCounts().size(), std::size_t(length));
        QCOMPARE(fixture.diagram.GetFoodCounts().size(), std::size_t(length));
        QCOMPARE(fixture.diagram.GetFoodCounts().front(), oldest);
        QCOMPARE(fixture.diagram.GetFoodCounts().back(), 3);
        // The oldest sample is at x 10, the newest at 10 + length - 1 with 200 - 3 = 197, and
        // nothing lies beyond: 630 samples fill x 10 to 639.
        QCOMPARE(PlottedY(image, 10, FOOD_CURVE), 200 - oldest);
        QCOMPARE(PlottedY(image, 10 + length - 1, FOOD_CURVE), 197);
        QCOMPARE(CountColor(image, QRect(10 + length, 0, 640 - 10 - length, 200), FOOD_CURVE), 0);
    }

    void resetHistoryLeavesOneSampleAfterOnePaintAndKeepsTheScale()
    {
        DiagramFixture fixture;
        Refill(fixture.population, 0, 400);
        Paint(fixture.diagram);
        Paint(fixture.diagram);
        // The 400 found at the first paint gives scale 3 for the second.
        QCOMPARE(fixture.diagram.GetScale(), 3);
        fixture.diagram.ResetHistory();
        QVERIFY(fixture.diagram.GetAnimalCounts().empty());
        QVERIFY(fixture.diagram.GetFoodCounts().empty());
        Refill(fixture.population, 0, 10);
        const QImage image = Paint(fixture.diagram);
        QCOMPARE(fixture.diagram.GetAnimalCounts(), std::vector<std::int32_t>{0});
        QCOMPARE(fixture.diagram.GetFoodCounts(), std::vector<std::int32_t>{10});
        // The paint after the reset still uses the old scale: 200 - 10 / 3 = 197. Only after it
        // does the single sample of 10 bring the scale back to 1.
        QCOMPARE(PlottedY(image, 10, FOOD_CURVE), 200 - 10 / 3);
        QCOMPARE(fixture.diagram.GetScale(), 1);
    }

    // Each column names the step its sample showed, also once the oldest
    // samples go, after a history of counts is set, and after a reset; a
    // click there asks for that step, and a column of no step asks for none.
    void eachColumnNamesTheStepItsSampleShowed()
    {
        DiagramFixture fixture;
        std::int64_t nStep = 100;
        std::optional<std::int64_t> shown;
        fixture.diagram.SetStepSource([&shown] { return shown; });
        Paint(fixture.diagram); // outside a run: no step
        for (int i = 0; i < 700; ++i) {
            shown = nStep++;
            Paint(fixture.diagram);
        }
        // 701 samples were taken and 630 kept, so x 10 shows step 100 + 700 - 630 = 170 and x 639
        // shows the last, 799; x 9 and x 640 lie outside the samples.
        QCOMPARE(fixture.diagram.StepAt(9), std::nullopt);
        QCOMPARE(fixture.diagram.StepAt(10), std::optional<std::int64_t>(100 + 700 - 630));
        QCOMPARE(fixture.diagram.StepAt(10 + 629), std::optional<std::int64_t>(799));
        QCOMPARE(fixture.diagram.StepAt(10 + 630), std::nullopt);

        QSignalSpy clicked(&fixture.diagram, &CDiagram::StepClicked);
        // Only the left click on a sample column emits: x 12 gives 170 + 2, while the right click
        // and the click at x 5 give nothing.
        QTest::mouseClick(&fixture.diagram, Qt::LeftButton, {}, QPoint(12, 100));
        QTest::mouseClick(&fixture.diagram, Qt::RightButton, {}, QPoint(13, 100));
        QTest::mouseClick(&fixture.diagram, Qt::LeftButton, {}, QPoint(5, 100));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.first().first().value<std::int64_t>(), 100 + 700 - 630 + 2);

        // From 700 set entries, the expected steps 700 - 629 = 71 at x 10 and 699 at x 638 mean
        // 629 entries fill columns 10 to 638. That leaves x 639 for the next paint, which takes no
        // step here.
        fixture.diagram.SetHistory(std::vector<PopulationCount>(700));
        QCOMPARE(fixture.diagram.StepAt(10), std::optional<std::int64_t>(700 - 629));
        QCOMPARE(fixture.diagram.StepAt(10 + 628), std::optional<std::int64_t>(699));
        shown = std::nullopt;
        Paint(fixture.diagram);
        QCOMPARE(fixture.diagram.StepAt(10 + 629), std::nullopt);

        fixture.diagram.ResetHistory();
        QCOMPARE(fixture.diagram.StepAt(10), std::nullopt);
    }
};

ZOLVANE_QTEST_MAIN(DiagramTest)
#include "DiagramTest.moc"
