#pragma once
#include <QImage>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CDC.h"
#include "CoverageWords.h"
#include "EllipseShape.h"
#include "PixelBox.h"
#include "SelectedFont.h"

class CPainterDC;
class PaintResources;
class QPainter;

// A surface that writes straight into the scanlines of an image, drawn on
// from the top of a picture downwards, in groups of calls (each lifeform's
// Draw one group, the lifeform drawn last first): every pixel keeps the
// first colour that reaches it. Within a group the calls are kept and taken
// in reverse order at Seal, the last call first. Since every mark is opaque,
// this gives the picture that drawing the groups in order gives on
// CPainterDC, pixel for pixel, while each pixel is written once and a mark
// over taken pixels only costs a look at the words of 64 pixels under it.
//
// Ellipses (row by row from EllipseShape, a small one as EllipseMasks'
// bits), rectangles, pixels, axis lines and the opaque text cells (copied
// from the same pre-rendered lines CPainterDC copies) are written directly.
// Polygons, slanted lines and DrawText are Qt's own pixels: drawn by a
// CPainterDC on a transparent layer, whose opaque pixels are then taken
// wherever still open, leaving the layer transparent again.
//
// The image is at one pixel a unit (Format_RGB32), as large as the area,
// the area's top-left corner on its first pixel.
class ScanlineDC : public CDC {
public:
    // layer: kept by the caller between surfaces, so that its memory is
    // reused; made anew (transparent, the image's size) when it does not fit.
    ScanlineDC(QImage& image, const PixelBox& area, COLORREF crBackground, PaintResources& resources, QImage& layer);
    ScanlineDC(const ScanlineDC&) = delete;
    ScanlineDC& operator=(const ScanlineDC&) = delete;
    ~ScanlineDC() override;

    // Whether image and area fit together as this surface needs.
    static bool CanDrawOn(const QImage& image, const PixelBox& area);

    CBrush* SelectObject(CBrush* pBrush) override;
    CFont* SelectObject(CFont* pFont) override;
    bool Polygon(const CPoint* lpPoints, int nCount) override;
    bool Ellipse(int x1, int y1, int x2, int y2) override;
    void FillRect(const CRect* lpRect, CBrush* pBrush) override;
    void SetPixelV(int x, int y, COLORREF crColor) override;
    CPoint MoveTo(int x, int y) override;
    bool LineTo(int x, int y) override;
    bool ExtTextOut(int x, int y, unsigned nOptions, const CRect* lpRect, std::string_view text) override;
    int DrawText(std::string_view text, CRect* lpRect, unsigned nFormat) override;
    COLORREF GetBkColor() const override;

    // Ends a group: takes its marks, the last one first.
    void Seal();
    // A group of one ellipse in the black pen filled with crFill, box as
    // Ellipse takes it: what drawing it and sealing gives, without keeping
    // the mark. No group may be open.
    void EllipseAlone(const CRect& box, COLORREF crFill);
    // Whether every pixel of the area is taken: nothing drawn from now on shows.
    bool IsCovered() const { return m_nOpen == 0; }
    // The pixels not taken yet.
    std::int64_t OpenPixels() const { return m_nOpen; }
    // The first row of the image with open pixels (the area's bottom once
    // none has): what ends above it cannot show.
    std::int64_t FirstOpenRow() const { return m_area.top + m_nFirstOpenRow; }
    // Whether box, cut to the area, reaches a word of 64 pixels of a row
    // that has open pixels: where it does not, nothing drawn in it shows.
    // Most plants of a crowded field end here, so it is a look at a word or
    // two of one bit per word.
    bool MayShow(const PixelBox& box) const
    {
        // In the area's coordinates, cut to it; never negative after the cut,
        // so that the divisions by 64 are shifts.
        const std::int64_t nFromColumn = std::max<std::int64_t>(box.left - m_area.left, 0);
        const std::int64_t nToColumn = std::min(box.right - m_area.left, m_area.Width());
        const std::int64_t nFromRow = std::max<std::int64_t>(box.top - m_area.top, 0);
        const std::int64_t nToRow = std::min(box.bottom - m_area.top, m_area.Height());
        if (nFromColumn >= nToColumn || nFromRow >= nToRow || nToRow <= m_nFirstOpenRow)
            return false;
        // Rows are counted in words of m_openWords as columns are in m_taken.
        const auto nFirstRows = static_cast<std::size_t>(nFromRow) / WORD_BITS;
        const auto nLastRows = static_cast<std::size_t>(nToRow - 1) / WORD_BITS;
        const std::uint64_t fromFirstRow = ~std::uint64_t{0} << (static_cast<std::uint64_t>(nFromRow) % WORD_BITS);
        const std::uint64_t upToLastRow =
            ~std::uint64_t{0} >> (WORD_BITS - 1 - static_cast<std::uint64_t>(nToRow - 1) % WORD_BITS);
        const auto nLastWord = static_cast<std::size_t>(nToColumn - 1) / WORD_BITS;
        for (auto nWord = static_cast<std::size_t>(nFromColumn) / WORD_BITS; nWord <= nLastWord; ++nWord) {
            const std::uint64_t* pOpen = m_openWords.data() + nWord * m_nRowWords;
            std::uint64_t rows = fromFirstRow;
            for (std::size_t nRows = nFirstRows; nRows < nLastRows; ++nRows) {
                if ((pOpen[nRows] & rows) != 0)
                    return true;
                rows = ~std::uint64_t{0};
            }
            if ((pOpen[nLastRows] & rows & upToLastRow) != 0)
                return true;
        }
        return false;
    }
    // Gives every pixel still open the colour: what lies under everything
    // drawn. Seals the open group first.
    void FillOpen(COLORREF crColor);

private:
    enum class Kind { ELLIPSE, RECTANGLE, TEXT, POLYGON, LINE, DRAW_TEXT };
    // One call of the open group, as much of it as taking it needs.
    struct Mark {
        Kind kind;
        PixelBox box;       // ellipse box, rectangle, polygon's vertices, line's ends, DrawText's rectangle
        COLORREF crColor;   // fill of an ellipse, rectangle or polygon
        std::size_t nFirst; // polygon: its first point in m_points; texts: the string in m_texts
        std::size_t nCount; // polygon: its points
        int nFontTenths;    // texts: the font selected then, with its face in m_texts[nFirst + 1]
        unsigned nFormat;   // DrawText's format
    };

    void TakeEllipse(const Mark& mark);
    // An ellipse whose box fits EllipseMasks and lies wholly within the
    // area: each row's bits laid over the taken words at once.
    void TakeSmallEllipse(const PixelBox& box, QRgb fill);
    // Takes the open bits of figure in *pTaken, colouring their pixels from
    // pWord (the word's first pixel): fill where fillBits has the bit, the
    // pen elsewhere. Returns how many it took.
    static int TakeBits(std::uint64_t* pTaken, std::uint64_t figure, std::uint64_t fillBits, QRgb* pWord, QRgb fill);
    void TakeText(const Mark& mark);
    void TakePolygon(const Mark& mark);
    void TakeLine(const Mark& mark);
    void TakeDrawText(const Mark& mark);
    std::size_t KeepTexts(std::string_view text);
    // Whether some pixel of box (within the area) is still open.
    bool HasOpen(const PixelBox& box) const;
    // Counts nTaken pixels of row nRow (from the area's top) as taken.
    void Took(std::size_t nRow, int nTaken)
    {
        m_openInRow[nRow] -= nTaken;
        m_nOpen -= nTaken;
        if (m_openInRow[nRow] != 0 || static_cast<std::int64_t>(nRow) != m_nFirstOpenRow)
            return;
        while (m_nFirstOpenRow < static_cast<std::int64_t>(m_openInRow.size()) &&
               m_openInRow[static_cast<std::size_t>(m_nFirstOpenRow)] == 0)
            ++m_nFirstOpenRow;
    }
    // After bits of *pTaken, word nWord of row nRow, were taken: notes the
    // word as closed once it has no open bit left.
    void NoteIfClosed(const std::uint64_t* pTaken, std::size_t nRow, int nWord)
    {
        if (*pTaken == ~std::uint64_t{0})
            m_openWords[static_cast<std::size_t>(nWord) * m_nRowWords + nRow / WORD_BITS] &=
                ~(std::uint64_t{1} << (nRow % WORD_BITS));
    }
    // Takes pixel nX of the row whose taken bits and pixels start at pTaken
    // and pLine, giving it rgb, unless it is taken already. Returns 1 when
    // it took it, 0 otherwise; the caller counts the row once (TookInRow).
    static int TakePixel(std::uint64_t* pTaken, QRgb* pLine, int nX, QRgb rgb)
    {
        const std::uint64_t bit = std::uint64_t{1} << (nX % WORD_BITS);
        if ((pTaken[nX / WORD_BITS] & bit) != 0)
            return 0;
        pTaken[nX / WORD_BITS] |= bit;
        pLine[nX] = rgb;
        return 1;
    }
    // After nTaken pixels of columns [nFromColumn, nToColumn) of row nRow
    // (from the area's top left, within it) were taken one by one: counts
    // them, and notes the words among those columns that closed.
    void TookInRow(std::size_t nRow, int nTaken, int nFromColumn, int nToColumn);
    // Takes the open pixels of columns [x0, x1) of row y, cut to the area:
    // fill(pLine, nWord, fresh) colours the pixels of the word's fresh bits
    // and returns how many they are.
    template <class Fill>
    void TakeOpen(std::int64_t y, std::int64_t x0, std::int64_t x1, Fill fill);
    // Columns [x0, x1) of row y, in the area's coordinates, cut to the area.
    void Span(std::int64_t y, std::int64_t x0, std::int64_t x1, QRgb rgb);
    // Row y of an ellipse no wider than a word or two, whose box starts at
    // column nLeft: the pen and the fill in one pass over the open pixels.
    void NarrowEllipseRow(std::int64_t y, std::int64_t nLeft, const EllipseShape::Row& row, QRgb fill);
    void Rectangle(const PixelBox& box, QRgb rgb);
    // Takes the opaque pixels of the layer within box where still open, and
    // clears that part of the layer.
    void TakeFromLayer(const PixelBox& box);
    CPainterDC& LayerDC();

    void TakeMark(const Mark& mark);

    QImage& m_image;
    PixelBox m_area;
    COLORREF m_crBackground;
    PaintResources& m_resources;
    QImage& m_layer;

    COLORREF m_crBrush;
    CBrush* m_pBrush = nullptr;
    SelectedFont m_font;
    CPoint m_ptCurrent;

    QRgb* m_pPixels;
    std::int64_t m_nPixelsPerLine;
    // One bit per pixel, set once taken; rows of whole words, the bits
    // beyond the area's right edge set from the start; the open pixels of
    // each row, so that a taken row costs one look; and one bit per word of
    // those, set while it has an open bit, a column of words at a time
    // (m_nRowWords words of 64 rows each), for MayShow.
    int m_nWordsPerRow;
    std::vector<std::uint64_t> m_taken;
    std::vector<std::int32_t> m_openInRow;
    std::size_t m_nRowWords;
    std::vector<std::uint64_t> m_openWords;
    std::int64_t m_nOpen;
    // The first row, from the area's top, with open pixels (the area's
    // height once none has): in the window the field is covered long before
    // the rows under it, and every mark above them is passed over at once.
    std::int64_t m_nFirstOpenRow = 0;

    std::vector<Mark> m_marks;
    std::vector<CPoint> m_points;
    // Text and font face of each text mark, in pairs; reused between groups.
    std::vector<std::string> m_texts;
    std::size_t m_nTexts = 0;

    std::unique_ptr<QPainter> m_pLayerPainter;
    std::unique_ptr<CPainterDC> m_pLayerDC;
};
