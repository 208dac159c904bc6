#pragma once
#include <QFont>
#include <QFontMetrics>
#include <deque>
#include <string>

// The Qt fonts behind the CFont descriptions a surface is asked to use, made
// once per face and size and then reused, so that text for thousands of
// lifeforms does not build a font each. Rendering is aliased throughout.
class PainterFonts {
public:
    // The surface's logical resolution, in dots per inch.
    static constexpr int LOGICAL_DPI = 96;
    // Pixel size of the font used where no font is selected.
    static constexpr int SYSTEM_FONT_PIXELS = 13;
    // The largest character height made: far above any size asked for on
    // screen, and small enough that a line of text stays a modest image.
    static constexpr int MAX_PIXELS = 1000;

    struct Entry {
        std::string strFace;
        int nPointTenths;
        QFont font;
        QFontMetrics metrics;
    };

    PainterFonts();

    // The character height in pixels of a font of nPointTenths tenths of a
    // point at LOGICAL_DPI, rounded to the nearest pixel (80 gives 11), from
    // 1 to MAX_PIXELS.
    static int PixelHeight(int nPointTenths);

    const Entry& SystemFont() const { return m_systemFont; }
    // The font for a face and size; the reference stays valid as long as this object.
    const Entry& Get(const std::string& strFace, int nPointTenths);

private:
    static QFont MakeFont(const QString& family, int nPixels, bool bBold);
    static Entry MakeEntry(const std::string& strFace, int nPointTenths, const QFont& font);

    Entry m_systemFont;
    std::deque<Entry> m_fonts;
};
