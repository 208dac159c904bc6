/*
 * Implements the GDI-style drawing surface over a QPainter. AttachPainter records what the
 * painter's image covers in logical units, plus the device pixel ratio, and every drawing call
 * cuts its shape to that box before doing any work. At one pixel a unit, ellipses and text come
 * from cached images or are laid out row by row; above that ratio they go through DeviceGrid and
 * DrawOnDevice or FillOnDevice at device resolution. The selected brush colour, font and current
 * position are state kept between calls, and drawing reaches nothing until a painter is attached.
 */
#include "CPainterDC.h"

#include <QPainter>
#include <QString>
#include <algorithm>
#include <climits>
#include <array>
#include <cstdlib>
#include <utility>

#include "ColorConversion.h"
#include "EllipseShape.h"
#include "LinePixels.h"
#include "PaintResources.h"

namespace {
// The one pen colour: line pixels, polygon vertices, and the outline colour passed to the cached
// ellipse images.
constexpr COLORREF PEN_COLOR = RGB(0, 0, 0);
// Polygons of up to this many vertices are converted to QPoint without a heap allocation; larger
// ones use a vector.
constexpr int MAX_POINTS_ON_STACK = 16;

// Lines are laid out pixel by pixel here (Qt's own aliased lines leave out
// whichever end lies lower or further right), so the pen mostly sets points
// and colours text.
QPen SurfacePen() { return QPen(ToQColor(PEN_COLOR), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin); }

// What the painter's image covers in its logical coordinates, rounded outwards.
PixelBox VisibleOf(const QPainter& painter)
{
    // With no device the box stays empty, and every fill cut to it draws nothing.
    const QPaintDevice* pDevice = painter.device();
    if (pDevice == nullptr)
        return {};
    return CPainterDC::VisibleBox(painter.worldTransform(), QSize(pDevice->width(), pDevice->height()),
                                  pDevice->devicePixelRatioF());
}

// What a shape drawn afresh at a high-density device is drawn on beyond the
// sprite's size: a sprite cut too small would show as a difference there.
constexpr int FRESH_MARGIN = 2;

// Callers keep the box within int range: FillOnDevice checks it, and FillVisible cuts it to the
// int-based visible box first.
QRect ToQRect(const PixelBox& box)
{
    return QRect(static_cast<int>(box.left), static_cast<int>(box.top), static_cast<int>(box.Width()),
                 static_cast<int>(box.Height()));
}

// The explicit length lets the view be unterminated; it is read as UTF-8.
QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
} // namespace

// m_pOwnResources is declared before m_pResources, so it already exists when m_pResources takes
// its address. m_pen is also set before AttachPainter uses it.
CPainterDC::CPainterDC(QPainter* pPainter, COLORREF crBackground, PaintResources* pResources)
    : m_crBackground(crBackground), m_pen(SurfacePen()),
      m_pOwnResources(pResources == nullptr ? std::make_unique<PaintResources>() : nullptr),
      m_pResources(pResources == nullptr ? m_pOwnResources.get() : pResources)
{
    if (pPainter != nullptr)
        AttachPainter(pPainter);
}

CPainterDC::~CPainterDC() = default;

// Device pixels are divided by the ratio to get units, then mapped back through the inverse world
// transform and rounded outwards. Example: 200x100 pixels at ratio 2 under translate(-10, -20)
// give the box (10, 20, 110, 70). Right and bottom are summed in 64 bits so that left + width
// cannot overflow.
PixelBox CPainterDC::VisibleBox(const QTransform& world, const QSize& deviceSize, qreal dRatio)
{
    const QRectF device(0, 0, deviceSize.width() / dRatio, deviceSize.height() / dRatio);
    const QRect logical = world.inverted().mapRect(device).toAlignedRect();
    return {logical.left(), logical.top(), static_cast<std::int64_t>(logical.left()) + logical.width(),
            static_cast<std::int64_t>(logical.top()) + logical.height()};
}

DeviceGrid CPainterDC::Grid() const
{
    // The world transform followed by the ratio scale takes a logical unit to device pixels.
    return DeviceGrid(m_pPainter->worldTransform() * QTransform::fromScale(m_dDeviceRatio, m_dDeviceRatio));
}

// The painter's world transform is undone for the copy, so that its
// position is a device pixel: Qt then copies the image without rounding a
// fractional position its own way.
void CPainterDC::DrawOnDevice(const QImage& image, std::int64_t x, std::int64_t y)
{
    // Skips an image that ends at or before pixel 0, or whose position does not fit an int.
    if (x <= -image.width() || y <= -image.height() || x > INT_MAX || y > INT_MAX)
        return;
    const QTransform world = m_pPainter->worldTransform();
    // A pure 1/ratio scale cancels Qt's own scaling of a high-density device, so a painter unit is
    // one device pixel. The world transform is put back afterwards.
    m_pPainter->setWorldTransform(QTransform::fromScale(1.0 / m_dDeviceRatio, 1.0 / m_dDeviceRatio));
    m_pPainter->drawImage(QPoint(static_cast<int>(x), static_cast<int>(y)), image);
    m_pPainter->setWorldTransform(world);
}

void CPainterDC::FillOnDevice(const PixelBox& deviceBox, const QColor& color)
{
    // Empty boxes, and boxes beyond int range that ToQRect could not cast, are dropped.
    if (deviceBox.IsEmpty() || deviceBox.left < INT_MIN || deviceBox.top < INT_MIN || deviceBox.right > INT_MAX ||
        deviceBox.bottom > INT_MAX)
        return;
    const QTransform world = m_pPainter->worldTransform();
    m_pPainter->setWorldTransform(QTransform::fromScale(1.0 / m_dDeviceRatio, 1.0 / m_dDeviceRatio));
    m_pPainter->fillRect(ToQRect(deviceBox), color);
    m_pPainter->setWorldTransform(world);
}

void CPainterDC::AttachPainter(QPainter* pPainter)
{
    m_pPainter = pPainter;
    // The box is taken from the world transform as it stands now. COffscreenDC therefore
    // translates its painter before attaching it.
    m_visible = VisibleOf(*pPainter);
    m_pPainter->setRenderHint(QPainter::Antialiasing, false);
    m_pPainter->setRenderHint(QPainter::TextAntialiasing, false);
    m_pPainter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_pPainter->setPen(m_pen);
    // The selected colour is white when no brush has been selected.
    m_pPainter->setBrush(m_pResources->Brush(m_crBrush));
    m_pPainter->setBackgroundMode(Qt::TransparentMode);
    // The pre-rendered shapes and text are made at one pixel a unit, and a
    // high-density device would show them enlarged, pixel by pixel.
    m_dDeviceRatio = pPainter->device() != nullptr ? pPainter->device()->devicePixelRatio() : 1.0;
    m_bDeviceScaled = m_dDeviceRatio != 1.0;
}

CBrush* CPainterDC::SelectObject(CBrush* pBrush)
{
    // Only the colour is used from here on, so pBrush is never dereferenced later. Selecting null
    // selects white.
    CBrush* pOld = std::exchange(m_pBrush, pBrush);
    m_crBrush = pBrush != nullptr ? pBrush->GetColor() : RGB(255, 255, 255);
    return pOld;
}

CFont* CPainterDC::SelectObject(CFont* pFont) { return m_font.Select(pFont); }

bool CPainterDC::Polygon(const CPoint* lpPoints, int nCount)
{
    // Fewer than two points is a failure. A polygon wholly off the image reports success but draws
    // nothing.
    if (m_pPainter == nullptr || lpPoints == nullptr || nCount < 2)
        return false;
    if (!ReachesVisible(lpPoints, nCount))
        return true;
    std::array<QPoint, MAX_POINTS_ON_STACK> onStack;
    std::vector<QPoint> onHeap;
    QPoint* pPoints = onStack.data();
    if (nCount > MAX_POINTS_ON_STACK) {
        onHeap.resize(static_cast<std::size_t>(nCount));
        pPoints = onHeap.data();
    }
    for (int i = 0; i < nCount; ++i)
        pPoints[i] = QPoint(lpPoints[i].x, lpPoints[i].y);
    // SelectObject only stores a colour, so the painter's brush is set here at each polygon.
    m_pPainter->setBrush(m_pResources->Brush(m_crBrush));
    // Even-odd rule: regions where a self-crossing outline overlaps itself stay unfilled.
    m_pPainter->drawPolygon(pPoints, nCount, Qt::OddEvenFill);
    // Qt's outline leaves out some of the vertices that a GDI pen draws, so
    // they are set once more on top.
    m_pPainter->drawPoints(pPoints, nCount);
    return true;
}

bool CPainterDC::ReachesVisible(const CPoint* lpPoints, int nCount) const
{
    // The outline's square pen reaches one pixel beyond the vertices' box.
    return !PixelBox::Under(lpPoints, nCount).Widened(1).Intersected(m_visible).IsEmpty();
}

bool CPainterDC::Ellipse(int x1, int y1, int x2, int y2)
{
    if (m_pPainter == nullptr)
        return false;
    // Spanning orders the corners, so a box given right-to-left is drawn as the same box.
    const PixelBox box = PixelBox::Spanning(x1, y1, x2, y2);
    if (box.IsEmpty() || box.Intersected(m_visible).IsEmpty())
        return true;
    const int nLeft = static_cast<int>(box.left);
    const int nTop = static_cast<int>(box.top);
    // The four routes, in order: at high density and sprite-sized, a cached or fresh device image.
    // At high density and larger (but int-sized), Qt draws at the ratio. At one pixel a unit and
    // sprite-sized, a cached image. Otherwise, row by row.
    const bool bSmall = EllipseSprites::Fits(box.Width(), box.Height());
    // A box spanning from a very negative to a very positive coordinate can be wider than an int.
    const bool bIntSized = box.Width() <= INT_MAX && box.Height() <= INT_MAX;
    if (m_bDeviceScaled && bSmall) {
        const auto nWidth = static_cast<int>(box.Width());
        const auto nHeight = static_cast<int>(box.Height());
        const DeviceGrid grid = Grid();
        if (m_bSprites)
            DrawOnDevice(m_pResources->DeviceScaled().Ellipse(nWidth, nHeight, m_crBrush, m_dDeviceRatio).image,
                         grid.X(box.left), grid.Y(box.top));
        else
            DrawOnDevice(DeviceSprites::RenderEllipse(nWidth, nHeight, m_crBrush, m_dDeviceRatio, FRESH_MARGIN),
                         grid.X(box.left), grid.Y(box.top));
    } else if (m_bDeviceScaled && bIntSized)
        DeviceSprites::DrawEllipse(*m_pPainter, nLeft, nTop, static_cast<int>(box.Width()),
                                   static_cast<int>(box.Height()), m_crBrush);
    else if (m_bSprites && bSmall)
        m_pPainter->drawImage(nLeft, nTop,
                              m_pResources->Ellipses().Get(static_cast<int>(box.Width()),
                                                           static_cast<int>(box.Height()), m_crBrush, PEN_COLOR));
    else
        DrawEllipseDirect(box);
    return true;
}

void CPainterDC::DrawEllipseDirect(const PixelBox& box)
{
    const EllipseShape shape(box.Width(), box.Height());
    const QColor fill = ToQColor(m_crBrush);
    const QColor outline = ToQColor(PEN_COLOR);
    // Only rows inside the visible box are visited, so an ellipse millions of pixels high costs
    // its visible rows.
    const std::int64_t nFirst = std::max(box.top, m_visible.top);
    const std::int64_t nEnd = std::min(box.bottom, m_visible.bottom);
    for (std::int64_t y = nFirst; y < nEnd; ++y) {
        const EllipseShape::Row row = shape.RowAt(y - box.top);
        const auto span = [&](std::int64_t nStart, std::int64_t nStop) {
            return PixelBox{box.left + nStart, y, box.left + nStop, y + 1};
        };
        // A row without fill, such as the top or bottom one, is all outline. Other rows are
        // outline, fill, outline from left to right.
        if (!row.HasFill()) {
            FillVisible(span(row.nFigureStart, row.nFigureEnd), outline);
            continue;
        }
        FillVisible(span(row.nFigureStart, row.nFillStart), outline);
        FillVisible(span(row.nFillStart, row.nFillEnd), fill);
        FillVisible(span(row.nFillEnd, row.nFigureEnd), outline);
    }
}

void CPainterDC::FillVisible(const PixelBox& box, const QColor& color)
{
    // At high density, the cut box becomes the device pixels between its edges' pixels.
    const PixelBox visible = box.Intersected(m_visible);
    if (visible.IsEmpty())
        return;
    if (m_bDeviceScaled)
        FillOnDevice(Grid().Box(visible), color);
    else
        m_pPainter->fillRect(ToQRect(visible), color);
}

void CPainterDC::FillRect(const CRect* lpRect, CBrush* pBrush)
{
    if (m_pPainter == nullptr || lpRect == nullptr || pBrush == nullptr)
        return;
    // A rectangle given right-to-left or bottom-to-top fills nothing.
    const PixelBox box{lpRect->left, lpRect->top, lpRect->right, lpRect->bottom};
    // Example: (5, 5, 3, 8) has right below left and fills nothing.
    if (!box.IsEmpty())
        FillVisible(box, ToQColor(pBrush->GetColor()));
}

void CPainterDC::SetPixelV(int x, int y, COLORREF crColor)
{
    if (m_pPainter != nullptr)
        FillVisible(PixelBox{x, y, static_cast<std::int64_t>(x) + 1, static_cast<std::int64_t>(y) + 1},
                    ToQColor(crColor));
}

// Returns the previous position, as GDI's MoveTo does.
CPoint CPainterDC::MoveTo(int x, int y) { return std::exchange(m_ptCurrent, CPoint{x, y}); }

bool CPainterDC::LineTo(int x, int y)
{
    // The position moves even without a painter, so the next LineTo starts from here.
    const CPoint ptFrom = std::exchange(m_ptCurrent, CPoint{x, y});
    if (m_pPainter == nullptr)
        return false;
    // A line that begins where it ends draws nothing.
    if (ptFrom == m_ptCurrent)
        return true;
    if (ptFrom.x == x || ptFrom.y == y) {
        // Axis lines, the common case, as one rectangle.
        FillVisible(AxisLineBox(ptFrom.x, ptFrom.y, x, y), ToQColor(PEN_COLOR));
        return true;
    }
    // The vector is cleared, not freed, so its memory is reused from one line to the next.
    m_linePixels.clear();
    AddLinePixels(ptFrom, m_ptCurrent);
    if (!m_linePixels.empty())
        m_pPainter->drawPoints(m_linePixels.data(), static_cast<int>(m_linePixels.size()));
    return true;
}

void CPainterDC::AddLinePixels(const CPoint& ptFrom, const CPoint& ptTo)
{
    // The visible box is handed to ForEachLinePixel along with the end points.
    ForEachLinePixel(ptFrom.x, ptFrom.y, ptTo.x, ptTo.y, m_visible,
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
    // Lines step down by the font's full height.
    const int nLineHeight = font.metrics.height();
    const PixelBox shown = PixelBox{lpRect->left, lpRect->top, lpRect->right, lpRect->bottom}.Intersected(m_visible);
    if (!shown.IsEmpty()) {
        m_pPainter->save();
        // The clip is the rectangle cut to the image, saved and restored around the drawing.
        m_pPainter->setClipRect(ToQRect(shown), Qt::IntersectClip);
    }
    int nLines = 0;
    std::size_t nStart = 0;
    while (true) {
        const std::size_t nBreak = text.find('\n', nStart);
        // npos as the length takes the rest of the text for the last line.
        const std::size_t nLength = nBreak == std::string_view::npos ? std::string_view::npos : nBreak - nStart;
        const std::int64_t y = lpRect->top + static_cast<std::int64_t>(nLines) * nLineHeight;
        // Lines below the shown box are skipped but still counted. Example: "a\nb" at height 13
        // returns 26 even when nothing shows.
        if (!shown.IsEmpty() && y < shown.bottom)
            DrawTextLine(lpRect->left, static_cast<int>(y), text.substr(nStart, nLength), font);
        ++nLines;
        if (nBreak == std::string_view::npos)
            break;
        nStart = nBreak + 1;
    }
    if (!shown.IsEmpty())
        m_pPainter->restore();
    return nLines * nLineHeight;
}

COLORREF CPainterDC::GetBkColor() const { return m_crBackground; }

COLORREF CPainterDC::SetBkColor(COLORREF crColor) { return std::exchange(m_crBackground, crColor); }

const PainterFonts::Entry& CPainterDC::FontFor(PaintResources& resources, const std::string& strFace, int nPointTenths)
{
    // The size is in tenths of a point; 0 or less selects the system font.
    if (nPointTenths <= 0)
        return resources.Fonts().SystemFont();
    return resources.Fonts().Get(strFace, nPointTenths);
}

const PainterFonts::Entry& CPainterDC::CurrentFont() { return FontFor(*m_pResources, m_font.strFace, m_font.nTenths); }

void CPainterDC::DrawTextLine(int x, int y, std::string_view line, const PainterFonts::Entry& font)
{
    // Lines wholly above, below or to the right of the image are not laid out at all.
    if (y >= m_visible.bottom || static_cast<std::int64_t>(y) + font.metrics.height() <= m_visible.top ||
        x >= m_visible.right)
        return;
    if (m_bDeviceScaled) {
        const DeviceGrid grid = Grid();
        if (m_bSprites)
            DrawOnDevice(m_pResources->DeviceScaled().Text(font, m_crBackground, line, m_dDeviceRatio).image, grid.X(x),
                         grid.Y(y));
        else
            DrawOnDevice(DeviceSprites::RenderText(font, m_crBackground, line, m_dDeviceRatio, FRESH_MARGIN), grid.X(x),
                         grid.Y(y));
        return;
    }
    if (m_bSprites) {
        const QImage& sprite = m_pResources->Texts().Get(font, m_crBackground, line);
        // A sprite that ends at or before the image's left edge is not copied.
        if (static_cast<std::int64_t>(x) + sprite.width() > m_visible.left)
            m_pPainter->drawImage(x, y, sprite);
        return;
    }
    const QString text = ToQString(line);
    // Without sprites, the advance width stands in for the sprite's width in the same check.
    if (static_cast<std::int64_t>(x) + font.metrics.horizontalAdvance(text) > m_visible.left)
        TextSprites::DrawLine(*m_pPainter, x, y, text, font, m_crBackground);
}
