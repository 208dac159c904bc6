#pragma once
#include <string>
#include <vector>

#include "CPoint.h"
#include "CRect.h"
#include "ColorRef.h"

// One call made on a RecordingDC, with everything the call was given.
struct DcCall {
    enum class Op {
        SelectBrush,
        SelectFont,
        Polygon,
        Ellipse,
        FillRect,
        SetPixelV,
        MoveTo,
        LineTo,
        ExtTextOut,
        DrawText,
        GetBkColor,
    };

    Op op = Op::GetBkColor;
    // Polygon: its corners. SetPixelV, MoveTo, LineTo, ExtTextOut: the one point.
    std::vector<CPoint> points;
    // Ellipse: the box (left, top, right, bottom). FillRect, DrawText and
    // ExtTextOut: the rectangle passed, when hasRect.
    CRect rect;
    bool hasRect = false;
    // SelectBrush and FillRect: the brush colour. SetPixelV: the pixel colour.
    // Polygon and Ellipse: the fill colour in effect. GetBkColor: the answer.
    COLORREF color = 0;
    // SelectBrush, SelectFont, FillRect: the object passed (only compared, never read later).
    const void* object = nullptr;
    // SelectFont: the font being selected. ExtTextOut, DrawText: the font in
    // effect (0 and empty for the system font).
    int fontPointSize = 0;
    std::string fontFace;
    // ExtTextOut: the options. DrawText: the format.
    unsigned flags = 0;
    // ExtTextOut, DrawText: the text.
    std::string text;
};
