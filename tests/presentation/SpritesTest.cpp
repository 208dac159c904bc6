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

// Draws the same calls once with sprites and once afresh, each call by call.
std::pair<QImage, QImage> DrawBothWays(const std::function<void(CPainterDC&)>& draw)
{
    PainterCanvas withSprites(160, 120, FIELD);
    PainterCanvas direct(160, 120, FIELD);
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
    void everyBoxSizeLooksTheSameBothWays_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::newRow("inside") << 20 << 15;
        QTest::newRow("across the top left corner") << -7 << -5;
        QTest::newRow("across the bottom right corner") << 140 << 100;
    }

    void everyBoxSizeLooksTheSameBothWays()
    {
        QFETCH(int, left);
        QFETCH(int, top);
        for (int w = 1; w <= 60; w += (w < 12 ? 1 : 7)) {
            for (int h = 1; h <= 60; h += (h < 12 ? 1 : 5)) {
                const auto [sprite, direct] = DrawBothWays([&](CPainterDC& dc) {
                    CBrush brush(RGB(127, 255, 0));
                    dc.SelectObject(&brush);
                    dc.Ellipse(left, top, left + w, top + h);
                });
                QVERIFY2(sprite == direct, qPrintable(QString("box %1 x %2").arg(w).arg(h)));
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
        QTest::newRow("white cells") << RGB(255, 255, 255);
        QTest::newRow("yellow cells") << RGB(255, 255, 200);
    }

    void textLooksTheSameBothWays()
    {
        QFETCH(COLORREF, background);
        const auto [sprite, direct] = DrawBothWays([&](CPainterDC& dc) {
            dc.SetBkColor(background);
            DrawEnergies(dc, 0, 0);
            CRect legend{15, 17, 90, 40};
            dc.DrawText("Animals: 25\nFood: 1234", &legend, DT_MODIFYSTRING);
        });
        QVERIFY(sprite == direct);
        QVERIFY(CountColor(sprite, sprite.rect(), background) > 0);
    }

    void resourcesKeptBetweenPaintsGiveTheSamePicture()
    {
        PaintResources resources;
        const auto paint = [&](PaintResources* pResources, bool bSprites) {
            PainterCanvas canvas(160, 120, FIELD);
            CPainterDC dc(&canvas.painter, RGB(255, 255, 255), pResources);
            dc.SetSprites(bSprites);
            DrawEnergies(dc, 3, 2);
            CBrush brush(RGB(127, 255, 0));
            dc.SelectObject(&brush);
            for (int i = 0; i < 30; ++i)
                dc.Ellipse(i * 5, i * 4, i * 5 + i % 9 + 1, i * 4 + i % 7 + 1);
            return canvas.Finish().copy();
        };
        const QImage expected = paint(nullptr, false);
        QCOMPARE(paint(&resources, true), expected);
        QCOMPARE(paint(&resources, true), expected);
    }
};

ZOLVANE_QTEST_MAIN(SpritesTest)
#include "SpritesTest.moc"
