#pragma once
#include <QTransform>
#include <cstdint>

#include "PixelBox.h"

// Where whole units land among the device pixels of a picture of more than
// one pixel a unit: each unit coordinate mapped by the transform from units
// to device pixels, then rounded to the nearest pixel edge. A shape copied
// from a pre-rendered image is placed at the pixel of its top-left corner,
// and a rectangle fills the pixels between its rounded edges, on every
// surface alike: the surface over Qt and the one that writes the pixels
// itself then agree pixel for pixel, at any ratio, without either relying
// on how Qt rounds a fractional position.
class DeviceGrid {
public:
    // One pixel a unit, no offset.
    DeviceGrid() = default;
    explicit DeviceGrid(const QTransform& toDevice)
        : m_dScaleX(toDevice.m11()), m_dScaleY(toDevice.m22()), m_dOffsetX(toDevice.dx()), m_dOffsetY(toDevice.dy())
    {
    }

    // The grid of a picture of area at dRatio device pixels a unit, the
    // area's top-left corner on its first pixel: the transform a painter on
    // such a picture, translated by the area's corner, maps with.
    static QTransform AreaTransform(const PixelBox& area, qreal dRatio)
    {
        return QTransform::fromTranslate(static_cast<qreal>(-area.left), static_cast<qreal>(-area.top)) *
               QTransform::fromScale(dRatio, dRatio);
    }

    std::int64_t X(std::int64_t x) const { return Round(static_cast<double>(x) * m_dScaleX + m_dOffsetX); }
    std::int64_t Y(std::int64_t y) const { return Round(static_cast<double>(y) * m_dScaleY + m_dOffsetY); }
    // The device pixels a box of units fills.
    PixelBox Box(const PixelBox& box) const { return {X(box.left), Y(box.top), X(box.right), Y(box.bottom)}; }

private:
    // floor(d + 0.5), by truncation: the build's baseline processor has no
    // instruction that floors, and a call of floor for each of the four
    // edges of a million plants' boxes cost more than their drawing.
    static std::int64_t Round(double d)
    {
        const double dHalfUp = d + 0.5;
        const auto nTruncated = static_cast<std::int64_t>(dHalfUp);
        return static_cast<double>(nTruncated) > dHalfUp ? nTruncated - 1 : nTruncated;
    }

    double m_dScaleX = 1.0;
    double m_dScaleY = 1.0;
    double m_dOffsetX = 0.0;
    double m_dOffsetY = 0.0;
};
