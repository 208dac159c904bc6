#include <QtTest>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "CFood.h"
#include "OwnedList.h"
#include "PlantBox.h"
#include "QtTestRegistry.h"
#include "RecordingDC.h"
#include "WrapArithmetic.h"

namespace {
struct PlantCase {
    double dX;
    double dY;
    double dSize;
};

// Whole and fractional positions (some whose sums fall on a whole row or
// column before flooring), at and beyond the field's edges, sizes from
// negative (energies that wrapped) to beyond the 32-bit range.
const PlantCase CASES[] = {
    {100.0, 240.0, 3.0},     {100.0, 479.0, 2.0},
    {100.0, 480.0, 0.0},     {100.0, 0.0, 5.0},
    {100.0, -3.5, 1.0},      {100.0, 100.25, 0.5},
    {100.0, 300.0, -7.0},    {100.0, 10.0, -1e12},
    {100.0, 10.0, 1e12},     {100.0, 479.75, 214748364.0},
    {100.0, 515.0, 40.0},    {100.0, -50.0, 60.0},
    {100.0, 100.75, 0.0},    {100.0, 200.75, 1.0},
    {-0.5, -0.5, 1.0},       {639.5, 12.0, 2.0},
    {0.49999, 7.25, 3.0},    {-1e10, 5.0, 1.0},
    {3e9, -3e9, 25.0},       {320.3, 240.7, 25.0},
    {17.999999, 18.0, 0.25}, {640.0, 480.0, -214748364.0},
};

CRect DrawnBox(CFood& plant)
{
    RecordingDC dc;
    plant.Draw(&dc);
    const std::vector<DcCall> ellipses = dc.CallsOf(DcCall::Op::Ellipse);
    return ellipses.size() == 1 ? ellipses[0].rect : CRect{INT_MIN, INT_MIN, INT_MIN, INT_MIN};
}

// Rounding toward minus infinity on both sides of zero and of every whole
// number, and saturation at and just beyond both ends of the 32-bit range.
const double FLOOR_VALUES[] = {0.0,
                               -0.0,
                               0.75,
                               -0.25,
                               -1.0,
                               -1.5,
                               7.999999999,
                               -7.000000001,
                               2147483647.0,
                               2147483647.9,
                               2147483648.0,
                               1e300,
                               std::numeric_limits<double>::infinity(),
                               -2147483647.5,
                               -2147483648.0,
                               -2147483648.5,
                               -1e300,
                               -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()};

QString Describe(const PlantCase& c)
{
    return QStringLiteral("x %1, y %2, size %3").arg(c.dX, 0, 'g', 17).arg(c.dY, 0, 'g', 17).arg(c.dSize, 0, 'g', 17);
}
} // namespace

// The top-first paint draws a plant from PlantBox instead of calling its
// Draw: a box that differs by one pixel would show in the picture, and a
// plant wrongly taken to end above a row would be missing from it.
class PlantBoxTest : public QObject {
    Q_OBJECT

private slots:
    void isTheBoxDrawDraws()
    {
        OwnedList scratch; // the plant's constructor draws from its list's source
        for (const PlantCase& c : CASES) {
            CFood plant(&scratch);
            plant.m_dX = c.dX;
            plant.m_dY = c.dY;
            plant.m_dSize = c.dSize;
            const CRect expected = DrawnBox(plant);
            const CRect box = PlantBox(plant).Floored();
            QVERIFY2(box == expected, qPrintable(QStringLiteral("%1: (%2, %3, %4, %5), Draw gives (%6, %7, %8, %9)")
                                                     .arg(Describe(c))
                                                     .arg(box.left)
                                                     .arg(box.top)
                                                     .arg(box.right)
                                                     .arg(box.bottom)
                                                     .arg(expected.left)
                                                     .arg(expected.top)
                                                     .arg(expected.right)
                                                     .arg(expected.bottom)));
        }
    }

    // Each value in each of the four places, beside ordinary values: the
    // packed way where all four are in range, and the way one by one where
    // one is not, must floor every value as FloorToInt32 does, in its place.
    void floorFourFloorsEachInItsPlace()
    {
        for (const double dValue : FLOOR_VALUES) {
            for (std::size_t nPlace = 0; nPlace < 4; ++nPlace) {
                double d[4] = {3.5, -2.25, 0.5, 479.25};
                d[nPlace] = dValue;
                const std::array<std::int32_t, 4> n = PlantBox::FloorFour(d[0], d[1], d[2], d[3]);
                for (std::size_t k = 0; k < 4; ++k) {
                    QVERIFY2(
                        n[k] == FloorToInt32(d[k]),
                        qPrintable(
                            QStringLiteral("%1 in place %2, value %3").arg(dValue, 0, 'g', 17).arg(nPlace).arg(k)));
                }
            }
        }
    }

    // Read at every row of a window-sized image and around the box's own
    // end.
    void endsByAgreesWithTheFlooredBox()
    {
        OwnedList scratch; // the plant's constructor draws from its list's source
        for (const PlantCase& c : CASES) {
            CFood plant(&scratch);
            plant.m_dX = c.dX;
            plant.m_dY = c.dY;
            plant.m_dSize = c.dSize;
            const CRect box = DrawnBox(plant);
            const std::int64_t nEnd = std::max(box.top, box.bottom);
            std::vector<std::int64_t> rows;
            for (std::int64_t nRow = -5; nRow <= 520; ++nRow)
                rows.push_back(nRow);
            // Rows within the 32-bit range, below its largest value.
            for (const std::int64_t nRow : {nEnd - 1, nEnd, nEnd + 1}) {
                if (nRow >= INT_MIN && nRow < INT_MAX)
                    rows.push_back(nRow);
            }
            for (const std::int64_t nRow : rows) {
                QVERIFY2(PlantBox(plant).EndsBy(nRow) == (nEnd <= nRow),
                         qPrintable(QStringLiteral("%1, row %2").arg(Describe(c)).arg(nRow)));
            }
        }
    }
};

ZOLVANE_QTEST_APPLESS_MAIN(PlantBoxTest)
#include "PlantBoxTest.moc"
