#pragma once
#include "ColorRef.h"

// A solid fill colour. Surfaces copy the colour when the brush is selected,
// so a brush may be destroyed while it is still the selected one.
class CBrush {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) : m_color(color) {}

    COLORREF GetColor() const { return m_color; }

private:
    COLORREF m_color = 0;
};
