#pragma once
#include "ColorRef.h"

// The colours the presentation tests paint with and look for.
inline constexpr COLORREF WHITE = RGB(255, 255, 255);
inline constexpr COLORREF BLACK = RGB(0, 0, 0);
// The field's grey.
inline constexpr COLORREF FIELD = RGB(127, 127, 127);
// A food plant's green.
inline constexpr COLORREF GREEN = RGB(127, 255, 0);
