/*
 * Keeps pre-rendered lines of opaque text, keyed by font entry address, background colour and
 * string, and hands them out by reference. Get looks a line up and, on a miss, renders it through
 * Render, which paints with DrawLine, so a copied sprite and a line drawn directly come out alike.
 * Any sprite above a quarter of MAX_BYTES is held only in m_uncached until the next call;
 * otherwise the whole cache is emptied whenever one more entry would pass either limit.
 */
#include "TextSprites.h"

#include <QPainter>
#include <algorithm>
#include <functional>

#include "ColorConversion.h"

std::size_t TextSprites::KeyHash::operator()(const Key& key) const
{
    const std::size_t h = std::hash<std::string>()(key.strLine);
    return h ^ (std::hash<const void*>()(key.pFont) * 31u) ^ (static_cast<std::size_t>(key.crBackground) << 7);
}

const QImage& TextSprites::Get(const PainterFonts::Entry& font, COLORREF crBackground, std::string_view line)
{
    Key key{&font, crBackground, std::string(line)};
    auto it = m_sprites.find(key);
    if (it != m_sprites.end())
        return it->second;
    const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    QImage sprite = Render(font, crBackground, text);
    const auto nBytes = static_cast<std::size_t>(sprite.sizeInBytes());
    // MAX_BYTES is 32 MiB, so a 2048 by 1025 RGB32 sprite (8,396,800 bytes, just over 8 MiB) is
    // not kept.
    if (nBytes > MAX_BYTES / 4) {
        m_uncached = std::move(sprite);
        return m_uncached;
    }
    // Emptying everything, rather than evicting some entries, keeps the limits simple. Since a
    // kept sprite is at most MAX_BYTES / 4, it always fits afterwards.
    if (m_sprites.size() >= MAX_ENTRIES || m_nBytes + nBytes > MAX_BYTES) {
        m_sprites.clear();
        m_nBytes = 0;
    }
    m_nBytes += nBytes;
    return m_sprites.emplace(std::move(key), std::move(sprite)).first->second;
}

void TextSprites::DrawLine(QPainter& painter, int x, int y, const QString& line, const PainterFonts::Entry& font,
                           COLORREF crBackground)
{
    // An empty line has zero advance, so its cell is empty and nothing is filled.
    const QRect cell(x, y, font.metrics.horizontalAdvance(line), font.metrics.height());
    if (!cell.isEmpty())
        painter.fillRect(cell, ToQColor(crBackground));
    painter.setFont(font.font);
    // The baseline sits at the ascent so that the cell's top edge lands on y.
    painter.drawText(QPoint(x, y + font.metrics.ascent()), line);
}

QImage TextSprites::Render(const PainterFonts::Entry& font, COLORREF crBackground, const QString& line)
{
    const int nWidth = font.metrics.horizontalAdvance(line);
    // std::max guards against a negative advance. A zero-sized image is null and comes back
    // unpainted.
    QImage sprite(std::max(nWidth, 0), font.metrics.height(), QImage::Format_RGB32);
    if (sprite.isNull())
        return sprite;
    sprite.fill(ToQColor(crBackground));
    QPainter painter(&sprite);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setPen(QColor(0, 0, 0));
    DrawLine(painter, 0, 0, line, font, crBackground);
    return sprite;
}
