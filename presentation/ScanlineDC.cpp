#include "ScanlineDC.h"

#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cwchar>
#include <string>
#include <utility>

#include "CPainterDC.h"
#include "EllipseMasks.h"
#include "EllipseShape.h"
#include "EllipseSprites.h"
#include "LinePixels.h"
#include "PaintResources.h"

namespace {
constexpr QRgb PEN_RGB = 0xFF000000u; // the black pen of every surface
constexpr int WORD_BITS = CoverageBitmap::WORD_BITS;
// How far beyond its vertices' box a polygon or a slanted line may reach
// with Qt's square one-pixel pen, with a pixel to spare.
constexpr std::int64_t PEN_MARGIN = 2;

// A run of pixels of one colour. Longer runs go to the C library's wide
// fill, which is vectorised, unlike a plain loop at the build's -O2.
static_assert(sizeof(wchar_t) == sizeof(QRgb));
void FillPixels(QRgb* pPixels, std::int64_t nCount, QRgb rgb)
{
    constexpr std::int64_t SHORT_RUN = 8;
    if (nCount <= SHORT_RUN) {
        for (std::int64_t i = 0; i < nCount; ++i)
            pPixels[i] = rgb;
        return;
    }
    std::wmemset(reinterpret_cast<wchar_t*>(pPixels), static_cast<wchar_t>(rgb), static_cast<std::size_t>(nCount));
}

QRgb ToRgb(COLORREF cr) { return qRgb(GetRValue(cr), GetGValue(cr), GetBValue(cr)); }

// Gives the pixels of the set bits of bits, from pWord on, the colour rgb,
// each run of them at once; returns how many there were.
int PaintRuns(QRgb* pWord, std::uint64_t bits, QRgb rgb)
{
    int nPainted = 0;
    while (bits != 0) {
        const int nStart = std::countr_zero(bits);
        const int nLength = std::countr_one(bits >> nStart);
        FillPixels(pWord + nStart, nLength, rgb);
        nPainted += nLength;
        bits = nStart + nLength == WORD_BITS ? 0 : bits & (~std::uint64_t{0} << (nStart + nLength));
    }
    return nPainted;
}

// Copies the pixels of the set bits of bits from pFrom to pWord, each run
// of them at once; returns how many there were. pFrom may point before its
// row where the low bits are clear.
int CopyRuns(QRgb* pWord, const QRgb* pFrom, std::uint64_t bits)
{
    int nCopied = 0;
    while (bits != 0) {
        const int nStart = std::countr_zero(bits);
        const int nLength = std::countr_one(bits >> nStart);
        std::copy_n(pFrom + nStart, nLength, pWord + nStart);
        nCopied += nLength;
        bits = nStart + nLength == WORD_BITS ? 0 : bits & (~std::uint64_t{0} << (nStart + nLength));
    }
    return nCopied;
}

// Calls paintPixel(nBit) for each set bit of bits, the lowest first, and
// returns how many there were: counted here, as the build's baseline
// processor has no instruction that counts bits.
template <class PaintPixel>
int PaintEachBit(std::uint64_t bits, PaintPixel paintPixel)
{
    int nPainted = 0;
    for (; bits != 0; bits &= bits - 1) {
        paintPixel(std::countr_zero(bits));
        ++nPainted;
    }
    return nPainted;
}
} // namespace

ScanlineDC::ScanlineDC(QImage& image, const PixelBox& area, COLORREF crBackground, PaintResources& resources,
                       QImage& layer)
    : m_image(image), m_area(area), m_dRatio(image.devicePixelRatio()), m_bScaled(m_dRatio != 1.0),
      m_grid(DeviceGrid::AreaTransform(area, m_dRatio)),
      m_bounds(CPainterDC::VisibleBox(
          QTransform::fromTranslate(static_cast<qreal>(-area.left), static_cast<qreal>(-area.top)), image.size(),
          m_dRatio)),
      m_device{0, 0, image.width(), image.height()}, m_crBackground(crBackground), m_resources(resources),
      m_layer(layer), m_crBrush(RGB(255, 255, 255)), m_pPixels(reinterpret_cast<QRgb*>(image.bits())),
      m_nPixelsPerLine(image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb))),
      m_coverage(image.width(), image.height())
{
}

ScanlineDC::~ScanlineDC() = default;

bool ScanlineDC::CanDrawOn(const QImage& image, const PixelBox& area)
{
    const qreal dRatio = image.devicePixelRatio();
    return !area.IsEmpty() && image.format() == QImage::Format_RGB32 && dRatio > 0 &&
           image.width() == qCeil(static_cast<qreal>(area.Width()) * dRatio) &&
           image.height() == qCeil(static_cast<qreal>(area.Height()) * dRatio);
}

CBrush* ScanlineDC::SelectObject(CBrush* pBrush)
{
    m_crBrush = pBrush != nullptr ? pBrush->GetColor() : RGB(255, 255, 255);
    return std::exchange(m_pBrush, pBrush);
}

CFont* ScanlineDC::SelectObject(CFont* pFont) { return m_font.Select(pFont); }

bool ScanlineDC::Polygon(const CPoint* lpPoints, int nCount)
{
    if (lpPoints == nullptr || nCount < 2)
        return false;
    const PixelBox box = PixelBox::Under(lpPoints, nCount);
    const PixelBox shown = box.Widened(PEN_MARGIN).Intersected(m_bounds);
    if (shown.IsEmpty() || !HasOpen(shown))
        return true; // nothing open under it, as for an ellipse
    m_calls.push_back({Kind::POLYGON, box, m_crBrush, m_points.size(), static_cast<std::size_t>(nCount), 0, 0});
    m_points.insert(m_points.end(), lpPoints, lpPoints + nCount);
    return true;
}

bool ScanlineDC::Ellipse(int x1, int y1, int x2, int y2)
{
    const PixelBox box = PixelBox::Spanning(x1, y1, x2, y2);
    // What is covered now stays covered while the group's later calls are
    // painted first: a call with nothing open under it now cannot show. Most
    // of a large population ends here.
    const PixelBox shown = box.Intersected(m_bounds);
    if (!shown.IsEmpty() && HasOpen(shown))
        m_calls.push_back({Kind::ELLIPSE, box, m_crBrush, 0, 0, 0, 0});
    return true;
}

void ScanlineDC::FillRect(const CRect* lpRect, CBrush* pBrush)
{
    if (lpRect == nullptr || pBrush == nullptr)
        return;
    // A rectangle given right-to-left or bottom-to-top fills nothing.
    const PixelBox box{lpRect->left, lpRect->top, lpRect->right, lpRect->bottom};
    if (!box.IsEmpty())
        m_calls.push_back({Kind::RECTANGLE, box, pBrush->GetColor(), 0, 0, 0, 0});
}

void ScanlineDC::SetPixelV(int x, int y, COLORREF crColor)
{
    m_calls.push_back({Kind::RECTANGLE, PixelBox{x, y, std::int64_t{x} + 1, std::int64_t{y} + 1}, crColor, 0, 0, 0, 0});
}

CPoint ScanlineDC::MoveTo(int x, int y) { return std::exchange(m_ptCurrent, CPoint{x, y}); }

bool ScanlineDC::LineTo(int x, int y)
{
    const CPoint ptFrom = std::exchange(m_ptCurrent, CPoint{x, y});
    if (ptFrom == m_ptCurrent)
        return true;
    if (ptFrom.x == x || ptFrom.y == y) {
        // As CPainterDC draws them.
        m_calls.push_back({Kind::RECTANGLE, AxisLineBox(ptFrom.x, ptFrom.y, x, y), RGB(0, 0, 0), 0, 0, 0, 0});
        return true;
    }
    // The box holds the two ends in the order given: from its left and top, to its right and bottom.
    m_calls.push_back({Kind::LINE, PixelBox{ptFrom.x, ptFrom.y, x, y}, RGB(0, 0, 0), 0, 0, 0, 0});
    return true;
}

bool ScanlineDC::ExtTextOut(int x, int y, unsigned nOptions, const CRect* lpRect, std::string_view text)
{
    (void)nOptions; // the cells are opaque, as on CPainterDC
    (void)lpRect;
    // An animal's number over covered pixels stays covered: nothing of it
    // is kept, so that the numbers of a crowd cost what those that show cost.
    const PainterFonts::Entry& font = CPainterDC::FontFor(m_resources, m_font.strFace, m_font.nTenths);
    const PixelBox band = PixelBox{x, y, m_bounds.right, std::int64_t{y} + font.metrics.height()}.Intersected(m_bounds);
    if (band.IsEmpty() || !HasOpen(band))
        return true;
    m_calls.push_back({Kind::TEXT, PixelBox{x, y, x, y}, 0, KeepTexts(text), 0, m_font.nTenths, 0});
    return true;
}

int ScanlineDC::DrawText(std::string_view text, CRect* lpRect, unsigned nFormat)
{
    if (lpRect == nullptr)
        return 0;
    m_calls.push_back({Kind::DRAW_TEXT, PixelBox{lpRect->left, lpRect->top, lpRect->right, lpRect->bottom}, 0,
                       KeepTexts(text), 0, m_font.nTenths, nFormat});
    // What CPainterDC answers: one line height a line.
    const PainterFonts::Entry& font = CPainterDC::FontFor(m_resources, m_font.strFace, m_font.nTenths);
    return font.metrics.height() * static_cast<int>(std::count(text.begin(), text.end(), '\n') + 1);
}

std::size_t ScanlineDC::KeepTexts(std::string_view text)
{
    if (m_texts.size() < m_nTexts + 2)
        m_texts.resize(m_nTexts + 2);
    m_texts[m_nTexts].assign(text);
    m_texts[m_nTexts + 1] = m_font.strFace;
    m_nTexts += 2;
    return m_nTexts - 2;
}

void ScanlineDC::EndGroup()
{
    for (auto it = m_calls.rbegin(); it != m_calls.rend() && !IsCovered(); ++it)
        PaintCall(*it);
    m_calls.clear();
    m_points.clear();
    m_nTexts = 0;
}

void ScanlineDC::PaintEllipseGroup(const CRect& box, COLORREF crFill)
{
    PaintCall({Kind::ELLIPSE, PixelBox::Spanning(box.left, box.top, box.right, box.bottom), crFill, 0, 0, 0, 0});
}

std::int64_t ScanlineDC::FirstOpenUnitRow() const
{
    // A shape whose box ends (exclusively) by unit row u reaches device rows
    // below (u - top) * ratio + 1.5 at most: half a pixel for the rounding of
    // its top, one for a sprite's rounded-up height.
    const auto dOpenRow = static_cast<double>(m_coverage.FirstOpenRow());
    return m_area.top + static_cast<std::int64_t>(std::floor((dOpenRow - 1.5) / m_dRatio));
}

void ScanlineDC::PaintScaledEllipse(const KeptCall& call)
{
    // As CPainterDC::Ellipse draws it at this ratio.
    const PixelBox& box = call.box;
    if (box.IsEmpty() || box.Intersected(m_bounds).IsEmpty())
        return;
    if (EllipseSprites::Fits(box.Width(), box.Height())) {
        PaintSprite(m_resources.DeviceScaled().Ellipse(static_cast<int>(box.Width()), static_cast<int>(box.Height()),
                                                       call.crColor, m_dRatio),
                    m_grid.X(box.left), m_grid.Y(box.top));
        return;
    }
    const PixelBox shown = box.Intersected(m_bounds);
    if (!HasOpen(shown))
        return;
    CPainterDC& dc = LayerDC();
    CBrush brush(call.crColor);
    dc.SelectObject(&brush);
    dc.Ellipse(static_cast<int>(box.left), static_cast<int>(box.top), static_cast<int>(box.right),
               static_cast<int>(box.bottom));
    dc.SelectObject(static_cast<CBrush*>(nullptr));
    PaintFromLayer(shown);
}

void ScanlineDC::PaintScaledText(const KeptCall& call)
{
    // As CPainterDC draws a text line at this ratio, and where it draws one.
    const std::int64_t x = call.box.left;
    const std::int64_t y = call.box.top;
    const PainterFonts::Entry& font = CPainterDC::FontFor(m_resources, m_texts[call.nFirst + 1], call.nFontTenths);
    if (y >= m_bounds.bottom || y + font.metrics.height() <= m_bounds.top || x >= m_bounds.right)
        return;
    PaintSprite(m_resources.DeviceScaled().Text(font, m_crBackground, m_texts[call.nFirst], m_dRatio), m_grid.X(x),
                m_grid.Y(y));
}

void ScanlineDC::PaintSprite(const DeviceSprites::Sprite& sprite, std::int64_t x, std::int64_t y)
{
    const QImage& image = sprite.image;
    const PixelBox shown = PixelBox{x, y, x + image.width(), y + image.height()}.Intersected(m_device);
    if (shown.IsEmpty())
        return;
    const std::int64_t nWords = (m_device.right + WORD_BITS - 1) / WORD_BITS;
    const auto* pSpritePixels = reinterpret_cast<const QRgb*>(image.constBits());
    const std::int64_t nSpriteLine = image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    for (std::int64_t nRow = shown.top; nRow < shown.bottom; ++nRow) {
        if (m_coverage.IsRowCovered(static_cast<std::size_t>(nRow)))
            continue;
        const auto nSpriteRow = static_cast<int>(nRow - y);
        const std::uint64_t* pDrawn = sprite.DrawnRow(nSpriteRow);
        const QRgb* pSource = pSpritePixels + nSpriteRow * nSpriteLine;
        QRgb* pLine = m_pPixels + nRow * m_nPixelsPerLine;
        for (int k = 0; k < sprite.nWordsPerRow; ++k) {
            if (pDrawn[k] == 0)
                continue;
            // The sprite's word k starts at column c: it falls on words
            // floor(c / 64) and the next, shifted by c mod 64.
            const std::int64_t nColumn = x + std::int64_t{k} * WORD_BITS;
            const std::int64_t nWord = nColumn >= 0 ? nColumn / WORD_BITS : -((-nColumn + WORD_BITS - 1) / WORD_BITS);
            const auto nShift = static_cast<int>(nColumn - nWord * WORD_BITS);
            const auto cover = [&](std::int64_t nTarget, std::uint64_t bits) {
                if (bits == 0 || nTarget < 0 || nTarget >= nWords)
                    return;
                QRgb* pWord = pLine + nTarget * WORD_BITS;
                // The sprite's column under the word's first pixel (negative
                // where the word starts left of the sprite).
                const std::int64_t nFrom = nTarget * WORD_BITS - x;
                m_coverage.CoverInWord(
                    static_cast<std::size_t>(nRow), static_cast<int>(nTarget), bits,
                    [=](std::uint64_t newlyCovered) { return CopyRuns(pWord, pSource + nFrom, newlyCovered); });
            };
            cover(nWord, pDrawn[k] << nShift);
            if (nShift != 0)
                cover(nWord + 1, pDrawn[k] >> (WORD_BITS - nShift));
        }
    }
}

void ScanlineDC::PaintCall(const KeptCall& call)
{
    switch (call.kind) {
    case Kind::ELLIPSE:
        if (m_bScaled)
            PaintScaledEllipse(call);
        else
            PaintEllipse(call);
        break;
    case Kind::RECTANGLE:
        if (m_bScaled)
            PaintDeviceRectangle(m_grid.Box(call.box.Intersected(m_bounds)).Intersected(m_device), ToRgb(call.crColor));
        else
            PaintRectangle(call.box, ToRgb(call.crColor));
        break;
    case Kind::TEXT:
        if (m_bScaled)
            PaintScaledText(call);
        else
            PaintText(call);
        break;
    case Kind::POLYGON:
        PaintPolygon(call);
        break;
    case Kind::LINE:
        PaintLine(call);
        break;
    case Kind::DRAW_TEXT:
        PaintDrawText(call);
        break;
    }
}

void ScanlineDC::PaintEllipse(const KeptCall& call)
{
    const PixelBox& box = call.box;
    const PixelBox shown = box.Intersected(m_area);
    if (shown == box && EllipseMasks::Fits(box.Width(), box.Height())) {
        PaintSmallEllipse(box, ToRgb(call.crColor));
        return;
    }
    if (shown.IsEmpty() || !HasOpen(shown))
        return;
    const bool bSmall = EllipseSprites::Fits(box.Width(), box.Height());
    const EllipseShape shape(box.Width(), box.Height());
    const EllipseShape::Row* pRows =
        bSmall ? m_resources.Ellipses().Rows(static_cast<int>(box.Width()), static_cast<int>(box.Height())).data()
               : nullptr;
    const QRgb fill = ToRgb(call.crColor);
    for (std::int64_t y = shown.top; y < shown.bottom; ++y) {
        if (m_coverage.IsRowCovered(static_cast<std::size_t>(y - m_area.top)))
            continue;
        const EllipseShape::Row row = pRows != nullptr ? pRows[y - box.top] : shape.RowAt(y - box.top);
        PaintEllipseRow(y, box.left, row, fill);
    }
}

void ScanlineDC::PaintSmallEllipse(const PixelBox& box, QRgb fill)
{
    const EllipseMasks::Row* pRows =
        m_resources.EllipseBits().Rows(static_cast<int>(box.Width()), static_cast<int>(box.Height()));
    const auto nColumn = static_cast<int>(box.left - m_area.left);
    const int nWord = nColumn / WORD_BITS;
    const int nShift = nColumn % WORD_BITS;
    // Then nShift > 0, and the second word lies within the row.
    const bool bTwoWords = nShift + box.Width() > WORD_BITS;
    auto nRow = static_cast<std::size_t>(box.top - m_area.top);
    for (std::int64_t y = 0; y < box.Height(); ++y, ++nRow) {
        if (m_coverage.IsRowCovered(nRow))
            continue;
        QRgb* pWord = m_pPixels + static_cast<std::int64_t>(nRow) * m_nPixelsPerLine + nWord * WORD_BITS;
        const EllipseMasks::Row& row = pRows[y];
        // The fill where the row's fill has the bit, the pen elsewhere.
        const auto paintWord = [fill](QRgb* pPixels, std::uint64_t fillBits) {
            return [=](std::uint64_t newlyCovered) {
                return PaintEachBit(newlyCovered,
                                    [=](int nBit) { pPixels[nBit] = (fillBits >> nBit & 1) != 0 ? fill : PEN_RGB; });
            };
        };
        m_coverage.CoverInWord(nRow, nWord, row.figure << nShift, paintWord(pWord, row.fill << nShift));
        if (bTwoWords)
            m_coverage.CoverInWord(nRow, nWord + 1, row.figure >> (WORD_BITS - nShift),
                                   paintWord(pWord + WORD_BITS, row.fill >> (WORD_BITS - nShift)));
    }
}

void ScanlineDC::PaintText(const KeptCall& call)
{
    const std::int64_t x = call.box.left;
    const std::int64_t y = call.box.top;
    const PainterFonts::Entry& font = CPainterDC::FontFor(m_resources, m_texts[call.nFirst + 1], call.nFontTenths);
    const PixelBox rows = PixelBox{m_area.left, y, m_area.right, y + font.metrics.height()}.Intersected(m_area);
    if (x >= m_area.right || rows.IsEmpty() || !HasOpen(rows))
        return;
    // The image CPainterDC copies, painted pixel by pixel where open.
    const QImage& sprite = m_resources.Texts().Get(font, m_crBackground, m_texts[call.nFirst]);
    const PixelBox cell =
        PixelBox{x, y, x + std::int64_t{sprite.width()}, y + std::int64_t{sprite.height()}}.Intersected(m_area);
    if (cell.IsEmpty())
        return;
    for (std::int64_t nRow = cell.top; nRow < cell.bottom; ++nRow) {
        const auto* pSource = reinterpret_cast<const QRgb*>(sprite.constScanLine(static_cast<int>(nRow - y)));
        // The sprite's column under column 0 of the area.
        const std::int64_t nFirst = m_area.left - x;
        CoverColumns(
            nRow, cell.left, cell.right, [pSource, nFirst](QRgb* pLine, int nWord, std::uint64_t newlyCovered) {
                const std::int64_t nWordStart = nWord * WORD_BITS;
                return PaintEachBit(newlyCovered,
                                    [=](int nBit) { pLine[nWordStart + nBit] = pSource[nFirst + nWordStart + nBit]; });
            });
    }
}

void ScanlineDC::PaintPolygon(const KeptCall& call)
{
    const PixelBox shown = call.box.Widened(PEN_MARGIN).Intersected(m_bounds);
    if (shown.IsEmpty() || !HasOpen(shown))
        return;
    CPainterDC& dc = LayerDC();
    CBrush brush(call.crColor);
    dc.SelectObject(&brush);
    dc.Polygon(m_points.data() + call.nFirst, static_cast<int>(call.nCount));
    dc.SelectObject(static_cast<CBrush*>(nullptr));
    PaintFromLayer(shown);
}

void ScanlineDC::PaintLine(const KeptCall& call)
{
    const PixelBox ends = PixelBox::Spanning(call.box.left, call.box.top, call.box.right, call.box.bottom);
    const PixelBox shown =
        PixelBox{ends.left, ends.top, ends.right + 1, ends.bottom + 1}.Widened(PEN_MARGIN).Intersected(m_bounds);
    if (shown.IsEmpty() || !HasOpen(shown))
        return;
    CPainterDC& dc = LayerDC();
    dc.MoveTo(static_cast<int>(call.box.left), static_cast<int>(call.box.top));
    dc.LineTo(static_cast<int>(call.box.right), static_cast<int>(call.box.bottom));
    PaintFromLayer(shown);
}

void ScanlineDC::PaintDrawText(const KeptCall& call)
{
    const PixelBox shown = call.box.Intersected(m_bounds);
    if (shown.IsEmpty() || !HasOpen(shown))
        return;
    CPainterDC& dc = LayerDC();
    CFont font;
    if (call.nFontTenths > 0)
        font.CreatePointFont(call.nFontTenths, m_texts[call.nFirst + 1].c_str());
    dc.SelectObject(call.nFontTenths > 0 ? &font : nullptr);
    CRect rect{static_cast<int>(call.box.left), static_cast<int>(call.box.top), static_cast<int>(call.box.right),
               static_cast<int>(call.box.bottom)};
    dc.DrawText(m_texts[call.nFirst], &rect, call.nFormat);
    dc.SelectObject(static_cast<CFont*>(nullptr));
    PaintFromLayer(shown);
}

COLORREF ScanlineDC::GetBkColor() const { return m_crBackground; }

void ScanlineDC::FillOpen(COLORREF crColor)
{
    EndGroup();
    const QRgb rgb = ToRgb(crColor);
    if (m_bScaled) {
        // As CPainterDC fills the area: at a fractional ratio the last
        // device pixels may lie beyond the rounded edge, and are left.
        PaintDeviceRectangle(m_grid.Box(m_area).Intersected(m_device), rgb);
        return;
    }
    for (std::int64_t y = m_area.top; y < m_area.bottom; ++y)
        PaintSpan(y, m_area.left, m_area.right, rgb);
}

template <class Paint>
void ScanlineDC::CoverColumns(std::int64_t y, std::int64_t x0, std::int64_t x1, Paint paint)
{
    CoverDeviceColumns(y - m_area.top, x0 - m_area.left, x1 - m_area.left, paint);
}

template <class Paint>
void ScanlineDC::CoverDeviceColumns(std::int64_t nRow, std::int64_t x0, std::int64_t x1, Paint paint)
{
    x0 = std::max<std::int64_t>(x0, 0);
    x1 = std::min(x1, m_device.right);
    if (x0 >= x1)
        return;
    const auto nRowIndex = static_cast<std::size_t>(nRow);
    if (m_coverage.IsRowCovered(nRowIndex))
        return;
    QRgb* pLine = m_pPixels + nRow * m_nPixelsPerLine;
    m_coverage.CoverSpan(
        nRowIndex, static_cast<int>(x0), static_cast<int>(x1),
        [pLine, &paint](int nWord, std::uint64_t newlyCovered) { return paint(pLine, nWord, newlyCovered); });
}

void ScanlineDC::PaintSpan(std::int64_t y, std::int64_t x0, std::int64_t x1, QRgb rgb)
{
    CoverColumns(y, x0, x1, [rgb](QRgb* pLine, int nWord, std::uint64_t newlyCovered) {
        return PaintRuns(pLine + nWord * WORD_BITS, newlyCovered, rgb);
    });
}

void ScanlineDC::PaintEllipseRow(std::int64_t y, std::int64_t nLeft, const EllipseShape::Row& row, QRgb fill)
{
    // The fill's columns from the area's left, cut to it: the ellipse may
    // reach far beyond. A row of outline alone has an empty fill range.
    const std::int64_t nWidth = m_area.Width();
    const auto nFillFrom = static_cast<int>(std::clamp<std::int64_t>(nLeft + row.nFillStart - m_area.left, 0, nWidth));
    const auto nFillTo = static_cast<int>(std::clamp<std::int64_t>(nLeft + row.nFillEnd - m_area.left, 0, nWidth));
    CoverColumns(y, nLeft + row.nFigureStart, nLeft + row.nFigureEnd,
                 [nFillFrom, nFillTo, fill](QRgb* pLine, int nWord, std::uint64_t newlyCovered) {
                     QRgb* pWord = pLine + nWord * WORD_BITS;
                     const std::uint64_t fillBits = newlyCovered & CoverageBitmap::WordMask(nWord, nFillFrom, nFillTo);
                     return PaintRuns(pWord, newlyCovered & ~fillBits, PEN_RGB) + PaintRuns(pWord, fillBits, fill);
                 });
}

void ScanlineDC::PaintRectangle(const PixelBox& box, QRgb rgb)
{
    const PixelBox shown = box.Intersected(m_area);
    if (shown.IsEmpty())
        return;
    for (std::int64_t y = shown.top; y < shown.bottom; ++y)
        PaintSpan(y, shown.left, shown.right, rgb);
}

void ScanlineDC::PaintDeviceRectangle(const PixelBox& box, QRgb rgb)
{
    for (std::int64_t nRow = box.top; nRow < box.bottom; ++nRow) {
        CoverDeviceColumns(nRow, box.left, box.right, [rgb](QRgb* pLine, int nWord, std::uint64_t newlyCovered) {
            return PaintRuns(pLine + nWord * WORD_BITS, newlyCovered, rgb);
        });
    }
}

void ScanlineDC::PaintFromLayer(const PixelBox& shown)
{
    const PixelBox box = ToDevice(shown).Intersected(m_device);
    if (box.IsEmpty())
        return;
    const auto nFrom = static_cast<int>(box.left);
    const auto nTo = static_cast<int>(box.right);
    auto* pLayerPixels = reinterpret_cast<QRgb*>(m_layer.bits());
    const std::int64_t nLayerLine = m_layer.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    for (std::int64_t y = box.top; y < box.bottom; ++y) {
        const auto nRow = static_cast<std::size_t>(y);
        QRgb* pLayer = pLayerPixels + static_cast<std::int64_t>(nRow) * nLayerLine;
        QRgb* pLine = m_pPixels + static_cast<std::int64_t>(nRow) * m_nPixelsPerLine;
        for (int nWord = nFrom / WORD_BITS; nWord <= (nTo - 1) / WORD_BITS && !m_coverage.IsRowCovered(nRow); ++nWord) {
            // The layer's opaque pixels: what Qt drew.
            std::uint64_t drawn = 0;
            for (int nX = std::max(nFrom, nWord * WORD_BITS); nX < std::min(nTo, (nWord + 1) * WORD_BITS); ++nX)
                drawn |= std::uint64_t{pLayer[nX] != 0} << (nX % WORD_BITS);
            QRgb* pWord = pLine + nWord * WORD_BITS;
            const QRgb* pDrawn = pLayer + nWord * WORD_BITS;
            m_coverage.CoverInWord(nRow, nWord, drawn, [=](std::uint64_t newlyCovered) {
                return PaintEachBit(newlyCovered, [=](int nBit) { pWord[nBit] = pDrawn[nBit]; });
            });
        }
        std::fill(pLayer + nFrom, pLayer + nTo, QRgb{0});
    }
}

CPainterDC& ScanlineDC::LayerDC()
{
    if (m_pLayerDC != nullptr)
        return *m_pLayerDC;
    if (m_layer.size() != m_image.size() || m_layer.format() != QImage::Format_ARGB32_Premultiplied ||
        m_layer.devicePixelRatio() != m_dRatio) {
        m_layer = QImage(m_image.size(), QImage::Format_ARGB32_Premultiplied);
        m_layer.setDevicePixelRatio(m_dRatio);
        m_layer.fill(Qt::transparent);
    }
    m_pLayerPainter = std::make_unique<QPainter>(&m_layer);
    m_pLayerPainter->translate(static_cast<qreal>(-m_area.left), static_cast<qreal>(-m_area.top));
    m_pLayerDC = std::make_unique<CPainterDC>(m_pLayerPainter.get(), m_crBackground, &m_resources);
    return *m_pLayerDC;
}
