#pragma once
#include <QImage>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CDC.h"
#include "CoverageBitmap.h"
#include "DeviceGrid.h"
#include "DeviceSprites.h"
#include "EllipseShape.h"
#include "PixelBox.h"
#include "SelectedFont.h"

class CPainterDC;
class PaintResources;
class QPainter;

// A surface that writes straight into the scanlines of an image, drawn on
// from the top of a picture downwards, in groups of calls (each lifeform's
// Draw one group, the lifeform drawn last first): a pixel is covered by the
// first colour that reaches it, and keeps it. Within a group the calls are
// kept and painted in reverse order when the group ends, the last call
// first. Since every call draws opaquely, this gives the picture that
// drawing the groups in order gives on CPainterDC, pixel for pixel, while
// each pixel is written once and a call over covered pixels costs only the
// test of the open words under it (CoverageBitmap).
//
// Ellipses (row by row from EllipseShape, a small one as EllipseMasks'
// bits), rectangles, pixels, axis lines and the opaque text cells (copied
// from the same pre-rendered lines CPainterDC copies) are written directly.
// Polygons, slanted lines and DrawText are Qt's own pixels: drawn by a
// CPainterDC on a transparent layer, whose drawn pixels are then painted
// wherever still open, leaving the layer transparent again.
//
// The image (Format_RGB32) is the area at the image's device pixel ratio,
// as COffscreenDC makes it, the area's top-left corner on its first pixel.
// At more than one pixel a unit, what CPainterDC copies from DeviceSprites
// (ellipses that fit a sprite, text lines) is copied from the same sprites
// to the same device pixels (DeviceGrid), rectangles fill the same device
// pixels, and the rest is Qt's drawing on the layer at the image's ratio.
class ScanlineDC : public CDC {
public:
    // layer: kept by the caller between surfaces, so that its memory is
    // reused; made anew (transparent, the image's size) when it does not fit.
    ScanlineDC(QImage& image, const PixelBox& area, COLORREF crBackground, PaintResources& resources, QImage& layer);
    ScanlineDC(const ScanlineDC&) = delete;
    ScanlineDC& operator=(const ScanlineDC&) = delete;
    ~ScanlineDC() override;

    // Whether image and area fit together as this surface needs.
    static bool CanDrawOn(const QImage& image, const PixelBox& area);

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

    // Ends a group: paints its kept calls, the last one first.
    void EndGroup();
    // A group of one ellipse in the black pen filled with crFill, box as
    // Ellipse gets it: what drawing it and ending the group gives, without
    // keeping the call. No group may be open.
    void PaintEllipseGroup(const CRect& box, COLORREF crFill);
    // Whether every pixel of the area is covered: nothing drawn from now on shows.
    bool IsCovered() const { return m_coverage.IsCovered(); }
    // The pixels not covered yet.
    std::int64_t OpenPixels() const { return m_coverage.OpenPixels(); }
    // The first row of the area with open pixels (the area's bottom once
    // none has): what ends above it cannot show.
    std::int64_t FirstOpenRow() const
    {
        return m_bScaled ? FirstOpenUnitRow() : m_area.top + m_coverage.FirstOpenRow();
    }
    // Whether box reaches an open word (64 pixels of a row with an open
    // pixel): where it does not, nothing drawn in it shows. Most plants of a
    // crowded field end here, so this costs a word or two of one bit per word.
    bool MayShow(const PixelBox& box) const { return m_coverage.ReachesOpenWord(ToDevice(box)); }
    // Gives every pixel still open the colour: what lies under everything
    // drawn. Ends the open group first.
    void FillOpen(COLORREF crColor);

private:
    enum class Kind { ELLIPSE, RECTANGLE, TEXT, POLYGON, LINE, DRAW_TEXT };
    // One call of the open group, as much of it as painting it needs.
    struct KeptCall {
        Kind kind;
        PixelBox box;       // ellipse box, rectangle, polygon's vertices, line's ends, DrawText's rectangle
        COLORREF crColor;   // fill of an ellipse, rectangle or polygon
        std::size_t nFirst; // polygon: its first point in m_points; texts: the string in m_texts
        std::size_t nCount; // polygon: its points
        int nFontTenths;    // texts: the font selected then, with its face in m_texts[nFirst + 1]
        unsigned nFormat;   // DrawText's format
    };

    void PaintEllipse(const KeptCall& call);
    // An ellipse whose box fits EllipseMasks and lies wholly within the
    // area: each row's bits laid over the coverage at once.
    void PaintSmallEllipse(const PixelBox& box, QRgb fill);
    void PaintText(const KeptCall& call);
    // Above one pixel a unit: an ellipse, a text line, a rectangle.
    void PaintScaledEllipse(const KeptCall& call);
    void PaintScaledText(const KeptCall& call);
    // Copies the drawn pixels of the sprite where open, its top-left corner
    // on pixel (x, y) of the coverage.
    void PaintSprite(const DeviceSprites::Sprite& sprite, std::int64_t x, std::int64_t y);
    void PaintPolygon(const KeptCall& call);
    void PaintLine(const KeptCall& call);
    void PaintDrawText(const KeptCall& call);
    std::size_t KeepTexts(std::string_view text);
    // box moved into the coverage's coordinates, whose (0, 0) is the area's top left.
    PixelBox InArea(const PixelBox& box) const
    {
        return {box.left - m_area.left, box.top - m_area.top, box.right - m_area.left, box.bottom - m_area.top};
    }
    // The device pixels, in the coverage's coordinates, that whatever is
    // drawn within box (in units) may reach: at one pixel a unit the box
    // itself, above it the rounded box with two pixels to spare each way
    // (a sprite placed at its left edge's pixel is up to a pixel wider than
    // the rounded box), cut to the image.
    PixelBox ToDevice(const PixelBox& box) const
    {
        return m_bScaled ? m_grid.Box(box).Widened(2).Intersected(m_device) : InArea(box);
    }
    // Whether some pixel of box (within the area) is still open.
    bool HasOpen(const PixelBox& box) const { return m_coverage.HasOpen(ToDevice(box)); }
    // FirstOpenRow above one pixel a unit: a row in units such that what ends
    // by it reaches no device row from the first open one on.
    std::int64_t FirstOpenUnitRow() const;
    // Covers the open pixels of columns [x0, x1) of row y, cut to the area:
    // paint(pLine, nWord, newlyCovered) colours the pixels of the bits the
    // word nWord of the row pLine has newly covered, and returns how many
    // they are.
    template <class Paint>
    void CoverColumns(std::int64_t y, std::int64_t x0, std::int64_t x1, Paint paint);
    // The same in the coverage's coordinates.
    template <class Paint>
    void CoverDeviceColumns(std::int64_t nRow, std::int64_t x0, std::int64_t x1, Paint paint);
    // Columns [x0, x1) of row y, in the area's coordinates, cut to the area.
    void PaintSpan(std::int64_t y, std::int64_t x0, std::int64_t x1, QRgb rgb);
    // Row y of an ellipse whose box starts at column nLeft: the pen and the
    // fill in one pass over the open pixels, each run of one colour at once.
    void PaintEllipseRow(std::int64_t y, std::int64_t nLeft, const EllipseShape::Row& row, QRgb fill);
    void PaintRectangle(const PixelBox& box, QRgb rgb);
    // A box in the coverage's coordinates.
    void PaintDeviceRectangle(const PixelBox& box, QRgb rgb);
    // Paints the pixels Qt drew on the layer for what was drawn within box
    // (in units) where still open, and clears that part of the layer.
    void PaintFromLayer(const PixelBox& box);
    CPainterDC& LayerDC();

    void PaintCall(const KeptCall& call);

    QImage& m_image;
    PixelBox m_area;
    // Device pixels a unit, and whether they are more than one.
    qreal m_dRatio;
    bool m_bScaled;
    DeviceGrid m_grid;
    // The units the image shows, rounded outwards (CPainterDC's visible
    // box), and the image's pixels in the coverage's coordinates.
    PixelBox m_bounds;
    PixelBox m_device;
    COLORREF m_crBackground;
    PaintResources& m_resources;
    QImage& m_layer;

    COLORREF m_crBrush;
    CBrush* m_pBrush = nullptr;
    SelectedFont m_font;
    CPoint m_ptCurrent;

    QRgb* m_pPixels;
    std::int64_t m_nPixelsPerLine;
    // The pixels given their colour so far: every later call is under them.
    CoverageBitmap m_coverage;

    std::vector<KeptCall> m_calls;
    std::vector<CPoint> m_points;
    // Text and font face of each text call, in pairs; reused between groups.
    std::vector<std::string> m_texts;
    std::size_t m_nTexts = 0;

    std::unique_ptr<QPainter> m_pLayerPainter;
    std::unique_ptr<CPainterDC> m_pLayerDC;
};
