#include "DeviceSprites.h"

#include <QPainter>
#include <QtMath>
#include <functional>

#include "ColorConversion.h"
#include "TextSprites.h"

namespace {
QImage TransparentImage(int nWidth, int nHeight, qreal dRatio)
{
    QImage image(qCeil(nWidth * dRatio), qCeil(nHeight * dRatio), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(dRatio);
    image.fill(Qt::transparent);
    return image;
}
} // namespace

std::size_t DeviceSprites::KeyHash::operator()(const Key& key) const
{
    const std::size_t h = std::hash<std::string>()(key.strLine);
    return h ^ (std::hash<const void*>()(key.pFont) * 31u) ^ (std::hash<std::uint64_t>()(key.nShape) * 131u) ^
           std::hash<qreal>()(key.dRatio);
}

const QImage& DeviceSprites::Keep(Key key, QImage image)
{
    if (m_sprites.size() >= MAX_ENTRIES)
        m_sprites.clear();
    return m_sprites.insert_or_assign(std::move(key), std::move(image)).first->second;
}

void DeviceSprites::DrawEllipse(QPainter& painter, int nLeft, int nTop, int nWidth, int nHeight, COLORREF crFill)
{
    painter.setBrush(ToQColor(crFill));
    painter.drawEllipse(QRectF(nLeft + 0.5, nTop + 0.5, nWidth - 1, nHeight - 1));
}

const QImage& DeviceSprites::Ellipse(int nWidth, int nHeight, COLORREF crFill, qreal dRatio)
{
    const std::uint64_t nShape = static_cast<std::uint32_t>(nWidth) | (static_cast<std::uint64_t>(nHeight) << 16) |
                                 (static_cast<std::uint64_t>(crFill & 0xFFFFFF) << 32);
    Key key{nullptr, nShape, dRatio, std::string()};
    if (auto it = m_sprites.find(key); it != m_sprites.end())
        return it->second;
    QImage sprite = TransparentImage(nWidth, nHeight, dRatio);
    if (!sprite.isNull()) {
        QPainter painter(&sprite);
        painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        DrawEllipse(painter, 0, 0, nWidth, nHeight, crFill);
    }
    return Keep(std::move(key), std::move(sprite));
}

const QImage& DeviceSprites::Text(const PainterFonts::Entry& font, COLORREF crBackground, std::string_view line,
                                  qreal dRatio)
{
    Key key{&font, crBackground, dRatio, std::string(line)};
    if (auto it = m_sprites.find(key); it != m_sprites.end())
        return it->second;
    const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    QImage sprite = TransparentImage(font.metrics.horizontalAdvance(text), font.metrics.height(), dRatio);
    if (!sprite.isNull() && sprite.width() > 0) {
        QPainter painter(&sprite);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setPen(QColor(0, 0, 0));
        TextSprites::DrawLine(painter, 0, 0, text, font, crBackground);
    }
    return Keep(std::move(key), std::move(sprite));
}
