#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "PixelBox.h"

// The box a horizontal or vertical one-pixel line from (x0, y0) to (x1, y1)
// covers: the start point drawn, the end point left out (see below).
inline PixelBox AxisLineBox(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1)
{
    const auto span = [](std::int64_t nFrom, std::int64_t nTo) {
        return nTo >= nFrom ? std::pair{nFrom, std::max(nTo, nFrom + 1)} : std::pair{nTo + 1, nFrom + 1};
    };
    const auto [nLeft, nRight] = span(x0, x1);
    const auto [nTop, nBottom] = span(y0, y1);
    return PixelBox{nLeft, nTop, nRight, nBottom};
}

// The pixels of a one-pixel line from (x0, y0) towards (x1, y1), as a GDI
// pen draws it: the start point drawn, the end point left out, so that lines
// joined end to start never draw their shared point twice. Bresenham's steps
// along the longer axis, with the error starting at half the longer side.
//
// Only the pixels inside clip are handed to plot, and only the steps whose
// position along the longer axis lies inside clip are taken: the first of
// them is reached in closed form, so a line between far-apart 32-bit points
// costs what its visible part costs. The arithmetic is 64-bit (unsigned
// where a step count meets a side: both are below 2^32), so nothing overflows.
template <class Plot>
void ForEachLinePixel(int x0, int y0, int x1, int y1, const PixelBox& clip, Plot plot)
{
    const std::int64_t dx = std::llabs(static_cast<std::int64_t>(x1) - x0);
    const std::int64_t dy = std::llabs(static_cast<std::int64_t>(y1) - y0);
    const int sx = x1 >= x0 ? 1 : -1;
    const int sy = y1 >= y0 ? 1 : -1;
    const bool bSteep = dy > dx;
    const std::int64_t nMajor = bSteep ? dy : dx; // also the number of pixels
    const std::int64_t nMinor = bSteep ? dx : dy;
    const int nMajorSign = bSteep ? sy : sx;
    const int nMinorSign = bSteep ? sx : sy;
    const std::int64_t nMajorOrigin = bSteep ? y0 : x0;
    const std::int64_t nMinorOrigin = bSteep ? x0 : y0;
    const std::int64_t nMajorLow = bSteep ? clip.top : clip.left;
    const std::int64_t nMajorHigh = bSteep ? clip.bottom : clip.right; // exclusive
    const std::int64_t nMinorLow = bSteep ? clip.left : clip.top;
    const std::int64_t nMinorHigh = bSteep ? clip.right : clip.bottom;

    // Pixel i lies at nMajorOrigin + nMajorSign * i along the longer axis.
    std::int64_t iBegin = nMajorSign > 0 ? nMajorLow - nMajorOrigin : nMajorOrigin - (nMajorHigh - 1);
    std::int64_t iEnd = nMajorSign > 0 ? nMajorHigh - nMajorOrigin : nMajorOrigin - nMajorLow + 1;
    iBegin = std::max<std::int64_t>(iBegin, 0);
    iEnd = std::min(iEnd, nMajor);
    if (iBegin >= iEnd)
        return;

    // Before pixel i the error has lost i * nMinor and regained nMajor at each
    // of the k minor steps, staying within [0, nMajor): k is the ceiling of
    // (i * nMinor - start) / nMajor, or 0 while that is not positive.
    const std::uint64_t nDecrements = static_cast<std::uint64_t>(iBegin) * static_cast<std::uint64_t>(nMinor);
    const auto nStart = static_cast<std::uint64_t>(nMajor / 2);
    const auto nSide = static_cast<std::uint64_t>(nMajor);
    const std::uint64_t nLost = nDecrements > nStart ? nDecrements - nStart : 0;
    const std::uint64_t nMinorSteps = (nLost + nSide - 1) / nSide;
    auto nError = static_cast<std::int64_t>(nStart + nMinorSteps * nSide - nDecrements);
    std::int64_t nMajorAt = nMajorOrigin + nMajorSign * iBegin;
    std::int64_t nMinorAt = nMinorOrigin + nMinorSign * static_cast<std::int64_t>(nMinorSteps);

    for (std::int64_t i = iBegin; i < iEnd; ++i) {
        if (nMinorAt >= nMinorLow && nMinorAt < nMinorHigh) {
            if (bSteep)
                plot(static_cast<int>(nMinorAt), static_cast<int>(nMajorAt));
            else
                plot(static_cast<int>(nMajorAt), static_cast<int>(nMinorAt));
        }
        nError -= nMinor;
        if (nError < 0) {
            nError += nMajor;
            nMinorAt += nMinorSign;
        }
        nMajorAt += nMajorSign;
    }
}
