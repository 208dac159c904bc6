/*
 * Renders EllipseShape's figure into ARGB images, cached by box size and the two colours, and
 * caches the row lists of a box size as well. Get and Rows each look up a key and build on a miss.
 * Before inserting, each empties its whole map when the new item would pass its limits. A returned
 * reference therefore lasts only until a later call clears that map.
 */
#include "EllipseSprites.h"

#include "EllipseShape.h"

namespace {
std::uint64_t SpriteKey(int nWidth, int nHeight, COLORREF crFill, COLORREF crOutline)
{
    // 9 bits per side (up to MAX_SIDE), 24 bits per colour.
    return static_cast<std::uint64_t>(nWidth) | (static_cast<std::uint64_t>(nHeight) << 9) |
           (static_cast<std::uint64_t>(crFill & 0xFFFFFF) << 18) |
           (static_cast<std::uint64_t>(crOutline & 0xFFFFFF) << 42);
}

// qRgb sets full alpha, so every figure pixel is opaque even in the premultiplied format.
QRgb OpaqueRgb(COLORREF cr) { return qRgb(GetRValue(cr), GetGValue(cr), GetBValue(cr)); }

void FillSpan(QRgb* pLine, std::int64_t nStart, std::int64_t nEnd, QRgb rgb)
{
    for (std::int64_t x = nStart; x < nEnd; ++x)
        pLine[x] = rgb;
}
} // namespace

const QImage& EllipseSprites::Get(int nWidth, int nHeight, COLORREF crFill, COLORREF crOutline)
{
    const std::uint64_t key = SpriteKey(nWidth, nHeight, crFill, crOutline);
    auto it = m_sprites.find(key);
    if (it != m_sprites.end())
        return it->second;
    QImage sprite = Render(nWidth, nHeight, crFill, crOutline);
    const auto nBytes = static_cast<std::size_t>(sprite.sizeInBytes());
    // Eviction is all or nothing: once 1024 sprites are held, or the new image would pass the byte
    // budget, every sprite goes and the count restarts from this one.
    if (m_sprites.size() >= MAX_ENTRIES || m_nBytes + nBytes > MAX_BYTES) {
        m_sprites.clear();
        m_nBytes = 0;
    }
    m_nBytes += nBytes;
    return m_sprites.emplace(key, std::move(sprite)).first->second;
}

const std::vector<EllipseShape::Row>& EllipseSprites::Rows(int nWidth, int nHeight)
{
    // Width takes the low 16 bits and height the high 16, ample for sides up to MAX_SIDE.
    const auto key = static_cast<std::uint32_t>(nWidth) | (static_cast<std::uint32_t>(nHeight) << 16);
    auto it = m_rows.find(key);
    if (it != m_rows.end())
        return it->second;
    const EllipseShape shape(nWidth, nHeight);
    std::vector<EllipseShape::Row> rows(static_cast<std::size_t>(nHeight));
    for (int y = 0; y < nHeight; ++y)
        rows[static_cast<std::size_t>(y)] = shape.RowAt(y);
    const std::size_t nBytes = rows.size() * sizeof(EllipseShape::Row);
    if (m_nRowBytes + nBytes > MAX_BYTES) {
        m_rows.clear();
        m_nRowBytes = 0;
    }
    m_nRowBytes += nBytes;
    return m_rows.emplace(key, std::move(rows)).first->second;
}

QImage EllipseSprites::Render(int nWidth, int nHeight, COLORREF crFill, COLORREF crOutline)
{
    QImage sprite(nWidth, nHeight, QImage::Format_ARGB32_Premultiplied);
    if (sprite.isNull())
        return sprite;
    // Cleared first, so the pixels outside the figure (the corners) stay transparent.
    sprite.fill(Qt::transparent);
    const EllipseShape shape(nWidth, nHeight);
    const QRgb fill = OpaqueRgb(crFill);
    const QRgb outline = OpaqueRgb(crOutline);
    for (int y = 0; y < nHeight; ++y) {
        const EllipseShape::Row row = shape.RowAt(y);
        QRgb* pLine = reinterpret_cast<QRgb*>(sprite.scanLine(y));
        // The outline colour covers the whole figure, and the fill then overwrites its inner
        // range, leaving only the one-pixel rim.
        FillSpan(pLine, row.nFigureStart, row.nFigureEnd, outline);
        if (row.HasFill())
            FillSpan(pLine, row.nFillStart, row.nFillEnd, fill);
    }
    return sprite;
}
