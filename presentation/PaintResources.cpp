/*
 * Hands out one solid brush per colour, made on first use, dropping all once MAX_BRUSHES are held.
 */
#include "PaintResources.h"

#include "ColorConversion.h"

const QBrush& PaintResources::Brush(COLORREF crColor)
{
    auto it = m_brushes.find(crColor);
    if (it != m_brushes.end())
        return it->second;
    if (m_brushes.size() >= MAX_BRUSHES)
        m_brushes.clear();
    it = m_brushes.emplace(crColor, QBrush(ToQColor(crColor))).first;
    return it->second;
}
