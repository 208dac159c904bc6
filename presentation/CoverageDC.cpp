/*
 * Records, without drawing, the box of every pixel one group of calls could reach and the ellipses
 * and rectangles it paints opaquely. EndGroup says the group shows if any pixel of that extent
 * within the area is still open in the coverage bitmap, and only then adds its opaque shapes; for
 * a hidden group they lie in its covered extent and would add nothing. Groups must be ended from
 * the top of the picture down.
 */
#include "CoverageDC.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "CPainterDC.h"
#include "EllipseShape.h"
#include "EllipseSprites.h"
#include "PaintResources.h"

CoverageDC::CoverageDC(const PixelBox& area, COLORREF crBackground, PaintResources* pResources)
    : m_area(area), m_crBackground(crBackground), m_pResources(pResources), m_coverage(area.Width(), area.Height())
{
}

CBrush* CoverageDC::SelectObject(CBrush* pBrush) { return std::exchange(m_pBrush, pBrush); }

// The face and size chosen here give the line height that ExtTextOut and DrawText measure with.
CFont* CoverageDC::SelectObject(CFont* pFont) { return m_font.Select(pFont); }

bool CoverageDC::Polygon(const CPoint* lpPoints, int nCount)
{
    if (lpPoints == nullptr || nCount < 2)
        return false;
    // The outline's square pen reaches one pixel beyond the vertices' box.
    Extend(PixelBox::Under(lpPoints, nCount).Widened(1));
    return true;
}

bool CoverageDC::Ellipse(int x1, int y1, int x2, int y2)
{
    const PixelBox box = PixelBox::Spanning(x1, y1, x2, y2);
    if (box.IsEmpty())
        return true;
    Extend(box);
    m_opaqueShapes.push_back({true, box});
    return true;
}

void CoverageDC::FillRect(const CRect* lpRect, CBrush* pBrush)
{
    if (lpRect == nullptr || pBrush == nullptr)
        return;
    const PixelBox box{lpRect->left, lpRect->top, lpRect->right, lpRect->bottom};
    if (box.IsEmpty())
        return;
    Extend(box);
    m_opaqueShapes.push_back({false, box});
}

void CoverageDC::SetPixelV(int x, int y, COLORREF crColor)
{
    (void)crColor;
    // The right and bottom edges are taken in 64 bits, so x or y at the int maximum cannot
    // overflow; the colour does not matter to coverage.
    const PixelBox box{x, y, std::int64_t{x} + 1, std::int64_t{y} + 1};
    Extend(box);
    m_opaqueShapes.push_back({false, box});
}

CPoint CoverageDC::MoveTo(int x, int y) { return std::exchange(m_ptCurrent, CPoint{x, y}); }

bool CoverageDC::LineTo(int x, int y)
{
    // Both end pixels are drawn, so the box of the two ends is widened by one to the right and
    // below; a line only widens the extent.
    const CPoint ptFrom = std::exchange(m_ptCurrent, CPoint{x, y});
    const PixelBox ends = PixelBox::Spanning(ptFrom.x, ptFrom.y, x, y);
    Extend({ends.left, ends.top, ends.right + 1, ends.bottom + 1});
    return true;
}

bool CoverageDC::ExtTextOut(int x, int y, unsigned nOptions, const CRect* lpRect, std::string_view text)
{
    (void)nOptions; // the cells are opaque, as on CPainterDC
    (void)lpRect;
    const PainterFonts::Entry& font = CPainterDC::FontFor(*m_pResources, m_font.strFace, m_font.nTenths);
    const std::int64_t nHeight = font.metrics.height();
    const PixelBox rows{m_area.left, y, m_area.right, y + nHeight};
    // The cell lies within the band of the line's rows across the area, so when the line lies
    // wholly above, below or right of the area, or no pixel of that band is open, the sprite,
    // which may need rendering to learn the width, is never fetched.
    if (y >= m_area.bottom || y + nHeight <= m_area.top || x >= m_area.right || !HasOpen(rows.Intersected(m_area))) {
        // Nothing of the line can show: its width does not matter.
        Extend(PixelBox{x, y, x + 1, y + nHeight});
        return true;
    }
    // The same image CPainterDC copies, so its size is the cell's.
    const QImage& sprite = m_pResources->Texts().Get(font, m_crBackground, text);
    const PixelBox cell{x, y, x + sprite.width(), y + sprite.height()};
    Extend(cell);
    if (!cell.IsEmpty())
        m_opaqueShapes.push_back({false, cell});
    return true;
}

int CoverageDC::DrawText(std::string_view text, CRect* lpRect, unsigned nFormat)
{
    (void)nFormat;
    if (lpRect == nullptr)
        return 0;
    // Drawn only inside the rectangle.
    const PixelBox box{lpRect->left, lpRect->top, lpRect->right, lpRect->bottom};
    if (!box.IsEmpty())
        Extend(box);
    const PainterFonts::Entry& font = CPainterDC::FontFor(*m_pResources, m_font.strFace, m_font.nTenths);
    // One font line for each line of text: with a line height of 13, a text holding one newline
    // gives 26.
    return font.metrics.height() * static_cast<int>(std::count(text.begin(), text.end(), '\n') + 1);
}

COLORREF CoverageDC::GetBkColor() const { return m_crBackground; }

void CoverageDC::Extend(const PixelBox& box)
{
    // The flag, not the box, marks a fresh group, since m_extent keeps the last group's box after
    // EndGroup.
    if (!m_bHasExtent) {
        m_extent = box;
        m_bHasExtent = true;
        return;
    }
    m_extent = PixelBox{std::min(m_extent.left, box.left), std::min(m_extent.top, box.top),
                        std::max(m_extent.right, box.right), std::max(m_extent.bottom, box.bottom)};
}

bool CoverageDC::EndGroup()
{
    const PixelBox shown = m_extent.Intersected(m_area);
    // A group that made no call, or whose extent misses the area, never shows.
    const bool bShows = m_bHasExtent && !shown.IsEmpty() && HasOpen(shown);
    if (bShows) {
        for (const OpaqueShape& shape : m_opaqueShapes) {
            if (shape.bEllipse) {
                CoverEllipse(shape.box);
                continue;
            }
            const PixelBox box = shape.box.Intersected(m_area);
            for (std::int64_t y = box.top; y < box.bottom; ++y)
                CoverSpan(y, box.left, box.right);
        }
    }
    m_opaqueShapes.clear();
    m_bHasExtent = false;
    return bShows;
}

void CoverageDC::CoverEllipse(const PixelBox& box)
{
    const PixelBox shown = box.Intersected(m_area);
    if (shown.IsEmpty())
        return;
    // Small ellipses take their rows from the shared cache and larger ones compute each row; rows
    // are indexed from the box's top, so only those within the area are read.
    const bool bSmall = EllipseSprites::Fits(box.Width(), box.Height());
    const EllipseShape shape(box.Width(), box.Height());
    const EllipseShape::Row* pRows =
        bSmall ? m_pResources->Ellipses().Rows(static_cast<int>(box.Width()), static_cast<int>(box.Height())).data()
               : nullptr;
    for (std::int64_t y = shown.top; y < shown.bottom; ++y) {
        const EllipseShape::Row row = pRows != nullptr ? pRows[y - box.top] : shape.RowAt(y - box.top);
        // The figure runs nFigureStart to nFigureEnd past the box's left edge: with left 10 and a
        // figure from 2 to 8, columns 12 to 17 are covered, cut to the area.
        CoverSpan(y, std::max(box.left + row.nFigureStart, shown.left),
                  std::min(box.left + row.nFigureEnd, shown.right));
    }
}

void CoverageDC::CoverSpan(std::int64_t y, std::int64_t x0, std::int64_t x1)
{
    // An empty span is dropped before the bitmap, whose word loop needs nFrom < nTo.
    if (x0 >= x1)
        return;
    // Nothing is painted here: the newlyCovered bits need only be counted.
    m_coverage.CoverSpan(static_cast<std::size_t>(y - m_area.top), static_cast<int>(x0 - m_area.left),
                         static_cast<int>(x1 - m_area.left),
                         [](int, std::uint64_t newlyCovered) { return std::popcount(newlyCovered); });
}

bool CoverageDC::HasOpen(const PixelBox& box) const
{
    // The box is moved into the bitmap's coordinates, whose (0, 0) is the area's top-left corner.
    return m_coverage.HasOpen(
        PixelBox{box.left - m_area.left, box.top - m_area.top, box.right - m_area.left, box.bottom - m_area.top});
}
