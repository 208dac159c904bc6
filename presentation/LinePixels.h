#pragma once
#include <cstdlib>

// The pixels of a one-pixel line from (x0, y0) towards (x1, y1), as a GDI
// pen draws it: the start point drawn, the end point left out, so that lines
// joined end to start never draw their shared point twice. Bresenham's steps
// along the longer axis.
template <class Plot>
void ForEachLinePixel(int x0, int y0, int x1, int y1, Plot plot)
{
    const int dx = std::abs(x1 - x0);
    const int dy = std::abs(y1 - y0);
    const int sx = x1 >= x0 ? 1 : -1;
    const int sy = y1 >= y0 ? 1 : -1;
    const bool bSteep = dy > dx;
    const int nSteps = bSteep ? dy : dx;
    const int nMajor = nSteps;
    const int nMinor = bSteep ? dx : dy;
    int nError = nMajor / 2;
    int x = x0;
    int y = y0;
    for (int i = 0; i < nSteps; ++i) {
        plot(x, y);
        nError -= nMinor;
        if (nError < 0) {
            nError += nMajor;
            if (bSteep)
                x += sx;
            else
                y += sy;
        }
        if (bSteep)
            y += sy;
        else
            x += sx;
    }
}
