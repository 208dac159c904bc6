#pragma once
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "ColorRef.h"
#include "EllipseShape.h"

// Pre-rendered ellipses, one per box size and fill colour, with a black
// outline and transparent corners. A paint of thousands of food plants then
// costs one image copy per plant instead of a row-by-row fill; the pixels
// are the same as those of EllipseShape drawn directly.
class EllipseSprites {
public:
    // Larger boxes are rare and drawn directly rather than kept.
    static constexpr int MAX_SIDE = 256;
    // Beyond this many sprites, or this many bytes of images, the cache
    // starts afresh rather than grow.
    static constexpr std::size_t MAX_ENTRIES = 1024;
    static constexpr std::size_t MAX_BYTES = std::size_t{32} << 20;

    static bool Fits(std::int64_t nWidth, std::int64_t nHeight) { return nWidth <= MAX_SIDE && nHeight <= MAX_SIDE; }

    // The sprite for a box of nWidth x nHeight (1 to MAX_SIDE each).
    const QImage& Get(int nWidth, int nHeight, COLORREF crFill, COLORREF crOutline);

    // The rows of the ellipse in such a box, for surfaces that lay it out
    // themselves; valid until the next call.
    const std::vector<EllipseShape::Row>& Rows(int nWidth, int nHeight);

private:
    static QImage Render(int nWidth, int nHeight, COLORREF crFill, COLORREF crOutline);

    std::unordered_map<std::uint64_t, QImage> m_sprites;
    std::size_t m_nBytes = 0;
    std::unordered_map<std::uint32_t, std::vector<EllipseShape::Row>> m_rows;
    std::size_t m_nRowBytes = 0;
};
