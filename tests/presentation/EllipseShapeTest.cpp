/*
 * Checks EllipseShape, which gives each row of a width x height box a figure span and, inside it,
 * a fill span. The spans are tested against properties an ellipse must have over many box sizes,
 * against hand-drawn shapes for small boxes, and against the bit rows EllipseMasks builds for
 * every box up to MAX_SIDE. Mask turns the spans into a grid of 0 outside, 1 outline and 2 fill.
 * MaskAt reads that grid and counts anything off it as outside, so the rim test treats the box
 * edge like empty space.
 */
#include <QtTest>
#include <vector>

#include "EllipseMasks.h"
#include "EllipseShape.h"
#include "QtTestRegistry.h"

// The ellipse's pixels are defined once here and used by both drawing paths,
// so their geometry is checked on its own over a wide range of boxes.
class EllipseShapeTest : public QObject {
    Q_OBJECT

private:
    static std::vector<std::vector<char>> Mask(const EllipseShape& shape)
    {
        // 0 outside, 1 outline, 2 fill
        std::vector<std::vector<char>> mask(static_cast<std::size_t>(shape.Height()),
                                            std::vector<char>(static_cast<std::size_t>(shape.Width()), 0));
        for (int y = 0; y < shape.Height(); ++y) {
            const EllipseShape::Row& row = shape.RowAt(y);
            for (int x = row.nFigureStart; x < row.nFigureEnd; ++x)
                mask[y][x] = (x >= row.nFillStart && x < row.nFillEnd) ? 2 : 1;
        }
        return mask;
    }

    static char MaskAt(const std::vector<std::vector<char>>& mask, int x, int y)
    {
        if (y < 0 || y >= static_cast<int>(mask.size()) || x < 0 || x >= static_cast<int>(mask[0].size()))
            return 0;
        return mask[y][x];
    }

private slots:
    void figureTouchesEveryEdgeAndIsSymmetric_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // 84 boxes, 12 widths by 7 heights, running from one pixel through odd, even and unequal
        // sides.
        for (int w : {1, 2, 3, 4, 5, 7, 8, 13, 20, 39, 40, 101})
            for (int h : {1, 2, 3, 6, 9, 40, 64})
                QTest::addRow("%dx%d", w, h) << w << h;
    }

    void figureTouchesEveryEdgeAndIsSymmetric()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        const EllipseShape shape(width, height);
        bool bTouchesLeft = false;
        for (int y = 0; y < height; ++y) {
            const EllipseShape::Row& row = shape.RowAt(y);
            QVERIFY2(row.nFigureStart >= 0 && row.nFigureEnd <= width, "inside the box");
            QVERIFY2(row.nFigureStart < row.nFigureEnd, "every row shows at least its middle");
            // start == width - end centres each row. Since every row has a pixel and rows mirror
            // top to bottom, the figure reaches the top and bottom edges, and touching the left
            // side implies touching the right.
            QCOMPARE(row.nFigureStart, width - row.nFigureEnd);
            const EllipseShape::Row& mirrored = shape.RowAt(height - 1 - y);
            QCOMPARE(row.nFigureStart, mirrored.nFigureStart);
            QCOMPARE(row.nFillStart, mirrored.nFillStart);
            bTouchesLeft = bTouchesLeft || row.nFigureStart == 0;
        }
        QVERIFY(bTouchesLeft);
    }

    // Reuses the same 84 boxes.
    void rowsWidenTowardsTheMiddle_data() { figureTouchesEveryEdgeAndIsSymmetric_data(); }

    void rowsWidenTowardsTheMiddle()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        const EllipseShape shape(width, height);
        // Only the upper half is walked, from y 1 to (height - 1) / 2, each row starting no later
        // than the one above; height 6 checks rows 1 and 2, and the mirror check covers the lower
        // half.
        for (int y = 1; y <= (height - 1) / 2; ++y)
            QVERIFY(shape.RowAt(y).nFigureStart <= shape.RowAt(y - 1).nFigureStart);
    }

    void outlineIsTheRimAndFillTheInside_data() { figureTouchesEveryEdgeAndIsSymmetric_data(); }

    void outlineIsTheRimAndFillTheInside()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        const auto mask = Mask(EllipseShape(width, height));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (MaskAt(mask, x, y) == 0)
                    continue;
                // A pixel is on the rim when any of its four neighbours is outside or off the box.
                // Rim pixels must be outline and all others fill, so no fill touches the outside
                // and no outline lies inside.
                const bool bOnRim = MaskAt(mask, x - 1, y) == 0 || MaskAt(mask, x + 1, y) == 0 ||
                                    MaskAt(mask, x, y - 1) == 0 || MaskAt(mask, x, y + 1) == 0;
                QCOMPARE(MaskAt(mask, x, y), bOnRim ? char(1) : char(2));
            }
        }
    }

    void smallBoxesHaveTheirKnownShapes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QStringList>("rows");
        // '#' is outline, 'o' fill and '.' outside. Boxes at most two pixels thick have no pixel
        // away from every edge, so they are all outline.
        QTest::newRow("1x1") << 1 << 1 << QStringList{"#"};
        QTest::newRow("2x1") << 2 << 1 << QStringList{"##"};
        QTest::newRow("2x2") << 2 << 2 << QStringList{"##", "##"};
        QTest::newRow("4x4") << 4 << 4 << QStringList{".##.", "#oo#", "#oo#", ".##."};
        QTest::newRow("5x5") << 5 << 5 << QStringList{".###.", "#ooo#", "#ooo#", "#ooo#", ".###."};
        QTest::newRow("7x3") << 7 << 3 << QStringList{".#####.", "#ooooo#", ".#####."};
    }

    void smallBoxesHaveTheirKnownShapes()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QStringList, rows);
        const auto mask = Mask(EllipseShape(width, height));
        QStringList drawn;
        for (const auto& line : mask) {
            QString text;
            for (char c : line)
                text += c == 0 ? '.' : c == 1 ? '#' : 'o';
            drawn << text;
        }
        QCOMPARE(drawn, rows);
    }

    // The bit masks the scanline surface lays over its coverage hold the
    // same pixels, for every box they are made for.
    void masksHoldTheShapesPixels()
    {
        EllipseMasks masks;
        for (int w = 1; w <= EllipseMasks::MAX_SIDE; ++w) {
            for (int h = 1; h <= EllipseMasks::MAX_SIDE; ++h) {
                const auto mask = Mask(EllipseShape(w, h));
                const EllipseMasks::Row* pRows = masks.Rows(w, h);
                for (int y = 0; y < h; ++y) {
                    // Bit x of figure and fill stands for column x; all 64 columns are checked,
                    // and those at or past w must be clear.
                    for (int x = 0; x < 64; ++x) {
                        const char expected = x < w ? mask[y][x] : 0;
                        // Decodes the bits as Mask does: no figure bit gives 0, figure and fill
                        // give 2, figure alone gives 1.
                        const char got = (pRows[y].figure >> x & 1) == 0 ? 0 : (pRows[y].fill >> x & 1) != 0 ? 2 : 1;
                        if (got != expected)
                            QFAIL(qPrintable(QStringLiteral("%1x%2 row %3 column %4: %5, the shape has %6")
                                                 .arg(w)
                                                 .arg(h)
                                                 .arg(y)
                                                 .arg(x)
                                                 .arg(int{got})
                                                 .arg(int{expected})));
                    }
                }
            }
        }
        // Fits rejects a side past MAX_SIDE and a zero height.
        QVERIFY(!EllipseMasks::Fits(EllipseMasks::MAX_SIDE + 1, 1));
        QVERIFY(!EllipseMasks::Fits(1, 0));
    }
};

ZOLVANE_QTEST_APPLESS_MAIN(EllipseShapeTest)
#include "EllipseShapeTest.moc"
