#pragma once
#include <cstddef>
#include <vector>

#include "CDC.h"
#include "DcCall.h"

// A drawing surface that draws nothing and logs every call in order, so a
// test can check exactly what a Draw asked of the surface. It keeps the
// selected brush colour and font description by value, because the callers
// destroy their brushes and fonts while they are still selected.
class RecordingDC : public CDC {
public:
    explicit RecordingDC(COLORREF bkColor = RGB(255, 255, 255)) : m_bkColor(bkColor) {}

    CBrush* SelectObject(CBrush* pBrush) override;
    CFont* SelectObject(CFont* pFont) override;
    bool Polygon(const CPoint* lpPoints, int nCount) override;
    bool Ellipse(int x1, int y1, int x2, int y2) override;
    void FillRect(const CRect* lpRect, CBrush* pBrush) override;
    void SetPixelV(int x, int y, COLORREF crColor) override;
    CPoint MoveTo(int x, int y) override;
    bool LineTo(int x, int y) override;
    bool ExtTextOut(int x, int y, unsigned nOptions, const CRect* lpRect, std::string_view text) override;
    int DrawText(std::string_view text, CRect* lpRect, unsigned nFormat) override;
    COLORREF GetBkColor() const override;

    const std::vector<DcCall>& Calls() const { return m_calls; }
    // The calls of one kind, in order.
    std::vector<DcCall> CallsOf(DcCall::Op op) const;
    std::size_t CountOf(DcCall::Op op) const;
    void ClearCalls() { m_calls.clear(); }

    CFont* CurrentFont() const { return m_pFont; }
    CBrush* CurrentBrush() const { return m_pBrush; }

private:
    DcCall& Record(DcCall::Op op);

    mutable std::vector<DcCall> m_calls;
    COLORREF m_bkColor;
    CBrush* m_pBrush = nullptr;
    COLORREF m_fillColor = 0;
    CFont* m_pFont = nullptr;
    int m_nFontPointSize = 0;
    std::string m_strFontFace;
    CPoint m_position;
};
