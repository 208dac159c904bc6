#include "EllipseShape.h"

#include <algorithm>
#include <cmath>

EllipseShape::EllipseShape(std::int64_t nWidth, std::int64_t nHeight)
    : m_nWidth(nWidth), m_nHeight(nHeight), m_dHalfWidth(static_cast<double>(nWidth) / 2.0),
      m_dHalfHeight(static_cast<double>(nHeight) / 2.0)
{
}

std::int64_t EllipseShape::FigureStart(std::int64_t y) const
{
    // A very narrow box still shows its middle on every row, and a very
    // flat one still reaches its left and right edges on its middle rows.
    if (y == (m_nHeight - 1) / 2 || y == m_nHeight / 2)
        return 0;
    const double a = m_dHalfWidth;
    const double b = m_dHalfHeight;
    const double dy = (static_cast<double>(y) + 0.5 - b) / b;
    const double halfWidth = a * std::sqrt(std::max(0.0, 1.0 - dy * dy));
    const auto nStart = static_cast<std::int64_t>(std::ceil(a - halfWidth - 0.5));
    return std::clamp<std::int64_t>(nStart, 0, (m_nWidth - 1) / 2);
}

EllipseShape::Row EllipseShape::RowAt(std::int64_t y) const
{
    Row row;
    // Mirrored, so that rounding can never make the figure lopsided.
    row.nFigureStart = FigureStart(y);
    row.nFigureEnd = m_nWidth - row.nFigureStart;
    // A pixel is fill when its four neighbours all belong to the figure; the
    // first and last rows have neighbours outside the box and stay outline.
    if (y >= 1 && y + 1 < m_nHeight) {
        row.nFillStart = std::max({row.nFigureStart + 1, FigureStart(y - 1), FigureStart(y + 1)});
        row.nFillEnd = m_nWidth - row.nFillStart;
    }
    return row;
}
