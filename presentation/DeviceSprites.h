#pragma once
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ColorRef.h"
#include "PainterFonts.h"

// Pre-rendered ellipses and text lines for a device of more than one pixel
// a unit (a high-density screen): drawn once at the device's resolution and
// then copied, as the unit-sized sprites are at one pixel a unit. Each image
// carries its ratio, so it is copied at its size in units.
class DeviceSprites {
public:
    // Beyond this many images the cache starts afresh rather than grow.
    static constexpr std::size_t MAX_ENTRIES = 4096;

    // An ellipse filling the box of nWidth x nHeight units, outlined in black.
    const QImage& Ellipse(int nWidth, int nHeight, COLORREF crFill, qreal dRatio);
    // A line of black text on its cell of the background colour.
    const QImage& Text(const PainterFonts::Entry& font, COLORREF crBackground, std::string_view line, qreal dRatio);

    // How both are drawn, into a painter at any ratio; the box's outline runs
    // through the centres of its outer units.
    static void DrawEllipse(QPainter& painter, int nLeft, int nTop, int nWidth, int nHeight, COLORREF crFill);

private:
    struct Key {
        const PainterFonts::Entry* pFont; // null for an ellipse
        std::uint64_t nShape;             // the box and fill of an ellipse, the background of text
        qreal dRatio;
        std::string strLine;

        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };

    const QImage& Keep(Key key, QImage image);

    std::unordered_map<Key, QImage, KeyHash> m_sprites;
};
