#pragma once
#include <vector>

// The pixels of an ellipse drawn in a box of whole pixels, row by row: the
// pixels whose centres lie inside the ellipse inscribed in the box, every
// row holding at least its middle pixel so that the figure touches all four
// edges of the box. The outline is the one-pixel rim of that figure (every
// pixel whose left, right, upper or lower neighbour lies outside it); the
// rest is the fill. Plain C++ so
// that the direct path and the sprite path share one definition.
class EllipseShape {
public:
    // Columns counted from the box's left edge, each range [start, end).
    // The fill range is empty (start >= end) on rows that are all outline.
    struct Row {
        int nFigureStart = 0;
        int nFigureEnd = 0;
        int nFillStart = 0;
        int nFillEnd = 0;

        bool HasFill() const { return nFillStart < nFillEnd; }
    };

    // nWidth and nHeight of at least 1.
    EllipseShape(int nWidth, int nHeight);

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    const Row& RowAt(int y) const { return m_rows[static_cast<std::size_t>(y)]; }

private:
    void ComputeFigure();
    void ComputeFill();

    int m_nWidth;
    int m_nHeight;
    std::vector<Row> m_rows;
};
