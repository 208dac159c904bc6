#pragma once
#include <QPen>
#include <QPoint>
#include <QSize>
#include <QTransform>
#include <memory>
#include <string>
#include <vector>

#include "CDC.h"
#include "DeviceGrid.h"
#include "PainterFonts.h"
#include "PixelBox.h"
#include "SelectedFont.h"

class PaintResources;
class QPainter;

// The drawing surface over a QPainter, one unit one pixel, aliased. It holds
// what GDI would hold in its context: the selected brush colour (copied, so
// a brush may die while selected), the selected font description, the
// current position and the background colour; the pen is always black and
// one pixel wide, text always black on opaque cells.
//
// Ellipse boxes are normalised first (a box given right-to-left is drawn as
// the same box left-to-right), then filled and outlined inside the box with
// its right column and bottom row left out; a box of zero width or height
// draws nothing. So the inverted box (x, y, x - 1, y - 1) of a food plant
// of size 0 shows as the single outline pixel (x - 1, y - 1).
//
// On a device of more than one pixel a unit (a high-density screen) shapes
// and text are drawn at the device's resolution instead, sharp but not
// pixel for pixel the same: ellipses that fit a sprite and text lines are
// Qt's pictures at that resolution (DeviceSprites) placed at the device
// pixel of their top-left corner, rectangles fill the device pixels between
// their edges' pixels (DeviceGrid), the rest is Qt's drawing at the ratio.
//
// Every call is cut to the painter's image before any work that grows with
// the size of what is drawn, so a shape millions of pixels across, or at any
// 32-bit coordinates, costs what its visible part costs.
//
// Without a painter every drawing call does nothing.
class CPainterDC : public CDC {
public:
    // pResources, when given, outlives this surface and is shared with later
    // ones; otherwise the surface makes its own.
    explicit CPainterDC(QPainter* pPainter = nullptr, COLORREF crBackground = RGB(255, 255, 255),
                        PaintResources* pResources = nullptr);
    CPainterDC(const CPainterDC&) = delete;
    CPainterDC& operator=(const CPainterDC&) = delete;
    ~CPainterDC() override;

    CBrush* SelectObject(CBrush* pBrush) override;
    CFont* SelectObject(CFont* pFont) override;
    bool Polygon(const CPoint* lpPoints, int nCount) override;
    bool Ellipse(int x1, int y1, int x2, int y2) override;
    void FillRect(const CRect* lpRect, CBrush* pBrush) override;
    void SetPixelV(int x, int y, COLORREF crColor) override;
    CPoint MoveTo(int x, int y) override;
    bool LineTo(int x, int y) override;
    bool ExtTextOut(int x, int y, unsigned nOptions, const CRect* lpRect, std::string_view text) override;
    int DrawText(std::string_view text, CRect* lpRect, unsigned nFormat) override;
    COLORREF GetBkColor() const override;

    COLORREF SetBkColor(COLORREF crColor);

    // The font text is drawn in for a selected face and size (0 or less: the system font).
    static const PainterFonts::Entry& FontFor(PaintResources& resources, const std::string& strFace, int nPointTenths);

    // Whether ellipses and text lines are copied from pre-rendered images
    // (the default) or drawn afresh each time; both give the same pixels.
    void SetSprites(bool bEnabled) { m_bSprites = bEnabled; }

    // What a painter with the world transform world on a device of
    // deviceSize pixels at dRatio pixels a unit reaches, in units, rounded
    // outwards: nothing beyond it is drawn.
    static PixelBox VisibleBox(const QTransform& world, const QSize& deviceSize, qreal dRatio);

protected:
    // Starts drawing through pPainter: aliased, black pen, no antialiased text.
    void AttachPainter(QPainter* pPainter);
    void DetachPainter() { m_pPainter = nullptr; }

private:
    const PainterFonts::Entry& CurrentFont();
    void DrawTextLine(int x, int y, std::string_view line, const PainterFonts::Entry& font);
    bool ReachesVisible(const CPoint* lpPoints, int nCount) const;
    void DrawEllipseDirect(const PixelBox& box);
    void FillVisible(const PixelBox& box, const QColor& color);
    void AddLinePixels(const CPoint& ptFrom, const CPoint& ptTo);
    // At more than one pixel a unit: where units fall among the device's pixels now.
    DeviceGrid Grid() const;
    // Copies image, in device pixels, with its top-left corner on device
    // pixel (x, y) of the painter's device.
    void DrawOnDevice(const QImage& image, std::int64_t x, std::int64_t y);
    void FillOnDevice(const PixelBox& deviceBox, const QColor& color);

    QPainter* m_pPainter = nullptr;
    // The painter's image in logical coordinates.
    PixelBox m_visible;
    COLORREF m_crBackground;
    CBrush* m_pBrush = nullptr;
    COLORREF m_crBrush = RGB(255, 255, 255);
    SelectedFont m_font;
    CPoint m_ptCurrent;
    bool m_bSprites = true;
    qreal m_dDeviceRatio = 1.0;   // device pixels a unit
    bool m_bDeviceScaled = false; // the device has more than one pixel a unit
    QPen m_pen;
    std::vector<QPoint> m_linePixels;
    std::unique_ptr<PaintResources> m_pOwnResources;
    PaintResources* m_pResources;
};
