#pragma once
#include <algorithm>
#include <cstdint>

// A rectangle of pixels [left, right) x [top, bottom) in 64-bit integers, so
// that the box between any two 32-bit points, and its width and height, are
// exact. Drawing cuts every shape to the box of its target image with it.
struct PixelBox {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;

    // The box between two corners given in either order.
    static PixelBox Spanning(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2)
    {
        return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    }

    // The pixels that nCount >= 1 points stand on: from the smallest
    // coordinates to one past the largest.
    template <class Point>
    static PixelBox Under(const Point* pPoints, int nCount)
    {
        PixelBox box{pPoints[0].x, pPoints[0].y, pPoints[0].x + std::int64_t{1}, pPoints[0].y + std::int64_t{1}};
        for (int i = 1; i < nCount; ++i)
            box =
                PixelBox{std::min<std::int64_t>(box.left, pPoints[i].x), std::min<std::int64_t>(box.top, pPoints[i].y),
                         std::max<std::int64_t>(box.right, pPoints[i].x + std::int64_t{1}),
                         std::max<std::int64_t>(box.bottom, pPoints[i].y + std::int64_t{1})};
        return box;
    }

    // This box grown by nBy pixels on every side.
    PixelBox Widened(std::int64_t nBy) const { return {left - nBy, top - nBy, right + nBy, bottom + nBy}; }

    std::int64_t Width() const { return right - left; }
    std::int64_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }

    PixelBox Intersected(const PixelBox& other) const
    {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }

    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};
