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
// when every pixel it could touch is already covered by the opaque marks of
// the groups before it. Skipping the hidden groups when the picture is then
// drawn in order cannot change a pixel, since each of theirs is painted
// over later.
//
// Coverage counts only marks whose pixels are known exactly without
// drawing: ellipses (the rows of EllipseShape, outline and fill alike) and
// rectangles (FillRect, SetPixelV, the opaque cells of ExtTextOut). Polygons,
// lines and DrawText only widen the group's reach. So a group is never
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
    // sealed before; its opaque marks then count as coverage.
    bool Seal();
    // Whether the whole area is covered: every group from now on is hidden.
    bool IsCovered() const { return m_coverage.IsCovered(); }

private:
    struct Mark {
        bool bEllipse; // else a rectangle
        PixelBox box;
    };

    void Reach(const PixelBox& box);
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

    // The open group: the box of every pixel it could touch, and its opaque marks.
    PixelBox m_reach;
    bool m_bReaches = false;
    std::vector<Mark> m_marks;

    // The pixels of the area the sealed groups cover.
    CoverageBitmap m_coverage;
};
