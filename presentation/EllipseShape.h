#pragma once
#include <cstdint>

// The pixels of an ellipse drawn in a box of whole pixels, row by row: the
// pixels whose centres lie inside the ellipse inscribed in the box, every
// row holding at least its middle pixel so that the figure touches all four
// edges of the box. The outline is the one-pixel rim of that figure (every
// pixel whose left, right, upper or lower neighbour lies outside it); the
// rest is the fill. Plain C++ so that the direct path and the sprite path
// share one definition.
//
// Each row is worked out from its own index when asked for, so a box
// millions of pixels high costs nothing until rows of it are drawn, and a
// surface asks only for the rows that fall inside its image. Sides are
// 64-bit: a box between two 32-bit coordinates can be up to 2^32 - 1 wide.
class EllipseShape {
public:
    // Columns counted from the box's left edge, each range [start, end).
    // The fill range is empty (start >= end) on rows that are all outline.
    struct Row {
        std::int64_t nFigureStart = 0;
        std::int64_t nFigureEnd = 0;
        std::int64_t nFillStart = 0;
        std::int64_t nFillEnd = 0;

        bool HasFill() const { return nFillStart < nFillEnd; }
    };

    // nWidth and nHeight of at least 1.
    EllipseShape(std::int64_t nWidth, std::int64_t nHeight);

    std::int64_t Width() const { return m_nWidth; }
    std::int64_t Height() const { return m_nHeight; }
    // y from 0 to Height() - 1.
    Row RowAt(std::int64_t y) const;

private:
    std::int64_t FigureStart(std::int64_t y) const;

    std::int64_t m_nWidth;
    std::int64_t m_nHeight;
    double m_dHalfWidth;
    double m_dHalfHeight;
};
