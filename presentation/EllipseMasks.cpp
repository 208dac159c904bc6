#include "EllipseMasks.h"

#include "EllipseShape.h"

namespace {
// Bits [nStart, nEnd) of a word; empty when nStart >= nEnd.
std::uint64_t Bits(std::int64_t nStart, std::int64_t nEnd)
{
    if (nStart >= nEnd)
        return 0;
    const std::uint64_t upTo = nEnd >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << nEnd) - 1;
    return upTo & ~((std::uint64_t{1} << nStart) - 1);
}
} // namespace

std::vector<EllipseMasks::Row> EllipseMasks::Make(int nWidth, int nHeight)
{
    const EllipseShape shape(nWidth, nHeight);
    std::vector<Row> rows(static_cast<std::size_t>(nHeight));
    for (int y = 0; y < nHeight; ++y) {
        const EllipseShape::Row row = shape.RowAt(y);
        rows[static_cast<std::size_t>(y)] = {Bits(row.nFigureStart, row.nFigureEnd),
                                             Bits(row.nFillStart, row.nFillEnd)};
    }
    return rows;
}
