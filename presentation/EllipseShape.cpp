#include "EllipseShape.h"

#include <algorithm>
#include <cmath>

EllipseShape::EllipseShape(int nWidth, int nHeight)
    : m_nWidth(nWidth), m_nHeight(nHeight), m_rows(static_cast<std::size_t>(nHeight))
{
    ComputeFigure();
    ComputeFill();
}

void EllipseShape::ComputeFigure()
{
    const double a = m_nWidth / 2.0;
    const double b = m_nHeight / 2.0;
    for (int y = 0; y < m_nHeight; ++y) {
        const double dy = (y + 0.5 - b) / b;
        const double halfWidth = a * std::sqrt(std::max(0.0, 1.0 - dy * dy));
        int nStart = static_cast<int>(std::ceil(a - halfWidth - 0.5));
        // A very narrow box still shows its middle on every row, and a very
        // flat one still reaches its left and right edges on its middle rows.
        nStart = std::clamp(nStart, 0, (m_nWidth - 1) / 2);
        if (y == (m_nHeight - 1) / 2 || y == m_nHeight / 2)
            nStart = 0;
        Row& row = m_rows[static_cast<std::size_t>(y)];
        row.nFigureStart = nStart;
        // Mirrored, so that rounding can never make the figure lopsided.
        row.nFigureEnd = m_nWidth - nStart;
    }
}

void EllipseShape::ComputeFill()
{
    // A pixel is fill when its four neighbours all belong to the figure; the
    // first and last rows have neighbours outside the box and stay outline.
    for (int y = 1; y + 1 < m_nHeight; ++y) {
        const Row& above = m_rows[static_cast<std::size_t>(y - 1)];
        const Row& below = m_rows[static_cast<std::size_t>(y + 1)];
        Row& row = m_rows[static_cast<std::size_t>(y)];
        row.nFillStart = std::max({row.nFigureStart + 1, above.nFigureStart, below.nFigureStart});
        row.nFillEnd = std::min({row.nFigureEnd - 1, above.nFigureEnd, below.nFigureEnd});
    }
}
