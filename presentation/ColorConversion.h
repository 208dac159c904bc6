#pragma once
#include <QColor>

#include "ColorRef.h"

// COLORREF is laid out 0x00BBGGRR; QColor takes its parts by name.
inline QColor ToQColor(COLORREF cr) { return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr)); }
