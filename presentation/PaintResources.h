#pragma once
#include <QBrush>
#include <unordered_map>

#include "ColorRef.h"
#include "DeviceSprites.h"
#include "EllipseMasks.h"
#include "EllipseSprites.h"
#include "PainterFonts.h"
#include "TextSprites.h"

// What a drawing surface over Qt builds once and reuses: fonts, brushes, the
// pre-rendered ellipses (as images and as bit masks) and text lines. A
// display keeps one for its whole life, so that its paints, 20 a second,
// reuse them; a surface given none makes its own for its own life.
class PaintResources {
public:
    // Beyond this many colours the brushes are made afresh rather than grow.
    static constexpr std::size_t MAX_BRUSHES = 1024;

    PainterFonts& Fonts() { return m_fonts; }
    EllipseSprites& Ellipses() { return m_ellipses; }
    EllipseMasks& EllipseBits() { return m_ellipseBits; }
    TextSprites& Texts() { return m_texts; }
    DeviceSprites& DeviceScaled() { return m_deviceSprites; }

    // A solid brush of the colour, made once per colour.
    const QBrush& Brush(COLORREF crColor);

private:
    PainterFonts m_fonts;
    EllipseSprites m_ellipses;
    EllipseMasks m_ellipseBits;
    TextSprites m_texts;
    DeviceSprites m_deviceSprites;
    std::unordered_map<COLORREF, QBrush> m_brushes;
};
