#pragma once
#include <QImage>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ColorRef.h"
#include "PainterFonts.h"

// Pre-rendered lines of opaque text: black characters on their cells of a
// background colour, one image per font, background and string. The energy
// numbers of thousands of animals repeat from one paint to the next, and
// copying an image is far cheaper than laying the text out again.
class TextSprites {
public:
    // Beyond this many lines, or this many bytes of images, the cache starts
    // afresh rather than grow: a long line in a large font is megabytes.
    static constexpr std::size_t MAX_ENTRIES = 4096;
    static constexpr std::size_t MAX_BYTES = std::size_t{32} << 20;

    // The line as drawn by DrawLine below, its top-left corner at the image's
    // first pixel. Valid until the next call.
    const QImage& Get(const PainterFonts::Entry& font, COLORREF crBackground, std::string_view line);

    // The bytes of the images kept, at most MAX_BYTES.
    std::size_t Bytes() const { return m_nBytes; }

    // Draws the line directly: its cell filled with the background colour,
    // the text black on it, the cell's top-left corner at (x, y).
    static void DrawLine(QPainter& painter, int x, int y, const QString& line, const PainterFonts::Entry& font,
                         COLORREF crBackground);

private:
    struct Key {
        const PainterFonts::Entry* pFont;
        COLORREF crBackground;
        std::string strLine;

        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };

    static QImage Render(const PainterFonts::Entry& font, COLORREF crBackground, const QString& line);

    std::unordered_map<Key, QImage, KeyHash> m_sprites;
    std::size_t m_nBytes = 0;
    // A line too large to keep, made afresh at each call.
    QImage m_uncached;
};
