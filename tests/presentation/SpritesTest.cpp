#include <QtTest>
#include <functional>

#include "CFood.h"
#include "ImageProbe.h"
#include "PaintResources.h"
#include "PainterCanvas.h"
#include "OwnedList.h"
#include "QtTestRegistry.h"
#include "TestColours.h"

using namespace ImageProbe;

namespace {

// The device pixel ratios of the screens the sprites are drawn for: one
// pixel a unit, and the scales a desktop offers, whose fractional ones put
// a box's edges within device pixels.
const qreal RATIOS[] = {1.0, 1.25, 1.5, 1.75, 2.0};

// Draws the same calls once with sprites and once afresh, each call by
// call, at dRatio device pixels a unit.
std::pair<QImage, QImage> DrawBothWays(const std::function<void(CPainterDC&)>& draw, qreal dRatio = 1.0)
{
    PainterCanvas withSprites(160, 120, FIELD, dRatio);
    PainterCanvas direct(160, 120, FIELD, dRatio);
    withSprites.dc.SetSprites(true);
    direct.dc.SetSprites(false);
    draw(withSprites.dc);
    draw(direct.dc);
    return {withSprites.Finish().copy(), direct.Finish().copy()};
}

void DrawEnergies(CPainterDC& dc, int x0, int y0)
{
    CFont font;
    font.CreatePointFont(80, "Arial", &dc);
    for (int i = 0; i < 40; ++i) {
        CFont* pOld = dc.SelectObject(i % 5 == 0 ? static_cast<CFont*>(nullptr) : &font);
        const std::string text = std::to_string(i * 37 % 1200);
        dc.ExtTextOut(x0 + (i * 29) % 170 - 8, y0 + (i * 13) % 130 - 6, ETO_OPAQUE, nullptr, text);
        dc.SelectObject(pOld);
    }
}
} // namespace

// The sprites exist only for speed: they must leave every pixel as drawing
// afresh does, for every box size, place, colour, font and string.
class SpritesTest : public QObject {
    Q_OBJECT

private slots:
    // At a fractional ratio a box's place decides where its edges fall
    // among the device pixels: odd and even places are both tried.
    void everyBoxSizeLooksTheSameBothWays_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<qreal>("ratio");
        for (const qreal dRatio : RATIOS) {
            QTest::addRow("inside, %g", dRatio) << 20 << 15 << dRatio;
            QTest::addRow("inside at odd units, %g", dRatio) << 21 << 17 << dRatio;
            QTest::addRow("across the top left corner, %g", dRatio) << -7 << -5 << dRatio;
            QTest::addRow("across the bottom right corner, %g", dRatio) << 141 << 103 << dRatio;
        }
    }

    void everyBoxSizeLooksTheSameBothWays()
    {
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(qreal, ratio);
        for (int w = 1; w <= 60; w += (w < 12 ? 1 : 7)) {
            for (int h = 1; h <= 60; h += (h < 12 ? 1 : 5)) {
                const auto [sprite, direct] = DrawBothWays(
                    [&](CPainterDC& dc) {
                        CBrush brush(RGB(127, 255, 0));
                        dc.SelectObject(&brush);
                        dc.Ellipse(left, top, left + w, top + h);
                    },
                    ratio);
                QVERIFY2(sprite == direct, qPrintable(QString("box %1 x %2").arg(w).arg(h)));
                // Not two blank pictures: a box within the picture shows.
                QVERIFY(left < 0 || top < 0 || left + w > 160 || top + h > 120 || !IsUniform(sprite, FIELD));
            }
        }
    }

    void foodPlantsOfEverySizeAndPlaceLookTheSameBothWays()
    {
        // Sizes 0 to 25 in tenths and positions with quarter and odd fractions,
        // all on one picture so that overlaps count too.
        const auto [sprite, direct] = DrawBothWays([](CPainterDC& dc) {
            OwnedList scratch; // the constructors draw from their list's random source
            CFood food(&scratch);
            const double fractions[] = {0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 0.0001};
            int i = 0;
            for (int tenths = 0; tenths <= 250; tenths += 3) {
                for (double fx : fractions) {
                    food.m_dSize = tenths / 10.0;
                    food.m_dX = (i * 37) % 170 - 5 + fx;
                    food.m_dY = (i * 53) % 130 - 5 + fractions[(i + 3) % 7];
                    food.Draw(&dc);
                    ++i;
                }
            }
        });
        QVERIFY(sprite == direct);
        QVERIFY(!IsUniform(sprite, FIELD));
    }

    void spritesOfOneSizeKeepTheirOwnColours()
    {
        const COLORREF colours[] = {RGB(127, 255, 0), RGB(255, 0, 0), RGB(0, 0, 255), RGB(127, 255, 0)};
        const auto [sprite, direct] = DrawBothWays([&](CPainterDC& dc) {
            for (int i = 0; i < 4; ++i) {
                CBrush brush(colours[i]);
                dc.SelectObject(&brush);
                dc.Ellipse(10 + 30 * i, 10, 30 + 30 * i, 30);
            }
        });
        QVERIFY(sprite == direct);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(At(sprite, 20 + 30 * i, 20), Rgb(colours[i]));
    }

    void textLooksTheSameBothWays_data()
    {
        QTest::addColumn<COLORREF>("background");
        QTest::addColumn<qreal>("ratio");
        for (const qreal dRatio : RATIOS) {
            QTest::addRow("white cells, %g", dRatio) << RGB(255, 255, 255) << dRatio;
            QTest::addRow("yellow cells, %g", dRatio) << RGB(255, 255, 200) << dRatio;
        }
    }

    void textLooksTheSameBothWays()
    {
        QFETCH(COLORREF, background);
        QFETCH(qreal, ratio);
        const auto [sprite, direct] = DrawBothWays(
            [&](CPainterDC& dc) {
                dc.SetBkColor(background);
                DrawEnergies(dc, 0, 0);
                CRect legend{15, 17, 90, 40};
                dc.DrawText("Animals: 25\nFood: 1234", &legend, DT_MODIFYSTRING);
            },
            ratio);
        QVERIFY(sprite == direct);
        QVERIFY(CountColor(sprite, sprite.rect(), background) > 0);
    }

    // One set of resources through paints at changing ratios, as a window
    // moved from screen to screen keeps it: each paint as if drawn afresh.
    void resourcesKeptBetweenPaintsGiveTheSamePicture()
    {
        PaintResources resources;
        const auto paint = [&](PaintResources* pResources, bool bSprites, qreal dRatio) {
            PainterCanvas canvas(160, 120, FIELD, dRatio, pResources);
            canvas.dc.SetSprites(bSprites);
            DrawEnergies(canvas.dc, 3, 2);
            CBrush brush(RGB(127, 255, 0));
            canvas.dc.SelectObject(&brush);
            for (int i = 0; i < 30; ++i)
                canvas.dc.Ellipse(i * 5, i * 4, i * 5 + i % 9 + 1, i * 4 + i % 7 + 1);
            return canvas.Finish().copy();
        };
        for (const qreal dRatio : {1.0, 1.25, 1.75, 1.25, 2.0, 1.5, 2.0, 1.0}) {
            const QImage expected = paint(nullptr, false, dRatio);
            QCOMPARE(paint(&resources, true, dRatio), expected);
            QCOMPARE(paint(&resources, true, dRatio), expected);
        }
    }
};

ZOLVANE_QTEST_MAIN(SpritesTest)
#include "SpritesTest.moc"
