/*
 * Checks COffscreenDC, a buffer that takes a QPainter and a target area, collects drawing calls in
 * the target's coordinates, and copies its picture onto the target on destruction or at Finish.
 * Each test paints into a Target image filled with TARGET, so a changed pixel outside the area, or
 * an uncopied one inside it, shows. The tests cover the background, when the copy happens, reuse
 * of a finished picture's memory, clipping to the area and opaque text. They also cover painting
 * at device pixel ratios above 1, and areas no buffer can be made for, where every drawing call
 * must do nothing.
 */
#include <QtTest>

#include "COffscreenDC.h"
#include "ImageProbe.h"
#include "QtTestRegistry.h"
#include "TestColours.h"

using namespace ImageProbe;

// Lets CRect and Start serve as QTest data columns.
Q_DECLARE_METATYPE(CRect)
Q_DECLARE_METATYPE(COffscreenDC::Start)

namespace {
// Any target pixel still in this colour was never copied to by the buffer.
constexpr COLORREF TARGET = RGB(200, 0, 0);

// A target picture painted through an off-screen buffer over one area.
struct Target {
    QImage image = Blank(100, 80, TARGET);
    QPainter painter{&image};

    const QImage& Finish()
    {
        // The painter opened at construction must end before the image is read.
        painter.end();
        return image;
    }
};

// Width and Height of the CRect give the QRect's size, so {30, 20, 90, 70} becomes 30,20 60x50.
QRect ToQRect(const CRect& rc) { return QRect(rc.left, rc.top, rc.Width(), rc.Height()); }

// What the displays draw, each in its own part of a 100 x 80 area: an
// animal's triangle, a food plant's disc and an energy number.
const QRect SCENE_PARTS[] = {QRect(0, 0, 50, 40), QRect(50, 0, 50, 40), QRect(0, 40, 100, 40)};

QImage RenderScene(qreal dRatio)
{
    // Blank is called at ratio 1 with the device-pixel size and the ratio is set afterwards, so at
    // 1.5 the image is 150 x 120 pixels and 100 x 80 units.
    QImage image = Blank(qCeil(100 * dRatio), qCeil(80 * dRatio), TARGET);
    image.setDevicePixelRatio(dRatio);
    QPainter painter(&image);
    const CRect area{0, 0, 100, 80};
    COffscreenDC dc(&painter, &area);
    CBrush brush(GREEN);
    dc.SelectObject(&brush);
    const CPoint triangle[3] = {{8, 5}, {41, 17}, {13, 33}};
    dc.Polygon(triangle, 3);
    dc.Ellipse(60, 8, 83, 31);
    dc.ExtTextOut(10, 50, ETO_OPAQUE, nullptr, "4096");
    return image;
}

// A part of a picture in device pixels, from its rectangle in units.
QImage DevicePart(const QImage& image, const QRect& part)
{
    const qreal r = image.devicePixelRatio();
    // toAlignedRect rounds outward, so at 1.5 the part 0,40 100x40 becomes 0,60 150x60 in device
    // pixels.
    return image.copy(QRectF(part.x() * r, part.y() * r, part.width() * r, part.height() * r).toAlignedRect());
}
} // namespace

class OffscreenDCTest : public QObject {
    Q_OBJECT

private slots:
    void anEmptyPaintShowsTheAreaInTheBackgroundColour_data()
    {
        QTest::addColumn<CRect>("area");
        QTest::addColumn<COLORREF>("background");
        QTest::newRow("whole target, white") << CRect{0, 0, 100, 80} << WHITE;
        QTest::newRow("inner area, white") << CRect{30, 20, 90, 70} << WHITE;
        QTest::newRow("inner area, blue") << CRect{5, 40, 25, 41} << RGB(0, 0, 255);
    }

    void anEmptyPaintShowsTheAreaInTheBackgroundColour()
    {
        QFETCH(CRect, area);
        QFETCH(COLORREF, background);
        Target target;
        {
            // The braces end the buffer before the target is read.
            COffscreenDC dc(&target.painter, &area, background);
            QVERIFY(dc.IsReady());
            QCOMPARE(dc.GetBkColor(), background);
        }
        const QImage& image = target.Finish();
        QVERIFY(IsUniform(image, ToQRect(area), background));
        // Every pixel outside the area keeps TARGET: for the inner white row, 8000 - 60 x 50 =
        // 5000.
        QCOMPARE(CountColor(image, image.rect(), TARGET), 100 * 80 - area.Width() * area.Height());
    }

    void theTargetChangesOnlyWhenTheBufferGoes()
    {
        Target target;
        const CRect area{10, 10, 60, 60};
        {
            COffscreenDC dc(&target.painter, &area);
            CBrush brush(GREEN);
            dc.FillRect(&area, &brush);
            // While the buffer lives the target is untouched; leaving the block is what copies the
            // green.
            QVERIFY(IsUniform(target.image, TARGET));
        }
        QVERIFY(IsUniform(target.Finish(), ToQRect(area), GREEN));
    }

    // Finish copies the picture to the target and hands it over; handed back
    // to the next paint, its memory holds that paint, which starts from the
    // background as on a fresh image, or from the old picture for a caller
    // that paints every pixel itself.
    void aFinishedPictureIsHandedOverAndReused_data()
    {
        QTest::addColumn<COffscreenDC::Start>("start");
        QTest::addColumn<COLORREF>("underneath");
        QTest::newRow("background") << COffscreenDC::Start::BACKGROUND << WHITE;
        QTest::newRow("unfilled") << COffscreenDC::Start::UNFILLED << GREEN;
    }

    void aFinishedPictureIsHandedOverAndReused()
    {
        QFETCH(COffscreenDC::Start, start);
        QFETCH(COLORREF, underneath);
        const CRect area{10, 10, 60, 60};
        Target first;
        QImage picture;
        {
            COffscreenDC dc(&first.painter, &area);
            CBrush brush(GREEN);
            dc.FillRect(&area, &brush);
            picture = dc.Finish();
            // Finish has already copied to the target and handed the picture over, so the buffer
            // is no longer ready.
            QVERIFY(!dc.IsReady());
            dc.FillRect(&area, &brush); // after Finish: nothing
        }
        QVERIFY(IsUniform(first.Finish(), ToQRect(area), GREEN));
        // The handed-over picture covers only the area, 50 x 50, all green.
        QVERIFY(IsUniform(picture, GREEN));

        // The memory address shows whether the next paint draws into the same buffer.
        const uchar* pMemory = picture.constBits();
        Target second;
        QImage again;
        {
            // The area is the same, so the picture's size matches. start picks whether the reused
            // memory is cleared to WHITE or keeps the first paint's green.
            COffscreenDC dc(&second.painter, &area, WHITE, nullptr, start, std::move(picture));
            dc.SetPixelV(area.left, area.top, BLACK);
            again = dc.Finish();
        }
        QCOMPARE(again.constBits(), pMemory);
        // The target point area.left, area.top is 0, 0 of the picture.
        QCOMPARE(At(again, 0, 0), Rgb(BLACK));
        // All but that one pixel keep the starting colour: 50 x 50 - 1 = 2499.
        QCOMPARE(CountColor(again, again.rect(), underneath), area.Width() * area.Height() - 1);
        QCOMPARE(second.Finish().copy(ToQRect(area)), again);
    }

    void drawingUsesTheTargetsCoordinates_data()
    {
        QTest::addColumn<CRect>("area");
        QTest::newRow("at the origin") << CRect{0, 0, 100, 80};
        QTest::newRow("offset") << CRect{30, 20, 90, 70};
        QTest::newRow("offset, one pixel") << CRect{47, 33, 48, 34};
    }

    void drawingUsesTheTargetsCoordinates()
    {
        QFETCH(CRect, area);
        Target target;
        {
            COffscreenDC dc(&target.painter, &area);
            dc.SetPixelV(area.right - 1, area.bottom - 1, GREEN);
            dc.SetPixelV(area.left, area.top, BLACK);
            dc.SetPixelV(area.left - 1, area.top - 1, BLACK); // outside: cut off
        }
        const QImage& image = target.Finish();
        QCOMPARE(At(image, area.left, area.top), Rgb(BLACK));
        // Checked only when the target has a pixel above and to the left of the area.
        if (area.left > 0)
            QCOMPARE(At(image, area.left - 1, area.top - 1), Rgb(TARGET));
        // In a one-pixel area both points hit the same pixel and the later black wins, so green is
        // checked only in wider areas.
        if (area.Width() > 1)
            QCOMPARE(At(image, area.right - 1, area.bottom - 1), Rgb(GREEN));
    }

    void drawingOutsideTheAreaIsCutOff_data()
    {
        QTest::addColumn<QRect>("ellipseBox"); // left, top, right, bottom
        QTest::addColumn<int>("greenInside");  // whether any fill shows inside the area
        // A QRect built from two points keeps both inclusive, so right() and bottom() pass 50 and
        // 60 on as the ellipse's right and bottom.
        QTest::newRow("across the left edge") << QRect(QPoint(20, 30), QPoint(50, 60)) << 1;
        QTest::newRow("across the bottom right corner") << QRect(QPoint(80, 60), QPoint(99, 79)) << 1;
        QTest::newRow("wholly above") << QRect(QPoint(40, 0), QPoint(60, 19)) << 0;
        QTest::newRow("wholly right") << QRect(QPoint(90, 30), QPoint(99, 50)) << 0;
    }

    void drawingOutsideTheAreaIsCutOff()
    {
        QFETCH(QRect, ellipseBox);
        QFETCH(int, greenInside);
        const CRect area{30, 20, 90, 70};
        Target target;
        {
            COffscreenDC dc(&target.painter, &area);
            CBrush brush(GREEN);
            dc.SelectObject(&brush);
            dc.Ellipse(ellipseBox.left(), ellipseBox.top(), ellipseBox.right(), ellipseBox.bottom());
            dc.MoveTo(0, 75); // below the area
            dc.LineTo(99, 75);
        }
        const QImage& image = target.Finish();
        // The parts of the ellipse outside the area, and the whole line at y 75 below the area's
        // bottom of 70, leave the outside at TARGET: 8000 - 60 x 50.
        QCOMPARE(CountColor(image, image.rect(), TARGET), 100 * 80 - area.Width() * area.Height());
        QCOMPARE(CountColor(image, ToQRect(area), GREEN) > 0, greenInside != 0);
    }

    void opaqueTextKeepsTheConstructionBackground()
    {
        constexpr COLORREF BACKGROUND = RGB(255, 255, 200);
        const CRect area{10, 10, 90, 70};
        Target target;
        {
            // The background comes from construction, and the FIELD fill then covers the area, so
            // any pixel that is not FIELD belongs to the text.
            COffscreenDC dc(&target.painter, &area, BACKGROUND);
            CBrush brush(FIELD);
            dc.FillRect(&area, &brush);
            dc.ExtTextOut(20, 30, ETO_OPAQUE, nullptr, "123");
        }
        const QImage& image = target.Finish();
        // Ink bounds are found in the area's copy and moved back into target coordinates.
        const QRect cell = InkBounds(image.copy(ToQRect(area)), FIELD).translated(area.left, area.top);
        QCOMPARE(cell.topLeft(), QPoint(20, 30));
        QVERIFY(CountColor(image, cell, BACKGROUND) > 0);
        // The text cell starts at the text origin and holds only black glyph pixels and the
        // construction background, not FIELD, with some background showing.
        QCOMPARE(CountColor(image, cell, BACKGROUND) + CountColor(image, cell, BLACK), cell.width() * cell.height());
    }

    // On a target of more device pixels than units the picture is drawn at
    // the device's resolution: each thing where it is at one pixel a unit,
    // but not as the unit picture's pixels enlarged.
    void highDensityTargetsGetDeviceResolution_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("200 %") << 2.0;
        QTest::newRow("150 %") << 1.5;
    }

    void highDensityTargetsGetDeviceResolution()
    {
        QFETCH(qreal, ratio);
        // At 2.0 the dense picture is 200 x 160 device pixels; at 1.5 it is 150 x 120.
        const QImage unit = RenderScene(1.0);
        const QImage dense = RenderScene(ratio);
        QCOMPARE(CountColor(dense, dense.rect(), TARGET), 0); // every device pixel painted
        // The unit picture's pixels enlarged by nearest neighbour, for comparison.
        QImage enlarged = unit.scaled(dense.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        enlarged.setDevicePixelRatio(ratio);
        for (const QRect& part : SCENE_PARTS) {
            const QRect unitInk = InkBounds(unit.copy(part), WHITE);
            const QRect denseInk = InkBounds(DevicePart(dense, part), WHITE);
            QVERIFY(!unitInk.isEmpty());
            // The device ink bounds, divided by the ratio and aligned outward, must lie within one
            // unit of the unit picture's on every side.
            const QRect denseInUnits =
                QRectF(denseInk.x() / ratio, denseInk.y() / ratio, denseInk.width() / ratio, denseInk.height() / ratio)
                    .toAlignedRect();
            QVERIFY2(qAbs(denseInUnits.left() - unitInk.left()) <= 1 && qAbs(denseInUnits.top() - unitInk.top()) <= 1 &&
                         qAbs(denseInUnits.right() - unitInk.right()) <= 1 &&
                         qAbs(denseInUnits.bottom() - unitInk.bottom()) <= 1,
                     qPrintable(QStringLiteral("%1,%2 %3x%4")
                                    .arg(denseInUnits.x())
                                    .arg(denseInUnits.y())
                                    .arg(denseInUnits.width())
                                    .arg(denseInUnits.height())));
            // Edges at device resolution part from the enlarged unit pixels
            // along every slanted or curved edge and every character.
            const QImage densePart = DevicePart(dense, part);
            const QImage enlargedPart = DevicePart(enlarged, part);
            int nDiffering = 0;
            for (int y = 0; y < densePart.height(); ++y) {
                for (int x = 0; x < densePart.width(); ++x)
                    nDiffering += At(densePart, x, y) != At(enlargedPart, x, y) ? 1 : 0;
            }
            // At least 20 differing device pixels per part show the picture was drawn at the
            // device's resolution rather than enlarged.
            QVERIFY2(nDiffering >= 20, qPrintable(QString::number(nDiffering)));
        }
    }

    void anImageThatCannotBeMadeEndsThePaintWithNothingCopied_data()
    {
        QTest::addColumn<CRect>("area");
        // A zero-width area, an area whose right and bottom lie before its left and top, and one
        // too wide to allocate all leave the buffer unready.
        QTest::newRow("too wide to allocate") << CRect{0, 0, 1 << 29, 1};
        QTest::newRow("empty") << CRect{20, 20, 20, 60};
        QTest::newRow("inverted") << CRect{50, 50, 10, 10};
    }

    void anImageThatCannotBeMadeEndsThePaintWithNothingCopied()
    {
        QFETCH(CRect, area);
        Target target;
        {
            COffscreenDC dc(&target.painter, &area);
            QVERIFY(!dc.IsReady());
            CBrush brush(GREEN);
            dc.SelectObject(&brush);
            dc.FillRect(&area, &brush);
            dc.Ellipse(0, 0, 50, 50);
            const CPoint triangle[3] = {{0, 0}, {50, 0}, {0, 50}};
            dc.Polygon(triangle, 3);
            dc.MoveTo(0, 0);
            dc.LineTo(99, 79);
            dc.ExtTextOut(0, 0, ETO_OPAQUE, nullptr, "42");
            CRect textRect{0, 0, 100, 80};
            dc.DrawText("a\nb", &textRect, DT_MODIFYSTRING);
        }
        // Every call above did nothing: no pixel of the target changed.
        QVERIFY(IsUniform(target.Finish(), TARGET));
    }
};

ZOLVANE_QTEST_MAIN(OffscreenDCTest)
#include "OffscreenDCTest.moc"
