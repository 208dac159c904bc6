/*
 * Checks with QtTest that CPainterDC, drawing on a PainterCanvas, follows GDI-style pixel rules.
 * These cover ellipses and polygons filled with the selected brush and outlined in black, lines
 * that leave out their end point, exact FillRect and SetPixelV coverage, opaque text cells without
 * antialiasing, point-font pixel heights, and text clipped to its rectangle. Each test draws on a
 * fresh canvas, calls Finish to end the QPainter, then reads pixels through ImageProbe's At,
 * InkBounds, CountColor and IsUniform. The last test builds a DC with no painter and expects every
 * call to draw nothing and report failure.
 */
#include <QtTest>
#include <memory>

#include "CPainterDC.h"
#include "ImageProbe.h"
#include "PainterCanvas.h"
#include "PainterFonts.h"
#include "QtTestRegistry.h"
#include "TestColours.h"

using namespace ImageProbe;

namespace {
// A colour unlike white, black and the test brushes, used both as a FillRect brush and as a canvas
// background that InkBounds can measure against.
constexpr COLORREF GREY = RGB(127, 127, 127);
} // namespace

class PainterDCTest : public QObject {
    Q_OBJECT

private slots:
    void ellipseStaysInsideItsBoxWithoutRightAndBottomEdges_data()
    {
        QTest::addColumn<QRect>("box");      // left, top, right, bottom as given to Ellipse
        QTest::addColumn<QRect>("expected"); // the pixels covered, as a QRect
        // The box (10,10)-(11,11) loses its right and bottom edges, leaving exactly the one pixel
        // (10,10).
        QTest::newRow("1x1") << QRect(QPoint(10, 10), QPoint(11, 11)) << QRect(10, 10, 1, 1);
        QTest::newRow("2x1") << QRect(QPoint(10, 10), QPoint(12, 11)) << QRect(10, 10, 2, 1);
        QTest::newRow("3x3") << QRect(QPoint(10, 10), QPoint(13, 13)) << QRect(10, 10, 3, 3);
        QTest::newRow("9x6") << QRect(QPoint(4, 20), QPoint(13, 26)) << QRect(4, 20, 9, 6);
        QTest::newRow("40x39") << QRect(QPoint(5, 6), QPoint(45, 45)) << QRect(5, 6, 40, 39);
        // Corners (30,30) and (20,22) normalise to x 20..29 and y 22..29, since the larger
        // coordinate 30 is excluded on both axes, giving 10 by 8.
        QTest::newRow("given right to left") << QRect(QPoint(30, 30), QPoint(20, 22)) << QRect(20, 22, 10, 8);
        // Ellipse(15,15,14,14) normalises to a one-unit box and still covers the single pixel
        // (14,14).
        QTest::newRow("inverted size 0 box") << QRect(QPoint(15, 15), QPoint(14, 14)) << QRect(14, 14, 1, 1);
        // An empty QRect as the expected value means no ink at all.
        QTest::newRow("zero width") << QRect(QPoint(15, 15), QPoint(15, 25)) << QRect();
        QTest::newRow("zero height") << QRect(QPoint(15, 15), QPoint(25, 15)) << QRect();
    }

    void ellipseStaysInsideItsBoxWithoutRightAndBottomEdges()
    {
        QFETCH(QRect, box);
        QFETCH(QRect, expected);
        PainterCanvas canvas(64, 64);
        CBrush brush(GREEN);
        canvas.dc.SelectObject(&brush);
        // QRect built from two points keeps them as stored, so right() and bottom() pass each
        // row's second corner unchanged, inverted ones included.
        canvas.dc.Ellipse(box.left(), box.top(), box.right(), box.bottom());
        const QImage& image = canvas.Finish();
        // InkBounds against WHITE is the bounding box of every pixel that is not white.
        QCOMPARE(InkBounds(image, WHITE), expected);
        if (expected.isEmpty())
            return;
        // The outline passes through the middle of every side of the box.
        const QPoint centre = expected.center();
        QCOMPARE(At(image, expected.left(), centre.y()), Rgb(BLACK));
        QCOMPARE(At(image, expected.right(), centre.y()), Rgb(BLACK));
        QCOMPARE(At(image, centre.x(), expected.top()), Rgb(BLACK));
        QCOMPARE(At(image, centre.x(), expected.bottom()), Rgb(BLACK));
        // Below 3 pixels either way, the outline fills the whole shape, so the fill colour is only
        // checked from 3x3 up.
        if (expected.width() >= 3 && expected.height() >= 3)
            QCOMPARE(At(image, centre.x(), centre.y()), Rgb(GREEN));
    }

    void fillKeepsTheColourOfABrushDestroyedWhileSelected()
    {
        PainterCanvas canvas(32, 32);
        {
            // The brush is destroyed at the end of this block, before any drawing, yet both shapes
            // below must still fill in its colour.
            auto pBrush = std::make_unique<CBrush>(RGB(200, 10, 20));
            canvas.dc.SelectObject(pBrush.get());
        }
        canvas.dc.Ellipse(2, 2, 22, 22);
        const CPoint triangle[3] = {{24, 2}, {31, 2}, {24, 9}};
        canvas.dc.Polygon(triangle, 3);
        const QImage& image = canvas.Finish();
        QCOMPARE(At(image, 12, 12), Rgb(RGB(200, 10, 20)));
        // (12,12) is the middle of the ellipse's box 2..21, and (26,4) lies inside the triangle
        // (24,2), (31,2), (24,9).
        QCOMPARE(At(image, 26, 4), Rgb(RGB(200, 10, 20)));
    }

    void selectObjectReturnsThePreviousSelection()
    {
        PainterCanvas canvas(4, 4);
        CBrush first(RGB(1, 2, 3));
        CBrush second(RGB(4, 5, 6));
        // With no brush selected yet, the previous selection is null.
        QCOMPARE(canvas.dc.SelectObject(&first), static_cast<CBrush*>(nullptr));
        QCOMPARE(canvas.dc.SelectObject(&second), &first);
        CFont font;
        font.CreatePointFont(80, "Arial", &canvas.dc);
        // Fonts are tracked apart from brushes: the first font selection returns null even though
        // a brush is selected.
        QCOMPARE(canvas.dc.SelectObject(&font), static_cast<CFont*>(nullptr));
        // Selecting a null font clears the slot and returns the font that was in it.
        QCOMPARE(canvas.dc.SelectObject(static_cast<CFont*>(nullptr)), &font);
    }

    void polygonIsFilledAndOutlinedThroughItsVertices_data()
    {
        QTest::addColumn<QPoint>("a");
        QTest::addColumn<QPoint>("b");
        QTest::addColumn<QPoint>("c");
        QTest::addColumn<QPoint>("inside");
        QTest::newRow("pointing left") << QPoint(4, 20) << QPoint(36, 8) << QPoint(36, 32) << QPoint(26, 20);
        QTest::newRow("pointing down") << QPoint(20, 38) << QPoint(6, 4) << QPoint(34, 4) << QPoint(20, 14);
        // The same three vertices as "pointing down", listed from another vertex.
        QTest::newRow("clockwise order") << QPoint(6, 4) << QPoint(34, 4) << QPoint(20, 38) << QPoint(20, 14);
    }

    void polygonIsFilledAndOutlinedThroughItsVertices()
    {
        QFETCH(QPoint, a);
        QFETCH(QPoint, b);
        QFETCH(QPoint, c);
        QFETCH(QPoint, inside);
        PainterCanvas canvas(40, 40);
        CBrush brush(RGB(0, 127, 255));
        canvas.dc.SelectObject(&brush);
        const CPoint points[3] = {{a.x(), a.y()}, {b.x(), b.y()}, {c.x(), c.y()}};
        canvas.dc.Polygon(points, 3);
        const QImage& image = canvas.Finish();
        // Every vertex is on the outline, including right and bottom ones, unlike Ellipse, which
        // drops those edges.
        for (const QPoint& vertex : {a, b, c})
            QCOMPARE(At(image, vertex.x(), vertex.y()), Rgb(BLACK));
        QCOMPARE(At(image, inside.x(), inside.y()), Rgb(RGB(0, 127, 255)));
        // The union of one-point rects is the vertices' inclusive bounding box. For "pointing
        // left" this is x 4..36 and y 8..32, and the ink must fill exactly that.
        const QRect hull = QRect(a, a) | QRect(b, b) | QRect(c, c);
        QCOMPARE(InkBounds(image, WHITE), hull);
    }

    void lineLeavesItsEndPointUndrawn_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::newRow("right") << QPoint(2, 5) << QPoint(12, 5);
        QTest::newRow("left") << QPoint(12, 5) << QPoint(2, 5);
        QTest::newRow("down") << QPoint(5, 2) << QPoint(5, 14);
        QTest::newRow("up") << QPoint(5, 14) << QPoint(5, 2);
        QTest::newRow("diagonal") << QPoint(2, 2) << QPoint(12, 12);
        QTest::newRow("shallow") << QPoint(1, 1) << QPoint(14, 5);
    }

    void lineLeavesItsEndPointUndrawn()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        PainterCanvas canvas(16, 16);
        canvas.dc.MoveTo(from.x(), from.y());
        canvas.dc.LineTo(to.x(), to.y());
        const QImage& image = canvas.Finish();
        QCOMPARE(At(image, from.x(), from.y()), Rgb(BLACK));
        QCOMPARE(At(image, to.x(), to.y()), Rgb(WHITE));
        // dx and dy are the signs of the step along each axis: -1, 0 or 1.
        const int dx = to.x() > from.x() ? 1 : to.x() < from.x() ? -1 : 0;
        const int dy = to.y() > from.y() ? 1 : to.y() < from.y() ? -1 : 0;
        // Only on axis-aligned or 45-degree lines is the pixel one step back from the end surely
        // on the line. For the shallow row (1,1)-(14,5), the step back is (13,4), which that line
        // need not cover.
        if (dx == 0 || dy == 0 || std::abs(to.x() - from.x()) == std::abs(to.y() - from.y()))
            QCOMPARE(At(image, to.x() - dx, to.y() - dy), Rgb(BLACK));
        // One pixel per unit along the major axis, end excluded. The shallow row gives max(13,4) =
        // 13 black pixels.
        const int nLength = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
        QCOMPARE(CountColor(image, image.rect(), BLACK), nLength);
    }

    void linesChainFromTheCurrentPosition()
    {
        PainterCanvas canvas(24, 24);
        // A fresh DC's position compares equal to a default CPoint, and MoveTo returns the
        // position it replaces.
        QCOMPARE(canvas.dc.MoveTo(3, 2), CPoint{});
        canvas.dc.LineTo(3, 20);
        canvas.dc.LineTo(20, 20);
        // After LineTo, the current position is that line's end, (20,20).
        QCOMPARE(canvas.dc.MoveTo(0, 0), (CPoint{20, 20}));
        const QImage& image = canvas.Finish();
        // The corner is the second line's start, so it is drawn; the far end is not.
        QCOMPARE(At(image, 3, 20), Rgb(BLACK));
        QCOMPARE(At(image, 20, 20), Rgb(WHITE));
        // The vertical line runs y 2..20 at x 3, and the horizontal one runs x 3..19 at y 20.
        QCOMPARE(InkBounds(image, WHITE), QRect(QPoint(3, 2), QPoint(19, 20)));
    }

    void fillRectAndSetPixelCoverExactlyTheirPixels()
    {
        PainterCanvas canvas(20, 20);
        CBrush brush(GREY);
        // Right and bottom are exclusive: 5 by 6, so 30 pixels.
        const CRect rect{2, 3, 7, 9};
        canvas.dc.FillRect(&rect, &brush);
        // Left is greater than right here, and the grey count of exactly 30 below requires this
        // rectangle to add nothing.
        const CRect inverted{15, 15, 12, 18};
        canvas.dc.FillRect(&inverted, &brush);
        canvas.dc.SetPixelV(17, 1, RGB(0, 191, 0));
        const QImage& image = canvas.Finish();
        QVERIFY(IsUniform(image, QRect(2, 3, 5, 6), GREY));
        QCOMPARE(CountColor(image, image.rect(), GREY), 30);
        QCOMPARE(At(image, 17, 1), Rgb(RGB(0, 191, 0)));
        // 20 x 20 = 400 pixels, less 30 grey and the single green one.
        QCOMPARE(CountColor(image, image.rect(), WHITE), 400 - 31);
    }

    void textCellsAreOpaqueInTheBackgroundColourFromTheTopLeft_data()
    {
        QTest::addColumn<bool>("arial");
        QTest::newRow("system font") << false;
        QTest::newRow("8-point Arial") << true;
    }

    void textCellsAreOpaqueInTheBackgroundColourFromTheTopLeft()
    {
        QFETCH(bool, arial);
        constexpr COLORREF CELL = RGB(255, 255, 200);
        // A grey canvas lets InkBounds against GREY find the text's opaque cell.
        PainterCanvas canvas(100, 40, GREY);
        canvas.dc.SetBkColor(CELL);
        CFont font;
        if (arial) {
            font.CreatePointFont(80, "Arial", &canvas.dc);
            canvas.dc.SelectObject(&font);
        }
        canvas.dc.ExtTextOut(20, 10, ETO_OPAQUE, nullptr, "8008");
        const QImage& image = canvas.Finish();
        const QRect cell = InkBounds(image, GREY);
        // The cell is anchored by its top-left corner at the given point.
        QCOMPARE(cell.topLeft(), QPoint(20, 10));
        // Only background and black ink inside the cell: no antialiased edges.
        const int nCell = CountColor(image, cell, CELL);
        const int nInk = CountColor(image, cell, BLACK);
        // Any antialiased edge would add a colour that is neither background nor black, breaking
        // this sum.
        QCOMPARE(nCell + nInk, cell.width() * cell.height());
        QVERIFY(nInk > 0);
        QVERIFY(nCell > nInk);
    }

    void pointFontHasTheCharacterHeightOfItsSizeAt96Dpi_data()
    {
        QTest::addColumn<int>("tenths");
        QTest::addColumn<int>("pixels");
        // Each row fits tenths x 96 / 720 rounded to the nearest pixel. For example, 80 gives
        // 10.67 and so 11, and 75 gives exactly 10.
        QTest::newRow("8 pt") << 80 << 11;
        QTest::newRow("9 pt") << 90 << 12;
        QTest::newRow("10 pt") << 100 << 13;
        QTest::newRow("12 pt") << 120 << 16;
        QTest::newRow("7.5 pt, exactly 10 px") << 75 << 10;
    }

    void pointFontHasTheCharacterHeightOfItsSizeAt96Dpi()
    {
        QFETCH(int, tenths);
        QFETCH(int, pixels);
        QCOMPARE(PainterFonts::PixelHeight(tenths), pixels);
        PainterFonts fonts;
        QCOMPARE(fonts.Get("Arial", tenths).font.pixelSize(), pixels);
        // Asking twice for the same face and size must yield the same object, not a new one.
        QCOMPARE(&fonts.Get("Arial", tenths), &fonts.Get("Arial", tenths));
    }

    void arialTextIsSmallerThanSystemText()
    {
        const auto heightOf = [](bool bArial) {
            PainterCanvas canvas(100, 40, GREY);
            CFont font;
            // The font is created in both runs but selected only for Arial, so the other run uses
            // the DC's default font.
            font.CreatePointFont(80, "Arial", &canvas.dc);
            if (bArial)
                canvas.dc.SelectObject(&font);
            canvas.dc.ExtTextOut(0, 0, ETO_OPAQUE, nullptr, "1234");
            return InkBounds(canvas.Finish(), GREY).height();
        };
        const int nArial = heightOf(true);
        QVERIFY2(nArial >= 11 && nArial <= 14, "an 11-pixel character height plus its leading");
        QVERIFY(nArial < heightOf(false));
    }

    void drawTextBreaksLinesAtNewlines()
    {
        PainterCanvas canvas(200, 80);
        CRect rect{10, 5, 190, 75};
        // The return value is the height of the drawn text. With two lines of equal height it must
        // be even, which the next check requires.
        const int nHeight = canvas.dc.DrawText("Animals: 25\nFood: 25", &rect, DT_MODIFYSTRING);
        const QImage& image = canvas.Finish();
        const QRect ink = InkBounds(image, WHITE);
        QVERIFY(ink.left() >= 10 && ink.top() >= 5);
        const int nLine = nHeight / 2;
        QCOMPARE(nHeight, 2 * nLine);
        // Ink on both lines, each starting at the rectangle's left edge.
        const QRect firstLine = InkBounds(image.copy(0, 5, 200, nLine), WHITE);
        const QRect secondLine = InkBounds(image.copy(0, 5 + nLine, 200, nLine), WHITE);
        QVERIFY(!firstLine.isEmpty() && !secondLine.isEmpty());
        // Both lines start at the rectangle's left edge of 10, allowing up to two pixels of side
        // bearing.
        QVERIFY(firstLine.left() <= 12 && secondLine.left() <= 12);
        QVERIFY2(secondLine.right() < firstLine.right(), "\"Food: 25\" is shorter than \"Animals: 25\"");
        // No ink below the two line heights DrawText reported.
        QVERIFY(ink.bottom() < 5 + 2 * nLine);
    }

    void drawTextDrawsNothingOutsideItsRectangle_data()
    {
        QTest::addColumn<QRect>("rect");
        // The rectangles are 12 wide, 6 tall, and 16 tall, the last fitting roughly one of the two
        // lines.
        QTest::newRow("narrow") << QRect(10, 10, 12, 40);
        QTest::newRow("short") << QRect(10, 10, 150, 6);
        QTest::newRow("one line of two") << QRect(10, 10, 150, 16);
    }

    void drawTextDrawsNothingOutsideItsRectangle()
    {
        QFETCH(QRect, rect);
        const auto draw = [](const QRect& area) {
            PainterCanvas canvas(200, 80, GREY);
            // A QRect's width and height become CRect's exclusive right and bottom.
            CRect rc{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
            canvas.dc.DrawText("Population size\nPopulation size", &rc, DT_MODIFYSTRING);
            return canvas.Finish().copy();
        };
        // The same top-left with room for the whole text, so layout matches the clipped draw but
        // nothing is cut.
        const QImage unclipped = draw(QRect(rect.topLeft(), QSize(190, 70)));
        const QImage clipped = draw(rect);
        // If the text fitted the rectangle, the comparison below would prove nothing.
        QVERIFY2(!rect.contains(InkBounds(unclipped, GREY)), "the text needs more room than the rectangle");
        for (int y = 0; y < clipped.height(); ++y) {
            for (int x = 0; x < clipped.width(); ++x) {
                // Inside the rectangle every pixel must equal the unclipped picture, and outside
                // it must stay the grey background.
                const QRgb expected = rect.contains(x, y) ? At(unclipped, x, y) : Rgb(GREY);
                QCOMPARE(At(clipped, x, y), expected);
            }
        }
    }

    void withoutAPainterEveryCallDoesNothing()
    {
        // With a null painter, every call below must be harmless.
        CPainterDC dc(nullptr);
        CBrush brush(GREEN);
        dc.SelectObject(&brush);
        const CPoint points[3] = {{0, 0}, {5, 0}, {0, 5}};
        // Calls that return a result report failure.
        QVERIFY(!dc.Polygon(points, 3));
        QVERIFY(!dc.Ellipse(0, 0, 5, 5));
        const CRect rect{0, 0, 5, 5};
        dc.FillRect(&rect, &brush);
        dc.SetPixelV(1, 1, GREEN);
        dc.MoveTo(0, 0);
        QVERIFY(!dc.LineTo(3, 3));
        QVERIFY(!dc.ExtTextOut(0, 0, ETO_OPAQUE, nullptr, "1"));
        CRect textRect{0, 0, 50, 50};
        // DrawText reports a height of 0 when nothing is drawn.
        QCOMPARE(dc.DrawText("x", &textRect, DT_MODIFYSTRING), 0);
        // The background colour still reads as white.
        QCOMPARE(dc.GetBkColor(), WHITE);
    }
};

ZOLVANE_QTEST_MAIN(PainterDCTest)
#include "PainterDCTest.moc"
