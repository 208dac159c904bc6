#include <QtTest>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "CoverageBitmap.h"
#include "QtTestRegistry.h"

namespace {
constexpr int WORD_BITS = CoverageBitmap::WORD_BITS;

// The same coverage kept the plain way, a flag per pixel.
class PlainCoverage {
public:
    PlainCoverage(int nWidth, int nHeight)
        : m_nWidth(nWidth), m_nHeight(nHeight), m_covered(static_cast<std::size_t>(nWidth * nHeight), false)
    {
    }

    bool IsCovered(int x, int y) const { return m_covered[Index(x, y)]; }
    void Cover(int x, int y) { m_covered[Index(x, y)] = true; }

    std::int64_t OpenPixels() const { return std::count(m_covered.begin(), m_covered.end(), false); }
    bool IsRowCovered(int y) const { return AllCoveredIn(0, y, m_nWidth, y + 1); }
    int FirstOpenRow() const
    {
        int y = 0;
        while (y < m_nHeight && IsRowCovered(y))
            ++y;
        return y;
    }
    bool HasOpen(const PixelBox& box) const
    {
        const PixelBox shown = Cut(box);
        return !AllCoveredIn(shown.left, shown.top, shown.right, shown.bottom);
    }
    // Some row of box has an open pixel in a 64-pixel word that box reaches.
    bool ReachesOpenWord(const PixelBox& box) const
    {
        const PixelBox shown = Cut(box);
        if (shown.IsEmpty())
            return false;
        const auto nFromWord = static_cast<int>(shown.left / WORD_BITS);
        const auto nToWord = static_cast<int>((shown.right - 1) / WORD_BITS);
        return !AllCoveredIn(nFromWord * WORD_BITS, shown.top, std::min((nToWord + 1) * WORD_BITS, m_nWidth),
                             shown.bottom);
    }

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y * m_nWidth + x); }
    PixelBox Cut(const PixelBox& box) const { return box.Intersected(PixelBox{0, 0, m_nWidth, m_nHeight}); }
    // True when every pixel of [x0, x1) x [y0, y1) is covered.
    bool AllCoveredIn(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) const
    {
        for (auto y = static_cast<int>(y0); y < y1; ++y) {
            for (auto x = static_cast<int>(x0); x < x1; ++x) {
                if (!IsCovered(x, y))
                    return false;
            }
        }
        return true;
    }

    int m_nWidth;
    int m_nHeight;
    std::vector<bool> m_covered;
};

// The newly covered bits handed to a paint must be exactly the open pixels among
// those asked for; they are covered in the plain model as they are checked.
int CheckNewlyCovered(PlainCoverage& plain, int nRow, int nWord, std::uint64_t asked, std::uint64_t newlyCovered,
                      int nWidth)
{
    for (int nBit = 0; nBit < WORD_BITS; ++nBit) {
        const int x = nWord * WORD_BITS + nBit;
        const bool bAsked = (asked >> nBit & 1) != 0 && x < nWidth;
        const bool bNewlyCovered = (newlyCovered >> nBit & 1) != 0;
        const bool bWasOpen = bAsked && !plain.IsCovered(x, nRow);
        if (bNewlyCovered != bWasOpen)
            return -1;
        if (bNewlyCovered)
            plain.Cover(x, nRow);
    }
    return std::popcount(newlyCovered);
}

// Covers a bitmap of width x height bit by bit at random, checking it against
// a flag per pixel after every change.
void CoverAtRandom(int width, int height)
{
    CoverageBitmap bitmap(width, height);
    PlainCoverage plain(width, height);
    std::mt19937 random(static_cast<std::uint32_t>(width * 1000 + height));
    const auto below = [&random](int n) { return static_cast<int>(random() % static_cast<std::uint32_t>(n)); };
    // Short spans and sparse masks first, so that the bitmap fills slowly
    // and every count is seen on the way; then whole rows, in random
    // order, until it is covered.
    std::vector<int> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<std::size_t>(y)] = y;
    std::shuffle(rows.begin(), rows.end(), random);
    constexpr int RANDOM_STEPS = 1500;
    for (int nStep = 0; nStep < RANDOM_STEPS + height; ++nStep) {
        const bool bWholeRow = nStep >= RANDOM_STEPS;
        const int nRow = bWholeRow ? rows[static_cast<std::size_t>(nStep - RANDOM_STEPS)] : below(height);
        bool bOpenOnesCovered = true;
        if (bWholeRow || random() % 2 == 0) {
            const int nFrom = bWholeRow ? 0 : below(width);
            const int nTo = bWholeRow ? width : std::min(width, nFrom + 1 + below(nStep < 500 ? 8 : width));
            bitmap.CoverSpan(static_cast<std::size_t>(nRow), nFrom, nTo, [&](int nWord, std::uint64_t newlyCovered) {
                const std::uint64_t asked = CoverageBitmap::WordMask(nWord, nFrom, nTo);
                const int nCount = CheckNewlyCovered(plain, nRow, nWord, asked, newlyCovered, width);
                bOpenOnesCovered = bOpenOnesCovered && nCount > 0;
                return std::max(nCount, 0);
            });
        } else {
            const int nWord = below((width + WORD_BITS - 1) / WORD_BITS);
            std::uint64_t mask = (std::uint64_t{random()} << 32) | random();
            if (nStep < 500)
                mask &= (std::uint64_t{random()} << 32) | random();
            bitmap.CoverInWord(static_cast<std::size_t>(nRow), nWord, mask, [&](std::uint64_t newlyCovered) {
                const int nCount = CheckNewlyCovered(plain, nRow, nWord, mask, newlyCovered, width);
                bOpenOnesCovered = bOpenOnesCovered && nCount > 0;
                return std::max(nCount, 0);
            });
        }
        QVERIFY2(bOpenOnesCovered,
                 qPrintable(QStringLiteral("step %1: newlyCovered bits not the open ones").arg(nStep)));
        QCOMPARE(bitmap.OpenPixels(), plain.OpenPixels());
        QCOMPARE(bitmap.IsCovered(), plain.OpenPixels() == 0);
        QCOMPARE(bitmap.FirstOpenRow(), std::int64_t{plain.FirstOpenRow()});
        for (int y = 0; y < height; ++y)
            QCOMPARE(bitmap.IsRowCovered(static_cast<std::size_t>(y)), plain.IsRowCovered(y));
        // Boxes that reach beyond the bitmap on every side.
        for (int nLook = 0; nLook < 8; ++nLook) {
            const int x = below(width + 20) - 10;
            const int y = below(height + 20) - 10;
            const PixelBox box{x, y, x + below(80), y + below(80)};
            const QString where = QStringLiteral("step %1, box (%2, %3, %4, %5)")
                                      .arg(nStep)
                                      .arg(box.left)
                                      .arg(box.top)
                                      .arg(box.right)
                                      .arg(box.bottom);
            QVERIFY2(bitmap.HasOpen(box) == plain.HasOpen(box), qPrintable(where));
            QVERIFY2(bitmap.ReachesOpenWord(box) == plain.ReachesOpenWord(box), qPrintable(where));
        }
    }
    QVERIFY(bitmap.IsCovered());
    QCOMPARE(plain.OpenPixels(), std::int64_t{0});
    QCOMPARE(bitmap.FirstOpenRow(), std::int64_t{height});
    QVERIFY(!bitmap.HasOpen(PixelBox{-5, -5, width + 5, height + 5}));
}
} // namespace

// The scanline surface and the coverage surface decide from this bitmap
// which pixels they still write or look at: a pixel wrongly taken for
// covered goes missing from the picture, one wrongly open is painted twice
// or makes a hidden lifeform look shown. Checked against a flag per pixel
// after every change, over random spans and word masks, on sizes whose
// rows end inside a word and whose rows fill several 64-row words.
class CoverageBitmapTest : public QObject {
    Q_OBJECT

private slots:
    void agreesWithAFlagPerPixel_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("1 x 1") << 1 << 1;
        QTest::newRow("63 x 5") << 63 << 5;
        QTest::newRow("64 x 64") << 64 << 64;
        QTest::newRow("65 x 130") << 65 << 130;
        QTest::newRow("200 x 3") << 200 << 3;
        QTest::newRow("130 x 200") << 130 << 200;
    }

    void agreesWithAFlagPerPixel()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        CoverAtRandom(width, height);
    }

    void anEmptySizeIsCoveredAtOnce_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("no columns") << 0 << 5;
        QTest::newRow("no rows") << 5 << 0;
        QTest::newRow("negative width") << -3 << 4;
        QTest::newRow("negative height") << 4 << -3;
    }

    void anEmptySizeIsCoveredAtOnce()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        const CoverageBitmap bitmap(width, height);
        QVERIFY(bitmap.IsCovered());
        QCOMPARE(bitmap.OpenPixels(), std::int64_t{0});
        const PixelBox everywhere{-100, -100, 100, 100};
        QVERIFY(!bitmap.HasOpen(everywhere));
        QVERIFY(!bitmap.ReachesOpenWord(everywhere));
    }
};

ZOLVANE_QTEST_APPLESS_MAIN(CoverageBitmapTest)
#include "CoverageBitmapTest.moc"
