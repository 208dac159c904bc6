/*
 * Checks that the painter-backed drawing surface produces, on a 64 x 48 image, exactly what the
 * plain reference drawings below produce: a pixel-by-pixel ellipse and a line stepped over its
 * whole length. Each case draws through DrawOnSurface, which fills a canvas with FIELD, selects a
 * FILL brush, runs the drawing callback and flattens the result into a row-by-row Raster. The
 * expected raster starts from BlankRaster, and the reference writes into it. FirstDifference turns
 * a mismatch into a readable message. Further slots check shapes and text at 32-bit extremes, a
 * plant of INT_MAX energy, font pixel heights and the text sprite cache's byte budget.
 */
#include <QtTest>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "CFood.h"
#include "COffscreenDC.h"
#include "ImageProbe.h"
#include "PainterCanvas.h"
#include "PainterFonts.h"
#include "TextSprites.h"
#include "OwnedList.h"
#include "QtTestRegistry.h"
#include "TestColours.h"

using namespace ImageProbe;

namespace {
// Interior colour of filled shapes; BLACK marks outlines and lines and FIELD the background, so
// each pixel shows which part of a shape wrote it.
constexpr COLORREF FILL = RGB(127, 255, 0);
constexpr int IMAGE_WIDTH = 64;
constexpr int IMAGE_HEIGHT = 48;

using Raster = std::vector<QRgb>; // IMAGE_WIDTH x IMAGE_HEIGHT, row by row

// The canvas is cleared to FIELD too, so an expected raster starts exactly as the surface does
// before drawing.
Raster BlankRaster() { return Raster(IMAGE_WIDTH * IMAGE_HEIGHT, Rgb(FIELD)); }

// Pixels are appended row by row, which gives the same y * IMAGE_WIDTH + x layout the reference
// drawings index into.
Raster ToRaster(const QImage& image)
{
    Raster raster;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            raster.push_back(At(image, x, y));
    return raster;
}

// Where two pictures first part, for the failure message.
QByteArray FirstDifference(const Raster& actual, const Raster& expected)
{
    // Both rasters have IMAGE_WIDTH * IMAGE_HEIGHT entries, and index i maps back to column i % 64
    // and row i / 64; for example, i = 130 is pixel (2, 2).
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] != expected[i])
            return QStringLiteral("first difference at (%1, %2): %3 instead of %4")
                .arg(i % IMAGE_WIDTH)
                .arg(i / IMAGE_WIDTH)
                .arg(actual[i], 6, 16, QChar('0'))
                .arg(expected[i], 6, 16, QChar('0'))
                .toLatin1();
    }
    // An empty message when the rasters agree; QVERIFY2 only prints it on failure.
    return {};
}

// The ellipse as the surface has always drawn it, pixel by pixel and written
// for reading rather than speed: in a box of W x H pixels, row r holds the
// pixels whose centres lie inside the inscribed ellipse, at least the middle
// one, and the two middle rows reach the box's left and right edges. A
// pixel of the figure is outline when one of its four neighbours is not.
class ReferenceEllipse {
public:
    // The corners are normalised, so a box and its inverted form give the same figure. Sizes are
    // kept in 64 bits so that the widest box, INT_MIN to INT_MAX, has width 4294967295 without
    // overflow.
    ReferenceEllipse(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2)
        : m_nLeft(std::min(x1, x2)), m_nTop(std::min(y1, y2)), m_nWidth(std::max(x1, x2) - m_nLeft),
          m_nHeight(std::max(y1, y2) - m_nTop)
    {
    }

    // Only the image's own pixels are visited, each translated into box coordinates, so the cost
    // does not depend on the box size. A figure pixel with any neighbour outside the figure
    // becomes outline.
    void DrawOn(Raster& raster) const
    {
        for (int y = 0; y < IMAGE_HEIGHT; ++y) {
            for (int x = 0; x < IMAGE_WIDTH; ++x) {
                const std::int64_t c = x - m_nLeft;
                const std::int64_t r = y - m_nTop;
                if (!InFigure(c, r))
                    continue;
                const bool bRim =
                    !InFigure(c - 1, r) || !InFigure(c + 1, r) || !InFigure(c, r - 1) || !InFigure(c, r + 1);
                raster[y * IMAGE_WIDTH + x] = Rgb(bRim ? BLACK : FILL);
            }
        }
    }

private:
    // Anything outside the box is out, so a zero width or height draws nothing.
    bool InFigure(std::int64_t c, std::int64_t r) const
    {
        if (r < 0 || r >= m_nHeight || c < 0 || c >= m_nWidth)
            return false;
        std::int64_t nIndent = 0;
        // The two middle rows get no indent. With H = 4 these are rows 1 and 2; with H = 5 both
        // expressions give row 2.
        if (r != (m_nHeight - 1) / 2 && r != m_nHeight / 2) {
            const double a = m_nWidth / 2.0;
            const double b = m_nHeight / 2.0;
            const double dy = (r + 0.5 - b) / b;
            // Half the ellipse's width at the row centre. The first pixel whose centre c + 0.5
            // reaches a - half is ceil(a - half - 0.5). Example with W = H = 4, row 0: dy = -0.75,
            // half ≈ 1.32, so ceil(0.18) = 1. The clamp to (W - 1) / 2 = 1 keeps at least the
            // middle pixels 1 and 2.
            const double half = a * std::sqrt(std::max(0.0, 1.0 - dy * dy));
            nIndent =
                std::clamp<std::int64_t>(static_cast<std::int64_t>(std::ceil(a - half - 0.5)), 0, (m_nWidth - 1) / 2);
        }
        // The indent applies on both sides, so each row is symmetric about the box centre.
        return c >= nIndent && c < m_nWidth - nIndent;
    }

    std::int64_t m_nLeft;
    std::int64_t m_nTop;
    std::int64_t m_nWidth;
    std::int64_t m_nHeight;
};

// The pen's line as the surface has always drawn it: every step of the
// whole line, the start point drawn and the end point not.
void DrawReferenceLine(Raster& raster, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1)
{
    // Differences are taken in 64 bits, so ends anywhere in the 32-bit range cannot overflow.
    const std::int64_t dx = std::llabs(x1 - x0);
    const std::int64_t dy = std::llabs(y1 - y0);
    const int sx = x1 >= x0 ? 1 : -1;
    const int sy = y1 >= y0 ? 1 : -1;
    // When dx equals dy the line counts as shallow; extremeLinesKeepToTheIdealLine decides
    // steepness the same way.
    const bool bSteep = dy > dx;
    const std::int64_t nMajor = bSteep ? dy : dx;
    const std::int64_t nMinor = bSteep ? dx : dy;
    // The error starts at half the major length, which centres the minor steps. For (0,0) to (4,2)
    // the pixels drawn are (0,0), (1,0), (2,1) and (3,1), and the end (4,2) is left out.
    std::int64_t nError = nMajor / 2;
    std::int64_t x = x0;
    std::int64_t y = y0;
    // Every step of the line is walked, even those outside the image, so the far ends in
    // linesMatchTheReference_data are millions of pixels away rather than billions. A zero-length
    // line draws nothing.
    for (std::int64_t i = 0; i < nMajor; ++i) {
        // Only points inside the image are written; the walk itself is unchanged by clipping.
        if (x >= 0 && x < IMAGE_WIDTH && y >= 0 && y < IMAGE_HEIGHT)
            raster[y * IMAGE_WIDTH + x] = Rgb(BLACK);
        nError -= nMinor;
        if (nError < 0) {
            nError += nMajor;
            (bSteep ? x : y) += bSteep ? sx : sy;
        }
        (bSteep ? y : x) += bSteep ? sy : sx;
    }
}

// bSprites is passed straight to the surface. The ellipse cases run both settings against one
// expected raster, while the line cases use only true.
Raster DrawOnSurface(bool bSprites, const std::function<void(CPainterDC&)>& draw)
{
    PainterCanvas canvas(IMAGE_WIDTH, IMAGE_HEIGHT, FIELD);
    canvas.dc.SetSprites(bSprites);
    // The brush is selected before the callback so that Ellipse fills with FILL. It stays alive
    // until the image has been finished.
    CBrush brush(FILL);
    canvas.dc.SelectObject(&brush);
    draw(canvas.dc);
    return ToRaster(canvas.Finish());
}

struct Box {
    // 64-bit corners, so that cx - nSide / 2 + nSide cannot overflow for the far placements.
    qint64 x1, y1, x2, y2;
};
} // namespace

// Drawing is cut to the image before any work that grows with the shape, so
// these compare every pixel with the plain definitions above: wherever a
// shape lies, however large, and whichever way its box is given.
class ClippedDrawingTest : public QObject {
    Q_OBJECT

private slots:
    void ellipsesMatchTheReference_data()
    {
        QTest::addColumn<qint64>("x1");
        QTest::addColumn<qint64>("y1");
        QTest::addColumn<qint64>("x2");
        QTest::addColumn<qint64>("y2");
        // Where the box's centre lies, relative to the image.
        const struct {
            const char* name;
            double fx;
            double fy;
        } places[] = {
            {"inside", 0.5, 0.5},          {"left edge", 0.0, 0.5},   {"right edge", 1.0, 0.5},
            {"top edge", 0.5, 0.0},        {"bottom edge", 0.5, 1.0}, {"top left", 0.0, 0.0},
            {"top right", 1.0, 0.0},       {"bottom left", 0.0, 1.0}, {"bottom right", 1.0, 1.0},
            {"off to the left", -60, 0.5}, {"far below", 0.5, 1e6},
        };
        // Sides 0, 1 and 2 give degenerate figures. The others give odd and even sizes smaller or
        // larger than the image. Because nSide / 2 truncates, x2 - x1 is always exactly nSide.
        for (const qint64 nSide : {0, 1, 2, 255, 256, 257, 1000}) {
            for (const auto& place : places) {
                // The centre scales with the image. "inside" with side 257 gives the box (-96,
                // -104, 161, 153), "off to the left" puts the centre at x = -3840 and "far below"
                // at y = 48000000.
                const auto cx = static_cast<qint64>(place.fx * IMAGE_WIDTH);
                const auto cy = static_cast<qint64>(place.fy * IMAGE_HEIGHT);
                const Box box{cx - nSide / 2, cy - nSide / 2, cx - nSide / 2 + nSide, cy - nSide / 2 + nSide};
                QTest::addRow("%lld, %s", static_cast<long long>(nSide), place.name)
                    << box.x1 << box.y1 << box.x2 << box.y2;
                // The same box with its corners swapped must draw the same pixels.
                QTest::addRow("%lld, %s, inverted", static_cast<long long>(nSide), place.name)
                    << box.x2 << box.y2 << box.x1 << box.y1;
            }
        }
        // Boxes much larger than the image in one direction, or in both, up to the whole 32-bit
        // range, whose rims cross the image in different places.
        QTest::newRow("flat and wide across the image") << qint64{-3000} << qint64{20} << qint64{3000} << qint64{27};
        QTest::newRow("narrow and tall across the image") << qint64{30} << qint64{-700} << qint64{33} << qint64{900};
        QTest::newRow("the widest box there is")
            << qint64{INT_MIN} << qint64{INT_MIN} << qint64{INT_MAX} << qint64{INT_MAX};
        QTest::newRow("rim through the image") << qint64{-2000} << qint64{-20} << qint64{40} << qint64{2000};
        QTest::newRow("rim at the far right") << qint64{INT_MIN} << qint64{0} << qint64{50} << qint64{40};
    }

    void ellipsesMatchTheReference()
    {
        QFETCH(qint64, x1);
        QFETCH(qint64, y1);
        QFETCH(qint64, x2);
        QFETCH(qint64, y2);
        Raster expected = BlankRaster();
        ReferenceEllipse(x1, y1, x2, y2).DrawOn(expected);
        for (const bool bSprites : {true, false}) {
            const Raster actual = DrawOnSurface(bSprites, [&](CPainterDC& dc) {
                // Every row's values fit in int, so the casts keep them unchanged, while the
                // reference works on the same numbers in 64 bits.
                dc.Ellipse(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2));
            });
            QVERIFY2(actual == expected, FirstDifference(actual, expected).constData());
        }
    }

    void linesMatchTheReference_data()
    {
        QTest::addColumn<qint64>("x0");
        QTest::addColumn<qint64>("y0");
        QTest::addColumn<qint64>("x1");
        QTest::addColumn<qint64>("y1");
        QTest::newRow("inside, shallow") << qint64{3} << qint64{5} << qint64{60} << qint64{30};
        QTest::newRow("inside, steep, backwards") << qint64{40} << qint64{45} << qint64{31} << qint64{2};
        QTest::newRow("ends on the image's last pixel") << qint64{0} << qint64{0} << qint64{63} << qint64{47};
        // Far ends stay within a few million so that DrawReferenceLine's full walk remains quick.
        // The cases cover lines crossing the image, passing beside it, and horizontal and vertical
        // lines.
        QTest::newRow("start far left") << qint64{-3000000} << qint64{-1000001} << qint64{20} << qint64{30};
        QTest::newRow("end far right and down") << qint64{10} << qint64{40} << qint64{3999999} << qint64{2500000};
        QTest::newRow("end far up") << qint64{50} << qint64{10} << qint64{-123457} << qint64{-4000000};
        QTest::newRow("both far, crossing")
            << qint64{-2000003} << qint64{1999999} << qint64{2000011} << qint64{-1999977};
        QTest::newRow("both far, passing by")
            << qint64{-2000000} << qint64{-1999000} << qint64{2000000} << qint64{2001000};
        QTest::newRow("horizontal, both far") << qint64{-4000000} << qint64{7} << qint64{4000000} << qint64{7};
        QTest::newRow("vertical, from far below") << qint64{9} << qint64{4000000} << qint64{9} << qint64{20};
        QTest::newRow("vertical, outside") << qint64{-1} << qint64{-4000000} << qint64{-1} << qint64{4000000};
    }

    void linesMatchTheReference()
    {
        QFETCH(qint64, x0);
        QFETCH(qint64, y0);
        QFETCH(qint64, x1);
        QFETCH(qint64, y1);
        Raster expected = BlankRaster();
        DrawReferenceLine(expected, x0, y0, x1, y1);
        const Raster actual = DrawOnSurface(true, [&](CPainterDC& dc) {
            dc.MoveTo(static_cast<int>(x0), static_cast<int>(y0));
            dc.LineTo(static_cast<int>(x1), static_cast<int>(y1));
        });
        QVERIFY2(actual == expected, FirstDifference(actual, expected).constData());
    }

    // Lines between 32-bit extremes are too long to step through in a test;
    // their visible pixels are checked against the ideal line instead: one
    // pixel per column (or row, when steep), within half a pixel of it.
    void extremeLinesKeepToTheIdealLine_data()
    {
        QTest::addColumn<qint64>("x0");
        QTest::addColumn<qint64>("y0");
        QTest::addColumn<qint64>("x1");
        QTest::addColumn<qint64>("y1");
        QTest::newRow("corner to corner") << qint64{INT_MIN} << qint64{INT_MIN} << qint64{INT_MAX} << qint64{INT_MAX};
        QTest::newRow("shallow, right to left") << qint64{INT_MAX} << qint64{40} << qint64{INT_MIN} << qint64{-5};
        QTest::newRow("steep through the middle") << qint64{31} << qint64{INT_MIN} << qint64{-29} << qint64{INT_MAX};
        QTest::newRow("shallow, odd slope")
            << qint64{INT_MIN} << qint64{-1000000007} << qint64{INT_MAX} << qint64{1000000003};
    }

    void extremeLinesKeepToTheIdealLine()
    {
        QFETCH(qint64, x0);
        QFETCH(qint64, y0);
        QFETCH(qint64, x1);
        QFETCH(qint64, y1);
        const Raster actual = DrawOnSurface(true, [&](CPainterDC& dc) {
            dc.MoveTo(static_cast<int>(x0), static_cast<int>(y0));
            dc.LineTo(static_cast<int>(x1), static_cast<int>(y1));
        });
        // Steepness is decided exactly as in DrawReferenceLine, so the loop walks the axis on
        // which the line advances one pixel per step.
        const bool bSteep = std::llabs(y1 - y0) > std::llabs(x1 - x0);
        const int nMajorCount = bSteep ? IMAGE_HEIGHT : IMAGE_WIDTH;
        const int nMinorCount = bSteep ? IMAGE_WIDTH : IMAGE_HEIGHT;
        int nDrawn = 0;
        for (int m = 0; m < nMajorCount; ++m) {
            // Where the ideal line crosses this column (or row), exactly enough in long double.
            const long double t =
                static_cast<long double>(m - (bSteep ? y0 : x0)) / static_cast<long double>(bSteep ? y1 - y0 : x1 - x0);
            // For corner to corner, t = (m - INT_MIN) / (2^32 - 1), so the ideal value is exactly
            // m and only pixel (m, m) may be inked.
            const long double ideal = (bSteep ? x0 : y0) + t * static_cast<long double>(bSteep ? x1 - x0 : y1 - y0);
            int nInk = 0;
            for (int n = 0; n < nMinorCount; ++n) {
                const int x = bSteep ? n : m;
                const int y = bSteep ? m : n;
                if (actual[y * IMAGE_WIDTH + x] != Rgb(BLACK))
                    continue;
                ++nInk;
                // The small extra tolerance absorbs rounding in long double, so a pixel exactly
                // half a pixel away still passes.
                QVERIFY2(std::fabs(static_cast<long double>(n) - ideal) <= 0.5L + 1e-9L,
                         qPrintable(QStringLiteral("pixel (%1, %2) strays from the line").arg(x).arg(y)));
            }
            // At most one pixel per column, or per row when steep; the check after the loop makes
            // sure the line reached the image at all.
            QVERIFY(nInk <= 1);
            nDrawn += nInk;
        }
        QVERIFY(nDrawn > 0);
    }

    void farCoordinatesDrawOnlyWhatReachesTheImage()
    {
        const Raster blank = BlankRaster();
        const auto drawn = [](const std::function<void(CPainterDC&)>& draw) { return DrawOnSurface(true, draw); };
        // Single pixels, text, polygons and a text rectangle all lie wholly outside the 64 x 48
        // image and must leave it untouched. The wide polygon spans the full x range but only rows
        // -3 and -2.
        QVERIFY(drawn([](CPainterDC& dc) { dc.SetPixelV(INT_MAX, INT_MAX, BLACK); }) == blank);
        QVERIFY(drawn([](CPainterDC& dc) { dc.SetPixelV(INT_MIN, 3, BLACK); }) == blank);
        QVERIFY(drawn([](CPainterDC& dc) {
                    dc.ExtTextOut(INT_MAX, INT_MAX, ETO_OPAQUE, nullptr, "123");
                    dc.ExtTextOut(INT_MIN, INT_MIN, ETO_OPAQUE, nullptr, "123");
                    dc.ExtTextOut(INT_MIN, 10, ETO_OPAQUE, nullptr, "-2147483648");
                }) == blank);
        QVERIFY(drawn([](CPainterDC& dc) {
                    const CPoint far[3] = {{INT_MAX, INT_MAX}, {INT_MAX - 5, INT_MAX}, {INT_MAX, INT_MAX - 9}};
                    dc.Polygon(far, 3);
                    const CPoint wide[3] = {{INT_MIN, -3}, {INT_MAX, -3}, {0, -2}};
                    dc.Polygon(wide, 3);
                }) == blank);
        QVERIFY(drawn([](CPainterDC& dc) {
                    CRect rect{INT_MIN, INT_MIN, INT_MIN + 40, INT_MAX};
                    dc.DrawText("far\naway", &rect, DT_MODIFYSTRING);
                }) == blank);

        const Raster filled = drawn([](CPainterDC& dc) {
            CBrush black(BLACK);
            const CRect everything{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
            // The opposite case: a rectangle spanning the whole 32-bit range must cover every
            // pixel.
            dc.FillRect(&everything, &black);
        });
        QVERIFY(std::all_of(filled.begin(), filled.end(), [](QRgb rgb) { return rgb == Rgb(BLACK); }));

        // Text at the image's edge from a rectangle reaching to the 32-bit limits.
        const Raster text = drawn([](CPainterDC& dc) {
            // The text starts inside the image while its rectangle reaches to the 32-bit limits,
            // so some of it must show.
            CRect rect{2, 2, INT_MAX, INT_MAX};
            dc.DrawText("8\n8", &rect, DT_MODIFYSTRING);
        });
        QVERIFY(text != blank);
    }

    // A plant grown from a file's extreme values is hundreds of millions of
    // pixels across: its disc covers the whole field in its fill colour.
    void aPlantOfTheLargestEnergyCoversTheField()
    {
        QImage target(640, 480, QImage::Format_RGB32);
        // Red is used nowhere else here, so any pixel the plant leaves unpainted makes IsUniform
        // fail.
        target.fill(Qt::red);
        {
            QPainter painter(&target);
            const CRect area{0, 0, 640, 480};
            COffscreenDC dc(&painter, &area, FIELD);
            // Only exists so that CFood has a list to draw its random values from.
            OwnedList scratch; // the constructors draw from their list's random source
            CFood food(&scratch);
            food.m_dX = 320.5;
            food.m_dY = 250.25;
            food.m_nEnergy = INT_MAX;
            // INT_MAX / 10 is computed in integers, giving a size of 214748364.
            food.m_dSize = food.m_nEnergy / 10;
            food.Draw(&dc);
        }
        QVERIFY(IsUniform(target, FILL));
    }

    void fontSizesOfAnyIntegerGiveAUsableHeight_data()
    {
        QTest::addColumn<int>("tenths");
        QTest::addColumn<int>("pixels");
        // INT_MIN has no positive int counterpart, yet it must still give MAX_PIXELS, just as
        // INT_MAX does.
        QTest::newRow("negative sizes count as positive") << -80 << 11;
        QTest::newRow("the largest size there is") << INT_MAX << PainterFonts::MAX_PIXELS;
        QTest::newRow("the smallest size there is") << INT_MIN << PainterFonts::MAX_PIXELS;
        QTest::newRow("just below the largest height") << 7492 << 999;
    }

    void fontSizesOfAnyIntegerGiveAUsableHeight()
    {
        QFETCH(int, tenths);
        QFETCH(int, pixels);
        QCOMPARE(PainterFonts::PixelHeight(tenths), pixels);
    }

    // Lines in a large font are big images: the cache gives up old ones
    // rather than hold more than its budget in bytes.
    void textCacheKeepsToItsBudgetInBytes()
    {
        PainterFonts fonts;
        const PainterFonts::Entry& large = fonts.Get("Arial", 5000);
        TextSprites sprites;
        std::size_t nMade = 0;
        // Lines keep being made until their images total more than twice the budget, so the cache
        // has to give up entries. Its byte count is checked after every call.
        for (int i = 0; nMade <= 2 * TextSprites::MAX_BYTES; ++i) {
            // Each line is a different seven-digit string.
            const std::string line = std::to_string(1000000 + i);
            const QImage& sprite = sprites.Get(large, FIELD, line);
            QCOMPARE(sprite.height(), large.metrics.height());
            nMade += static_cast<std::size_t>(sprite.sizeInBytes());
            QVERIFY(sprites.Bytes() <= TextSprites::MAX_BYTES);
        }
    }
};

// The test class is declared in this .cpp, so its Q_OBJECT code comes from the generated moc file
// included next.
ZOLVANE_QTEST_MAIN(ClippedDrawingTest)
#include "ClippedDrawingTest.moc"
