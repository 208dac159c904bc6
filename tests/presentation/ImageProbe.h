#pragma once
#include <QImage>
#include <QRect>
#include <cmath>

#include "ColorRef.h"

// Small questions the tests ask of rendered pictures.
namespace ImageProbe {

// A colour as the pixels are compared: without alpha.
inline QRgb Rgb(COLORREF cr) { return qRgb(GetRValue(cr), GetGValue(cr), GetBValue(cr)) & 0xFFFFFFu; }

// The colour of one pixel, without alpha.
inline QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// An image of nWidth x nHeight units at dRatio device pixels a unit, as
// COffscreenDC makes it, all of colour cr.
inline QImage Blank(int nWidth, int nHeight, COLORREF cr, qreal dRatio = 1.0)
{
    QImage image(static_cast<int>(std::ceil(nWidth * dRatio)), static_cast<int>(std::ceil(nHeight * dRatio)),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(dRatio);
    image.fill(Rgb(cr) | 0xFF000000u);
    return image;
}

// The smallest rectangle holding every pixel that is not crBackground;
// an empty rectangle when there is none.
inline QRect InkBounds(const QImage& image, COLORREF crBackground)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (At(image, x, y) != Rgb(crBackground))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// True when every pixel inside rect (clipped to the image) has colour cr.
inline bool IsUniform(const QImage& image, const QRect& rect, COLORREF cr)
{
    const QRect area = rect & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (At(image, x, y) != Rgb(cr))
                return false;
        }
    }
    return true;
}

inline bool IsUniform(const QImage& image, COLORREF cr) { return IsUniform(image, image.rect(), cr); }

// The number of pixels of colour cr inside rect.
inline int CountColor(const QImage& image, const QRect& rect, COLORREF cr)
{
    int nCount = 0;
    const QRect area = rect & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (At(image, x, y) == Rgb(cr))
                ++nCount;
        }
    }
    return nCount;
}

} // namespace ImageProbe
