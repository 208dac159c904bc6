#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <gtest/gtest.h>

#include "PopulationHistory.h"
#include "PopulationPlot.h"
#include "TestedPrograms.h"
#include "ScratchFolder.h"

namespace {

const QRgb BLACK = qRgb(0, 0, 0);
const QRgb GREEN = qRgb(0, 191, 0);

QImage Decoded(const std::string& png)
{
    return QImage::fromData(QByteArray(png.data(), static_cast<qsizetype>(png.size())), "PNG");
}

// Inside the plotting area, clear of the axes, their labels and the legend
// in the top right corner: only the curves and the grey grid lines.
const QRect CURVES(100, 46, 650, 400);

// The pixels of a colour in a region (the whole image by default).
int CountPixels(const QImage& image, QRgb colour, QRect region = {})
{
    if (region.isNull())
        region = image.rect();
    int count = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x)
            count += image.pixel(x, y) == colour ? 1 : 0;
    }
    return count;
}

// The topmost and bottommost rows holding the colour in a region; -1 if none.
std::pair<int, int> RowsHolding(const QImage& image, QRgb colour, const QRect& region)
{
    int top = -1;
    int bottom = -1;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            if (image.pixel(x, y) == colour) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
    }
    return {top, bottom};
}

// The first and last columns of a region that hold a dark pixel (text or
// line, not the light grid); {-1, -1} if none.
std::pair<int, int> InkColumns(const QImage& image, const QRect& region)
{
    int first = -1;
    int last = -1;
    for (int x = region.left(); x <= region.right(); ++x) {
        for (int y = region.top(); y <= region.bottom(); ++y) {
            if (qGray(image.pixel(x, y)) < 160) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

// The leftmost column that is dark from the top to the bottom of the
// plotting area: the count axis.
int CountAxisColumn(const QImage& image, int areaTop, int areaBottom)
{
    for (int x = 0; x < image.width(); ++x) {
        bool whole = true;
        for (int y = areaTop; y <= areaBottom && whole; ++y)
            whole = qGray(image.pixel(x, y)) < 160;
        if (whole)
            return x;
    }
    return -1;
}

// How wide a text is in ink when drawn alone, with room all round.
int InkWidth(const QString& text)
{
    QImage canvas(400, 40, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setFont(PopulationPlot::TextFont());
        painter.setPen(Qt::black);
        painter.drawText(QRect(100, 0, 300, 40), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    const auto [first, last] = InkColumns(canvas, canvas.rect());
    return first < 0 ? 0 : last - first + 1;
}

QImage Render(const PopulationHistory& history, PlotScale scale = PlotScale::Linear)
{
    const auto png = PopulationPlot::RenderPng(history, "a test run\nits second line", scale);
    EXPECT_TRUE(png.Ok()) << png.strError;
    return Decoded(png.value);
}

TEST(PopulationPlot, ARunOfZolvaneSimIsDrawnInTheDiagramsColoursOnWhite)
{
    ScratchFolder folder;
    const std::string path = folder.PathOf("run.png");
    const ProcessResult result =
        SIM.Run({"--steps", "400", "--food-raise-speed", "30", "--animals", "40", "--plot", path});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const QImage image = Decoded(ScratchFolder::ReadFile(path));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), PopulationPlot::WIDTH);
    EXPECT_EQ(image.height(), PopulationPlot::HEIGHT);
    EXPECT_EQ(image.pixel(2, PopulationPlot::HEIGHT - 2), qRgb(255, 255, 255));
    // The curves, not only the legend's samples, hold both colours.
    EXPECT_GT(CountPixels(image, BLACK, CURVES), 50);
    EXPECT_GT(CountPixels(image, GREEN, CURVES), 50);
}

TEST(PopulationPlot, AOneStepSpikeInALongRunKeepsItsHeight)
{
    // Far more steps than pixel columns; one step of the food is ten times the
    // rest, on a step that no regular choice of one step per column would take.
    PopulationHistory history;
    for (std::int64_t step = 0; step <= 100000; ++step)
        history.OnStep(step, {5, step == 61237 ? 1000 : 100});
    const QImage image = Render(history);
    const auto [top, bottom] = RowsHolding(image, GREEN, CURVES);
    ASSERT_GE(top, 0);
    // The scale runs to 1000: the spike reaches the top, the rest lies low.
    EXPECT_LT(top, 53);
    EXPECT_GT(bottom, 380);
    EXPECT_LT(CountPixels(image, GREEN, QRect(100, 46, 650, 200)), 400) << "the spike is a few columns wide";
}

TEST(PopulationPlot, FoodIsDrawnOverTheAnimalsWhereTheyMeet)
{
    PopulationHistory history;
    for (std::int64_t step = 0; step <= 50; ++step)
        history.OnStep(step, {step, step});
    const QImage image = Render(history);
    EXPECT_GT(CountPixels(image, GREEN, CURVES), 300);
    EXPECT_EQ(CountPixels(image, BLACK, CURVES), 0);
}

TEST(PopulationPlot, ALogarithmicScaleShowsAFewAnimalsBesideManyPlants)
{
    PopulationHistory history;
    for (std::int64_t step = 0; step <= 100; ++step)
        history.OnStep(step, {5, 100000});
    EXPECT_EQ(CountPixels(Render(history, PlotScale::Linear), BLACK, CURVES), 0) << "5 of 100000 lies on the axis";
    const QImage logarithmic = Render(history, PlotScale::Logarithmic);
    const auto [top, bottom] = RowsHolding(logarithmic, BLACK, CURVES);
    ASSERT_GE(top, 0);
    EXPECT_EQ(top, bottom) << "a constant count is one horizontal line";
    EXPECT_GT(CountPixels(logarithmic, BLACK, CURVES), 600);
    // log10(1 + 5) / log10(1 + 100000) of the height above the axis.
    EXPECT_NEAR(top, 451 - 0.1556 * 403, 2);
}

// The widest count label is the top one; it must be drawn whole, left of its
// tick, up to counts of twice the largest --max-population (one step can
// double a population) and beyond.
TEST(PopulationPlot, TheTopCountLabelIsDrawnWholeOnBothScales)
{
    struct Case {
        PlotScale scale;
        std::int32_t peak;
        const char* topLabel;
    };
    const Case cases[] = {
        {PlotScale::Linear, 100, "100"},
        {PlotScale::Linear, 1000000, "1000000"},
        {PlotScale::Linear, 10000000, "10000000"},
        {PlotScale::Linear, 200000000, "200000000"},
        {PlotScale::Linear, 2147483647, "2500000000"},
        {PlotScale::Logarithmic, 100, "100"},
        {PlotScale::Logarithmic, 1000000, "1000000"},
        {PlotScale::Logarithmic, 9000000, "10000000"},
        {PlotScale::Logarithmic, 200000000, "1000000000"},
        {PlotScale::Logarithmic, 2147483647, "10000000000"},
    };
    int argc = 3;
    char* argv[] = {const_cast<char*>("test"), const_cast<char*>("-platform"), const_cast<char*>("offscreen"), nullptr};
    const QGuiApplication application(argc, argv); // for the reference text; the plot uses it too
    // The plotting area's top and bottom, where the top tick and the axis' foot lie.
    const int areaTop = 48;
    const int areaBottom = PopulationPlot::HEIGHT - 48 - 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topLabel);
        PopulationHistory history;
        history.OnStep(0, {0, c.peak});
        history.OnStep(1, {0, 0});
        const QImage image = Render(history, c.scale);
        const int axis = CountAxisColumn(image, areaTop, areaBottom);
        ASSERT_GT(axis, 0);
        // Left of the tick, in the rows of the top label.
        const QRect labelBand(0, areaTop - 8, axis - 5 - 1, 17);
        const auto [first, last] = InkColumns(image, labelBand);
        ASSERT_GE(first, 0);
        EXPECT_GT(first, 0) << "the label reaches the image's edge";
        EXPECT_NEAR(last - first + 1, InkWidth(QString::fromLatin1(c.topLabel)), 1) << "the label is cut";
    }
}

TEST(PopulationPlot, AnEmptyOrOneStepRunStillMakesAnImage)
{
    PopulationHistory history;
    EXPECT_FALSE(Render(history).isNull());
    history.OnStep(0, {0, 0});
    const QImage oneStep = Render(history);
    EXPECT_EQ(oneStep.size(), QSize(PopulationPlot::WIDTH, PopulationPlot::HEIGHT));
}

TEST(PopulationPlot, ARefusedPlotFileIsBadInputAndNothingRuns)
{
    ScratchFolder folder;
    const ProcessResult result = SIM.Run({"--steps", "5", "--plot", folder.PathOf("missing/run.png")});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("zolvane-sim: --plot takes a file name to write, not \"", 0), 0u) << result.err;
}

} // namespace
