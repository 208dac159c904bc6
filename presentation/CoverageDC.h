#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "CDC.h"
#include "CoverageBitmap.h"
#include "PixelBox.h"
#include "SelectedFont.h"

class PaintResources;

// A surface that draws nothing but tells, for groups of calls made from the
// top of a picture downwards (each lifeform's Draw one group, the lifeform
// drawn last first), whether a group would still show: a group is hidden
// when every pixel it could draw is already covered by the opaque shapes of
// the groups before it. Skipping the hidden groups when the picture is then
// drawn in order cannot change a pixel, since each of theirs is painted
// over later.
//
// Only shapes whose pixels are known exactly without drawing cover:
// ellipses (the rows of EllipseShape, outline and fill alike) and rectangles
// (FillRect, SetPixelV, the opaque cells of ExtTextOut). Polygons, lines and
// DrawText only widen the group's extent. So a group is never
// called hidden when any of its pixels would show.
//
// The surface's area is the target image in logical coordinates.
class CoverageDC : public CDC {
public:
    CoverageDC(const PixelBox& area, COLORREF crBackground, PaintResources* pResources);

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

    // Ends a group: whether any pixel of it would show, given the groups
    // ended before; its opaque shapes then cover their pixels.
    bool EndGroup();
    // Whether the whole area is covered: every group from now on is hidden.
    bool IsCovered() const { return m_coverage.IsCovered(); }

private:
    struct OpaqueShape {
        bool bEllipse; // else a rectangle
        PixelBox box;
    };

    // Widens the open group's extent to box.
    void Extend(const PixelBox& box);
    // Whether some pixel of box (within the area) is still open.
    bool HasOpen(const PixelBox& box) const;
    void CoverEllipse(const PixelBox& box);
    void CoverSpan(std::int64_t y, std::int64_t x0, std::int64_t x1);

    PixelBox m_area;
    COLORREF m_crBackground;
    PaintResources* m_pResources;
    CBrush* m_pBrush = nullptr;
    SelectedFont m_font;
    CPoint m_ptCurrent;

    // The open group: its extent (the box of every pixel it could draw), and
    // its opaque shapes.
    PixelBox m_extent;
    bool m_bHasExtent = false;
    std::vector<OpaqueShape> m_opaqueShapes;

    // The pixels of the area the ended groups cover.
    CoverageBitmap m_coverage;
};
