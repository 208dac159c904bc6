#include "PainterFonts.h"

#include <algorithm>
#include <cstdint>

namespace {
// The stand-in for the platform's system font: a plain sans face, bold like
// the classic system font, sized so that two lines fit the diagram's legend.
const char* const SYSTEM_FONT_FAMILY = "Liberation Sans";
} // namespace

PainterFonts::PainterFonts()
    : m_systemFont(MakeEntry(std::string(), 0, MakeFont(SYSTEM_FONT_FAMILY, SYSTEM_FONT_PIXELS, true)))
{
}

PainterFonts::Entry PainterFonts::MakeEntry(const std::string& strFace, int nPointTenths, const QFont& font)
{
    return Entry{strFace, nPointTenths, font, QFontMetrics(font)};
}

int PainterFonts::PixelHeight(int nPointTenths)
{
    // tenths * dpi / 720, rounded half away from zero; 64-bit, as any int may come.
    const std::int64_t nScaled = std::int64_t{nPointTenths} * LOGICAL_DPI;
    const std::int64_t nPixels = nScaled >= 0 ? (nScaled + 360) / 720 : (nScaled - 360) / 720;
    return static_cast<int>(std::clamp<std::int64_t>(nPixels < 0 ? -nPixels : nPixels, 1, MAX_PIXELS));
}

const PainterFonts::Entry& PainterFonts::Get(const std::string& strFace, int nPointTenths)
{
    for (const Entry& entry : m_fonts) {
        if (entry.nPointTenths == nPointTenths && entry.strFace == strFace)
            return entry;
    }
    const QFont font = MakeFont(QString::fromStdString(strFace), PixelHeight(nPointTenths), false);
    return m_fonts.emplace_back(MakeEntry(strFace, nPointTenths, font));
}

QFont PainterFonts::MakeFont(const QString& family, int nPixels, bool bBold)
{
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setPixelSize(nPixels);
    font.setBold(bBold);
    return font;
}
