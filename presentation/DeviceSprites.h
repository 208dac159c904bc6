#pragma once
#include <QImage>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ColorRef.h"
#include "PainterFonts.h"

// Pre-rendered ellipses and text lines for a device of more than one pixel
// a unit (a high-density screen): drawn once by Qt at the device's
// resolution, their top-left corner on a pixel's corner, and then copied
// to the device pixel where their box starts (DeviceGrid), as the
// unit-sized sprites are at one pixel a unit.
//
// The sprites are made for one ratio at a time: asked for another (the
// window moved to another screen), every sprite of the old ratio goes.
class DeviceSprites {
public:
    // Beyond this many images of a kind the cache starts afresh rather than grow.
    static constexpr std::size_t MAX_ENTRIES = 4096;

    // A sprite in device pixels (its image at a ratio of 1, so that it is
    // copied pixel for pixel), with one bit a pixel for those drawn on:
    // nWordsPerRow 64-bit words a row, bit 0 of a row's first word its first
    // pixel.
    struct Sprite {
        QImage image;
        std::vector<std::uint64_t> drawn;
        int nWordsPerRow = 0;

        const std::uint64_t* DrawnRow(int y) const
        {
            return drawn.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(nWordsPerRow);
        }
    };

    // An ellipse filling the box of nWidth x nHeight units, outlined in black.
    const Sprite& Ellipse(int nWidth, int nHeight, COLORREF crFill, qreal dRatio);
    // A line of black text on its cell of the background colour.
    const Sprite& Text(const PainterFonts::Entry& font, COLORREF crBackground, std::string_view line, qreal dRatio);

    // The same pictures made afresh, in device pixels, on nMargin more
    // transparent pixels to the right and below than a sprite has: what a
    // sprite leaves out of its picture shows there.
    static QImage RenderEllipse(int nWidth, int nHeight, COLORREF crFill, qreal dRatio, int nMargin = 0);
    static QImage RenderText(const PainterFonts::Entry& font, COLORREF crBackground, std::string_view line,
                             qreal dRatio, int nMargin = 0);

    // How an ellipse is drawn, into a painter at any ratio; the box's outline
    // runs through the centres of its outer units, and a box one unit wide
    // or high is outline only.
    static void DrawEllipse(QPainter& painter, int nLeft, int nTop, int nWidth, int nHeight, COLORREF crFill);

private:
    struct TextKey {
        const PainterFonts::Entry* pFont;
        COLORREF crBackground;
        std::string strLine;

        bool operator==(const TextKey&) const = default;
    };
    struct TextKeyHash {
        std::size_t operator()(const TextKey& key) const;
    };

    // Drops every sprite made for another ratio than dRatio.
    void UseRatio(qreal dRatio);
    static Sprite MakeSprite(QImage image);

    qreal m_dRatio = 0.0;
    std::unordered_map<std::uint64_t, Sprite> m_ellipses;
    // The ellipses asked for last, by a few bits of their key: a paint asks
    // for a few sizes of one colour again and again, a million times.
    struct RecentEllipse {
        std::uint64_t nKey = ~std::uint64_t{0};
        const Sprite* pSprite = nullptr;
    };
    static constexpr std::size_t RECENT = 1024;
    std::array<RecentEllipse, RECENT> m_recentEllipses{};
    std::unordered_map<TextKey, Sprite, TextKeyHash> m_texts;
};
