#include "EllipseMasks.h"

#include "CoverageBitmap.h"
#include "EllipseShape.h"

std::vector<EllipseMasks::Row> EllipseMasks::Make(int nWidth, int nHeight)
{
    const EllipseShape shape(nWidth, nHeight);
    std::vector<Row> rows(static_cast<std::size_t>(nHeight));
    for (int y = 0; y < nHeight; ++y) {
        const EllipseShape::Row row = shape.RowAt(y);
        // Within a box of at most MAX_SIDE columns, so within one word and int.
        rows[static_cast<std::size_t>(y)] = {
            CoverageBitmap::WordMask(0, static_cast<int>(row.nFigureStart), static_cast<int>(row.nFigureEnd)),
            CoverageBitmap::WordMask(0, static_cast<int>(row.nFillStart), static_cast<int>(row.nFillEnd))};
    }
    return rows;
}
