#pragma once

// A point in whole logical units (one unit is one pixel, y grows downwards).
struct CPoint {
    int x = 0;
    int y = 0;

    friend bool operator==(const CPoint&, const CPoint&) = default;
};
