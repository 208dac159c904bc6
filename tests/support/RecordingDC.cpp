/*
 * Each drawing call appends one DcCall through Record and may update the state the surface keeps:
 * the selected brush's colour, the selected font's size and face, and the current position. Later
 * calls read that state, so Polygon and Ellipse log the fill colour, and the text calls log the
 * font that was selected before them. Tests read the log back with Calls, CallsOf and CountOf, and
 * can empty it with ClearCalls.
 */
#include "RecordingDC.h"

#include <algorithm>

DcCall& RecordingDC::Record(DcCall::Op op)
{
    // The returned reference points into m_calls and stays valid only until the next call is
    // recorded, so each caller fills it in before it records anything else.
    DcCall& call = m_calls.emplace_back();
    call.op = op;
    return call;
}

CBrush* RecordingDC::SelectObject(CBrush* pBrush)
{
    DcCall& call = Record(DcCall::Op::SelectBrush);
    call.object = pBrush;
    // A null brush counts as colour 0, and that 0 becomes the fill colour that later shapes log.
    call.color = pBrush != nullptr ? pBrush->GetColor() : 0;
    CBrush* pPrevious = m_pBrush;
    m_pBrush = pBrush;
    m_fillColor = call.color;
    return pPrevious;
}

CFont* RecordingDC::SelectObject(CFont* pFont)
{
    DcCall& call = Record(DcCall::Op::SelectFont);
    call.object = pFont;
    if (pFont != nullptr) {
        call.fontPointSize = pFont->GetPointSize();
        call.fontFace = pFont->GetFaceName();
    }
    CFont* pPrevious = m_pFont;
    m_pFont = pFont;
    // With a null font, the call's size and face keep their DcCall defaults, and later text calls
    // log those.
    m_nFontPointSize = call.fontPointSize;
    m_strFontFace = call.fontFace;
    return pPrevious;
}

bool RecordingDC::Polygon(const CPoint* lpPoints, int nCount)
{
    DcCall& call = Record(DcCall::Op::Polygon);
    // A negative count is clamped to 0, which gives an empty point list instead of a reversed
    // range.
    call.points.assign(lpPoints, lpPoints + std::max(nCount, 0));
    call.color = m_fillColor;
    return true;
}

bool RecordingDC::Ellipse(int x1, int y1, int x2, int y2)
{
    DcCall& call = Record(DcCall::Op::Ellipse);
    call.rect = {x1, y1, x2, y2};
    call.hasRect = true;
    call.color = m_fillColor;
    return true;
}

void RecordingDC::FillRect(const CRect* lpRect, CBrush* pBrush)
{
    DcCall& call = Record(DcCall::Op::FillRect);
    if (lpRect != nullptr) {
        call.rect = *lpRect;
        call.hasRect = true;
    }
    call.object = pBrush;
    // Logs the colour of the brush it is given; the selected fill colour is neither used nor
    // changed.
    call.color = pBrush != nullptr ? pBrush->GetColor() : 0;
}

void RecordingDC::SetPixelV(int x, int y, COLORREF crColor)
{
    DcCall& call = Record(DcCall::Op::SetPixelV);
    call.points = {{x, y}};
    call.color = crColor;
}

CPoint RecordingDC::MoveTo(int x, int y)
{
    Record(DcCall::Op::MoveTo).points = {{x, y}};
    const CPoint previous = m_position;
    m_position = {x, y};
    return previous;
}

// Only the end point is logged, so a segment's start is the point of the MoveTo or LineTo logged
// before it.
bool RecordingDC::LineTo(int x, int y)
{
    Record(DcCall::Op::LineTo).points = {{x, y}};
    m_position = {x, y};
    return true;
}

bool RecordingDC::ExtTextOut(int x, int y, unsigned nOptions, const CRect* lpRect, std::string_view text)
{
    DcCall& call = Record(DcCall::Op::ExtTextOut);
    call.points = {{x, y}};
    if (lpRect != nullptr) {
        call.rect = *lpRect;
        call.hasRect = true;
    }
    call.flags = nOptions;
    call.text = std::string(text);
    // The font is the one described at the last SelectObject, copied now, so later selections do
    // not alter this entry.
    call.fontPointSize = m_nFontPointSize;
    call.fontFace = m_strFontFace;
    return true;
}

int RecordingDC::DrawText(std::string_view text, CRect* lpRect, unsigned nFormat)
{
    DcCall& call = Record(DcCall::Op::DrawText);
    if (lpRect != nullptr) {
        call.rect = *lpRect;
        call.hasRect = true;
    }
    call.flags = nFormat;
    call.text = std::string(text);
    call.fontPointSize = m_nFontPointSize;
    call.fontFace = m_strFontFace;
    return 0;
}

COLORREF RecordingDC::GetBkColor() const
{
    // Record is not const, so this const method appends directly; m_calls is mutable so that it
    // can.
    DcCall& call = m_calls.emplace_back();
    call.op = DcCall::Op::GetBkColor;
    call.color = m_bkColor;
    return m_bkColor;
}

std::vector<DcCall> RecordingDC::CallsOf(DcCall::Op op) const
{
    std::vector<DcCall> result;
    std::copy_if(m_calls.begin(), m_calls.end(), std::back_inserter(result),
                 [op](const DcCall& call) { return call.op == op; });
    return result;
}

std::size_t RecordingDC::CountOf(DcCall::Op op) const
{
    return static_cast<std::size_t>(
        std::count_if(m_calls.begin(), m_calls.end(), [op](const DcCall& call) { return call.op == op; }));
}
