#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The ellipses of small boxes as bit masks, one pair a row: the columns of
// the figure and those of its fill, bit 0 the box's left column. A surface
// that keeps one bit a pixel lays such a row over its own words with a
// shift, instead of working out runs; the plants of a crowded field are all
// this small. The bits are those of EllipseShape, row for row.
class EllipseMasks {
public:
    // Boxes up to this many pixels each way: a row then reaches into at
    // most two 64-bit words, whatever its first column.
    static constexpr int MAX_SIDE = 32;

    struct Row {
        std::uint64_t figure = 0;
        std::uint64_t fill = 0; // within figure; the rest of figure is outline
    };

    static bool Fits(std::int64_t nWidth, std::int64_t nHeight)
    {
        return nWidth >= 1 && nHeight >= 1 && nWidth <= MAX_SIDE && nHeight <= MAX_SIDE;
    }

    // The nHeight rows of the box nWidth x nHeight (both within Fits), made
    // at the first call; valid as long as this object.
    const Row* Rows(int nWidth, int nHeight)
    {
        std::vector<Row>& rows = m_rows[Index(nWidth, nHeight)];
        if (rows.empty())
            rows = Make(nWidth, nHeight);
        return rows.data();
    }

private:
    static std::size_t Index(int nWidth, int nHeight)
    {
        return static_cast<std::size_t>(nWidth - 1) * MAX_SIDE + static_cast<std::size_t>(nHeight - 1);
    }
    static std::vector<Row> Make(int nWidth, int nHeight);

    std::array<std::vector<Row>, MAX_SIDE * MAX_SIDE> m_rows;
};
