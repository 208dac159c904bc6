#pragma once
#include <string_view>

#include "CBrush.h"
#include "CFont.h"
#include "CPoint.h"
#include "CRect.h"
#include "ColorRef.h"

// ExtTextOut: fill the character cells with the surface's background colour.
constexpr unsigned ETO_OPAQUE = 0x0002;
// DrawText format used by the diagram: top-left aligned, no word wrap.
constexpr unsigned DT_MODIFYSTRING = 0x10000;

// The drawing surface the lifeforms, the world display and the diagram draw
// on. One unit is one pixel, (0, 0) the top-left corner, y grows downwards.
// Defaults every surface provides: a black pen one pixel wide, black text,
// opaque text cells in the current background colour, text placed by the
// top-left corner of its first cell, the system font until one is selected.
class CDC {
public:
    virtual ~CDC() = default;

    // Selects a brush for the next Polygon or Ellipse; the colour is copied.
    // Returns the brush selected before (null when it was the default).
    virtual CBrush* SelectObject(CBrush* pBrush) = 0;
    // Selects a font for text output; null selects the system font again.
    // Returns the font selected before (null for the system font).
    virtual CFont* SelectObject(CFont* pFont) = 0;

    // Filled polygon, outlined with the pen.
    virtual bool Polygon(const CPoint* lpPoints, int nCount) = 0;
    // Filled ellipse inside the box, right and bottom edges excluded.
    virtual bool Ellipse(int x1, int y1, int x2, int y2) = 0;
    // Rectangle filled with the brush, no outline.
    virtual void FillRect(const CRect* lpRect, CBrush* pBrush) = 0;
    virtual void SetPixelV(int x, int y, COLORREF crColor) = 0;
    // Moves the current position; returns the previous one.
    virtual CPoint MoveTo(int x, int y) = 0;
    // Line with the pen from the current position; the end point is not drawn.
    virtual bool LineTo(int x, int y) = 0;
    // Text with its top-left corner at (x, y); lpRect may be null.
    virtual bool ExtTextOut(int x, int y, unsigned nOptions, const CRect* lpRect, std::string_view text) = 0;
    // Text at the top-left of the rectangle, a new line at each "\n", cut at
    // the rectangle's edges. Returns the height of the text.
    virtual int DrawText(std::string_view text, CRect* lpRect, unsigned nFormat) = 0;
    virtual COLORREF GetBkColor() const = 0;
};
