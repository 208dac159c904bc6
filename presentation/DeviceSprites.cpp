/*
 * Renders ellipses and text lines with Qt into transparent images at the device ratio, keeps
 * beside each image one bit for every pixel drawn on, and caches the result by its key. Both
 * lookups begin with UseRatio, which empties every cache when the ratio changes; each map is also
 * emptied whole at MAX_ENTRIES, so a sprite reference must not be used after a later call that may
 * clear. Ellipses are first sought in a table of recent keys.
 */
#include "DeviceSprites.h"

#include <QPainter>
#include <QtMath>
#include <functional>

#include "ColorConversion.h"
#include "TextSprites.h"

namespace {
constexpr int WORD_BITS = 64;

// A transparent picture of nWidth x nHeight units at dRatio, and nMargin
// device pixels more each way, painted on in units.
QImage TransparentImage(int nWidth, int nHeight, qreal dRatio, int nMargin)
{
    // Rounded up, plus the margin: 10 units at 1.25 give qCeil(12.5) = 13 pixels.
    QImage image(qCeil(nWidth * dRatio) + nMargin, qCeil(nHeight * dRatio) + nMargin,
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(dRatio);
    image.fill(Qt::transparent);
    return image;
}

// Drawn on in units, then handed on in device pixels.
QImage InDevicePixels(QImage image)
{
    // Only the ratio is reset, so the image is then copied one pixel to one device pixel.
    image.setDevicePixelRatio(1.0);
    return image;
}
} // namespace

std::size_t DeviceSprites::TextKeyHash::operator()(const TextKey& key) const
{
    const std::size_t h = std::hash<std::string>()(key.strLine);
    // Fonts are keyed by the Entry's address, so the same face and size in another Entry is
    // another key.
    return h ^ (std::hash<const void*>()(key.pFont) * 31u) ^ (static_cast<std::size_t>(key.crBackground) << 7);
}

void DeviceSprites::UseRatio(qreal dRatio)
{
    if (dRatio == m_dRatio)
        return;
    m_ellipses.clear();
    // The recent table points into the ellipse map, so it is emptied with it.
    m_recentEllipses.fill(RecentEllipse{});
    m_texts.clear();
    m_dRatio = dRatio;
}

DeviceSprites::Sprite DeviceSprites::MakeSprite(QImage image)
{
    Sprite sprite;
    sprite.nWordsPerRow = (image.width() + WORD_BITS - 1) / WORD_BITS;
    sprite.drawn.assign(static_cast<std::size_t>(sprite.nWordsPerRow) * static_cast<std::size_t>(image.height()), 0);
    for (int y = 0; y < image.height(); ++y) {
        const auto* pLine = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::uint64_t* pBits = sprite.drawn.data() + static_cast<std::size_t>(y) * sprite.nWordsPerRow;
        for (int x = 0; x < image.width(); ++x)
            pBits[x / WORD_BITS] |= std::uint64_t{qAlpha(pLine[x]) != 0} << (x % WORD_BITS);
    }
    sprite.image = std::move(image);
    return sprite;
}

void DeviceSprites::DrawEllipse(QPainter& painter, int nLeft, int nTop, int nWidth, int nHeight, COLORREF crFill)
{
    // A box one unit across is all outline, as at one pixel a unit; Qt's
    // ellipse of no width would draw nothing there, or a stroke beyond the box.
    if (nWidth == 1 || nHeight == 1) {
        painter.fillRect(QRectF(nLeft, nTop, nWidth, nHeight), Qt::black);
        return;
    }
    painter.setBrush(ToQColor(crFill));
    // Inset by half a unit and one unit smaller, so a pen one unit wide stays within the box: a 5
    // x 4 box at 0, 0 is stroked from 0 to 5 across and 0 to 4 down.
    painter.drawEllipse(QRectF(nLeft + 0.5, nTop + 0.5, nWidth - 1, nHeight - 1));
}

QImage DeviceSprites::RenderEllipse(int nWidth, int nHeight, COLORREF crFill, qreal dRatio, int nMargin)
{
    QImage image = TransparentImage(nWidth, nHeight, dRatio, nMargin);
    if (!image.isNull()) {
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        DrawEllipse(painter, 0, 0, nWidth, nHeight, crFill);
    }
    return InDevicePixels(std::move(image));
}

QImage DeviceSprites::RenderText(const PainterFonts::Entry& font, COLORREF crBackground, std::string_view line,
                                 qreal dRatio, int nMargin)
{
    const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    QImage image = TransparentImage(font.metrics.horizontalAdvance(text), font.metrics.height(), dRatio, nMargin);
    if (!image.isNull() && image.width() > 0) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setPen(QColor(0, 0, 0));
        TextSprites::DrawLine(painter, 0, 0, text, font, crBackground);
    }
    return InDevicePixels(std::move(image));
}

const DeviceSprites::Sprite& DeviceSprites::Ellipse(int nWidth, int nHeight, COLORREF crFill, qreal dRatio)
{
    UseRatio(dRatio);
    // The mask drops the fill's top byte; with sizes of zero or more, bits 56 to 63 of a key are
    // zero, so no key equals the all-ones key of an unused recent slot.
    const std::uint64_t nKey = static_cast<std::uint32_t>(nWidth) | (static_cast<std::uint64_t>(nHeight) << 16) |
                               (static_cast<std::uint64_t>(crFill & 0xFFFFFF) << 32);
    // The slot folds the key's parts together and takes the rest modulo 1024; a slot already
    // holding this key gives its sprite without a map lookup.
    RecentEllipse& recent = m_recentEllipses[(nKey ^ (nKey >> 16) ^ (nKey >> 32) ^ (nKey >> 40)) % RECENT];
    if (recent.nKey == nKey)
        return *recent.pSprite;
    auto it = m_ellipses.find(nKey);
    if (it == m_ellipses.end()) {
        // Emptied whole at the limit, the recent table with it, since its pointers would dangle.
        if (m_ellipses.size() >= MAX_ENTRIES) {
            m_ellipses.clear();
            m_recentEllipses.fill(RecentEllipse{});
        }
        it = m_ellipses.emplace(nKey, MakeSprite(RenderEllipse(nWidth, nHeight, crFill, dRatio))).first;
    }
    // The slot now holds the newest key; elements of an unordered_map keep their addresses across
    // later inserts, so the pointer stays good until a clear.
    recent = RecentEllipse{nKey, &it->second};
    return it->second;
}

const DeviceSprites::Sprite& DeviceSprites::Text(const PainterFonts::Entry& font, COLORREF crBackground,
                                                 std::string_view line, qreal dRatio)
{
    UseRatio(dRatio);
    TextKey key{&font, crBackground, std::string(line)};
    if (auto it = m_texts.find(key); it != m_texts.end())
        return it->second;
    if (m_texts.size() >= MAX_ENTRIES)
        m_texts.clear();
    Sprite sprite = MakeSprite(RenderText(font, crBackground, line, dRatio));
    return m_texts.emplace(std::move(key), std::move(sprite)).first->second;
}
