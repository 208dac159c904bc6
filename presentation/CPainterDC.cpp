#include "CPainterDC.h"

#include <QPainter>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "ColorConversion.h"
#include "EllipseShape.h"
#include "LinePixels.h"
#include "PaintResources.h"

namespace {
constexpr COLORREF PEN_COLOR = RGB(0, 0, 0);
constexpr int MAX_POINTS_ON_STACK = 16;

// Lines are laid out pixel by pixel here (Qt's own aliased lines leave out
// whichever end lies lower or further right), so the pen mostly sets points
// and colours text.
QPen SurfacePen() { return QPen(ToQColor(PEN_COLOR), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin); }

QRect SpanRect(int x, int y, int nStart, int nEnd) { return QRect(x + nStart, y, nEnd - nStart, 1); }

QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

CPainterDC::CPainterDC(QPainter* pPainter, COLORREF crBackground, PaintResources* pResources)
    : m_crBackground(crBackground),
      m_pen(SurfacePen()),
      m_pOwnResources(pResources == nullptr ? std::make_unique<PaintResources>() : nullptr),
      m_pResources(pResources == nullptr ? m_pOwnResources.get() : pResources)
{
    if (pPainter != nullptr)
        AttachPainter(pPainter);
}

CPainterDC::~CPainterDC() = default;

void CPainterDC::AttachPainter(QPainter* pPainter)
{
    m_pPainter = pPainter;
    m_pPainter->setRenderHint(QPainter::Antialiasing, false);
    m_pPainter->setRenderHint(QPainter::TextAntialiasing, false);
    m_pPainter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_pPainter->setPen(m_pen);
    m_pPainter->setBrush(m_pResources->Brush(m_crBrush));
    m_pPainter->setBackgroundMode(Qt::TransparentMode);
    // The pre-rendered shapes and text are made at one pixel a unit, and a
    // high-density device would show them enlarged, pixel by pixel.
    m_dDeviceRatio = pPainter->device() != nullptr ? pPainter->device()->devicePixelRatio() : 1.0;
    m_bDeviceScaled = m_dDeviceRatio != 1.0;
}

CBrush* CPainterDC::SelectObject(CBrush* pBrush)
{
    CBrush* pOld = std::exchange(m_pBrush, pBrush);
    m_crBrush = pBrush != nullptr ? pBrush->GetColor() : RGB(255, 255, 255);
    return pOld;
}

CFont* CPainterDC::SelectObject(CFont* pFont)
{
    CFont* pOld = std::exchange(m_pFont, pFont);
    if (pFont != nullptr && pFont->IsCreated()) {
        m_strFontFace = pFont->GetFaceName();
        m_nFontTenths = pFont->GetPointSize();
    } else {
        m_nFontTenths = 0;
    }
    return pOld;
}

bool CPainterDC::Polygon(const CPoint* lpPoints, int nCount)
{
    if (m_pPainter == nullptr || lpPoints == nullptr || nCount < 2)
        return false;
    std::array<QPoint, MAX_POINTS_ON_STACK> onStack;
    std::vector<QPoint> onHeap;
    QPoint* pPoints = onStack.data();
    if (nCount > MAX_POINTS_ON_STACK) {
        onHeap.resize(static_cast<std::size_t>(nCount));
        pPoints = onHeap.data();
    }
    for (int i = 0; i < nCount; ++i)
        pPoints[i] = QPoint(lpPoints[i].x, lpPoints[i].y);
    m_pPainter->setBrush(m_pResources->Brush(m_crBrush));
    m_pPainter->drawPolygon(pPoints, nCount, Qt::OddEvenFill);
    // Qt's outline leaves out some of the vertices that a GDI pen draws, so
    // they are set once more on top.
    m_pPainter->drawPoints(pPoints, nCount);
    return true;
}

bool CPainterDC::Ellipse(int x1, int y1, int x2, int y2)
{
    if (m_pPainter == nullptr)
        return false;
    const int nLeft = std::min(x1, x2);
    const int nTop = std::min(y1, y2);
    const int nWidth = std::max(x1, x2) - nLeft;
    const int nHeight = std::max(y1, y2) - nTop;
    if (nWidth == 0 || nHeight == 0)
        return true;
    if (m_bDeviceScaled && m_bSprites && EllipseSprites::Fits(nWidth, nHeight))
        m_pPainter->drawImage(nLeft, nTop, m_pResources->DeviceScaled().Ellipse(nWidth, nHeight, m_crBrush, m_dDeviceRatio));
    else if (m_bDeviceScaled)
        DeviceSprites::DrawEllipse(*m_pPainter, nLeft, nTop, nWidth, nHeight, m_crBrush);
    else if (m_bSprites && EllipseSprites::Fits(nWidth, nHeight))
        m_pPainter->drawImage(nLeft, nTop, m_pResources->Ellipses().Get(nWidth, nHeight, m_crBrush, PEN_COLOR));
    else
        DrawEllipseDirect(nLeft, nTop, nWidth, nHeight);
    return true;
}

void CPainterDC::DrawEllipseDirect(int nLeft, int nTop, int nWidth, int nHeight)
{
    const EllipseShape shape(nWidth, nHeight);
    const QColor fill = ToQColor(m_crBrush);
    const QColor outline = ToQColor(PEN_COLOR);
    for (int y = 0; y < nHeight; ++y) {
        const EllipseShape::Row& row = shape.RowAt(y);
        if (!row.HasFill()) {
            m_pPainter->fillRect(SpanRect(nLeft, nTop + y, row.nFigureStart, row.nFigureEnd), outline);
            continue;
        }
        m_pPainter->fillRect(SpanRect(nLeft, nTop + y, row.nFigureStart, row.nFillStart), outline);
        m_pPainter->fillRect(SpanRect(nLeft, nTop + y, row.nFillStart, row.nFillEnd), fill);
        m_pPainter->fillRect(SpanRect(nLeft, nTop + y, row.nFillEnd, row.nFigureEnd), outline);
    }
}

void CPainterDC::FillRect(const CRect* lpRect, CBrush* pBrush)
{
    if (m_pPainter == nullptr || lpRect == nullptr || pBrush == nullptr)
        return;
    if (lpRect->Width() <= 0 || lpRect->Height() <= 0)
        return;
    m_pPainter->fillRect(QRect(lpRect->left, lpRect->top, lpRect->Width(), lpRect->Height()),
                         ToQColor(pBrush->GetColor()));
}

void CPainterDC::SetPixelV(int x, int y, COLORREF crColor)
{
    if (m_pPainter != nullptr)
        m_pPainter->fillRect(QRect(x, y, 1, 1), ToQColor(crColor));
}

CPoint CPainterDC::MoveTo(int x, int y) { return std::exchange(m_ptCurrent, CPoint{x, y}); }

bool CPainterDC::LineTo(int x, int y)
{
    const CPoint ptFrom = std::exchange(m_ptCurrent, CPoint{x, y});
    if (m_pPainter == nullptr)
        return false;
    if (ptFrom == m_ptCurrent)
        return true;
    if (ptFrom.x == x || ptFrom.y == y) {
        // Axis lines, the common case, as one rectangle without the end point.
        const int nLeft = std::min(ptFrom.x, x + (x < ptFrom.x ? 1 : 0));
        const int nTop = std::min(ptFrom.y, y + (y < ptFrom.y ? 1 : 0));
        const int nWidth = ptFrom.x == x ? 1 : std::abs(x - ptFrom.x);
        const int nHeight = ptFrom.y == y ? 1 : std::abs(y - ptFrom.y);
        m_pPainter->fillRect(QRect(nLeft, nTop, nWidth, nHeight), ToQColor(PEN_COLOR));
        return true;
    }
    m_linePixels.clear();
    AddLinePixels(ptFrom, m_ptCurrent);
    m_pPainter->drawPoints(m_linePixels.data(), static_cast<int>(m_linePixels.size()));
    return true;
}

void CPainterDC::AddLinePixels(const CPoint& ptFrom, const CPoint& ptTo)
{
    ForEachLinePixel(ptFrom.x, ptFrom.y, ptTo.x, ptTo.y,
                     [this](int x, int y) { m_linePixels.emplace_back(x, y); });
}

bool CPainterDC::ExtTextOut(int x, int y, unsigned nOptions, const CRect* lpRect, std::string_view text)
{
    (void)nOptions; // the cells are opaque in any case: the background mode is never changed
    (void)lpRect;   // no caller clips or fills a rectangle of its own
    if (m_pPainter == nullptr)
        return false;
    DrawTextLine(x, y, text, CurrentFont());
    return true;
}

int CPainterDC::DrawText(std::string_view text, CRect* lpRect, unsigned nFormat)
{
    (void)nFormat; // only the top-left, unwrapped layout is ever asked for
    if (m_pPainter == nullptr || lpRect == nullptr)
        return 0;
    const PainterFonts::Entry& font = CurrentFont();
    const int nLineHeight = font.metrics.height();
    m_pPainter->save();
    m_pPainter->setClipRect(QRect(lpRect->left, lpRect->top, lpRect->Width(), lpRect->Height()),
                            Qt::IntersectClip);
    int nLines = 0;
    std::size_t nStart = 0;
    while (true) {
        const std::size_t nBreak = text.find('\n', nStart);
        const std::size_t nLength = nBreak == std::string_view::npos ? std::string_view::npos : nBreak - nStart;
        const int y = lpRect->top + nLines * nLineHeight;
        if (y < lpRect->bottom)
            DrawTextLine(lpRect->left, y, text.substr(nStart, nLength), font);
        ++nLines;
        if (nBreak == std::string_view::npos)
            break;
        nStart = nBreak + 1;
    }
    m_pPainter->restore();
    return nLines * nLineHeight;
}

COLORREF CPainterDC::GetBkColor() const { return m_crBackground; }

COLORREF CPainterDC::SetBkColor(COLORREF crColor) { return std::exchange(m_crBackground, crColor); }

const PainterFonts::Entry& CPainterDC::CurrentFont()
{
    if (m_nFontTenths <= 0)
        return m_pResources->Fonts().SystemFont();
    return m_pResources->Fonts().Get(m_strFontFace, m_nFontTenths);
}

void CPainterDC::DrawTextLine(int x, int y, std::string_view line, const PainterFonts::Entry& font)
{
    if (m_bSprites && m_bDeviceScaled)
        m_pPainter->drawImage(x, y, m_pResources->DeviceScaled().Text(font, m_crBackground, line, m_dDeviceRatio));
    else if (m_bSprites)
        m_pPainter->drawImage(x, y, m_pResources->Texts().Get(font, m_crBackground, line));
    else
        TextSprites::DrawLine(*m_pPainter, x, y, ToQString(line), font, m_crBackground);
}
