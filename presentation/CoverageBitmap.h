#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "PixelBox.h"

// Which pixels of a picture are covered: something drawn above everything
// still to come lies on them, so nothing drawn later shows there. A pixel not
// covered yet is open. One bit per pixel, set once covered and never
// cleared, each row in whole 64-bit words whose bits beyond the right edge
// count as covered from the start.
//
// Beside the bits it keeps what lets a painter pass over covered parts at
// little cost: the open pixels of each row and in all, the first row with
// open pixels, and one bit per 64-pixel word of each row, set while the word
// has an open pixel (an open word), kept a column of words at a time, 64 rows
// to a word, so that whether a box reaches an open word is read from a word
// or two.
//
// Coordinates are the bitmap's own: (0, 0) is its top-left pixel.
class CoverageBitmap {
public:
    static constexpr int WORD_BITS = 64;

    // The bits for columns [nFrom, nTo) within the word of columns nWord * 64
    // onwards; none where they miss the word.
    static std::uint64_t WordMask(int nWord, int nFrom, int nTo)
    {
        const int nLow = std::clamp(nFrom - nWord * WORD_BITS, 0, WORD_BITS);
        const int nHigh = std::clamp(nTo - nWord * WORD_BITS, 0, WORD_BITS);
        if (nHigh <= nLow)
            return 0;
        const std::uint64_t upTo = nHigh == WORD_BITS ? ~std::uint64_t{0} : (std::uint64_t{1} << nHigh) - 1;
        return upTo & ~((std::uint64_t{1} << nLow) - 1);
    }

    // Every pixel open; an empty size gives a bitmap that is covered at once.
    CoverageBitmap(std::int64_t nWidth, std::int64_t nHeight);

    std::int64_t Width() const { return m_nWidth; }
    std::int64_t Height() const { return static_cast<std::int64_t>(m_openInRow.size()); }
    std::int64_t OpenPixels() const { return m_nOpen; }
    bool IsCovered() const { return m_nOpen == 0; }
    // The first row with open pixels; the height once none has.
    std::int64_t FirstOpenRow() const { return m_nFirstOpenRow; }
    bool IsRowCovered(std::size_t nRow) const { return m_openInRow[nRow] == 0; }

    // Whether box, cut to the bitmap, reaches an open word: where it does
    // not, nothing drawn in it shows. Cheaper than HasOpen, and where a box
    // covers a few pixels of a word it may say yes when they are covered.
    bool ReachesOpenWord(const PixelBox& box) const
    {
        // Cut first, so that no coordinate is negative and every division by
        // 64 is a shift.
        const std::int64_t nFromColumn = std::max<std::int64_t>(box.left, 0);
        const std::int64_t nToColumn = std::min(box.right, m_nWidth);
        const std::int64_t nFromRow = std::max<std::int64_t>(box.top, m_nFirstOpenRow);
        const std::int64_t nToRow = std::min(box.bottom, Height());
        if (nFromColumn >= nToColumn || nFromRow >= nToRow)
            return false;
        // Rows are counted in words of m_openWords as columns are in m_bits.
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

    // Whether some pixel of box, cut to the bitmap, is open.
    bool HasOpen(const PixelBox& box) const;

    // Covers the open pixels among the bits of mask in word nWord of row
    // nRow: paint(newlyCovered) is given the bits that were open, gives their
    // pixels their colour, and returns how many they are (counted where the
    // pixels are written: the build's baseline processor has no instruction
    // that counts bits).
    template <class Paint>
    void CoverInWord(std::size_t nRow, int nWord, std::uint64_t mask, Paint paint)
    {
        std::uint64_t* pWord = m_bits.data() + nRow * m_nWordsPerRow + static_cast<std::size_t>(nWord);
        const std::uint64_t newlyCovered = mask & ~*pWord;
        if (newlyCovered == 0)
            return;
        *pWord |= newlyCovered;
        NoteIfClosed(*pWord, nRow, nWord);
        Counted(nRow, paint(newlyCovered));
    }

    // Covers the open pixels of columns [nFrom, nTo) of row nRow (within the
    // bitmap): paint(nWord, newlyCovered) for each word with open pixels among
    // them, as for CoverInWord.
    template <class Paint>
    void CoverSpan(std::size_t nRow, int nFrom, int nTo, Paint paint)
    {
        std::uint64_t* pRow = m_bits.data() + nRow * m_nWordsPerRow;
        int nCovered = 0;
        for (int nWord = nFrom / WORD_BITS; nWord <= (nTo - 1) / WORD_BITS; ++nWord) {
            const std::uint64_t newlyCovered = WordMask(nWord, nFrom, nTo) & ~pRow[nWord];
            if (newlyCovered == 0)
                continue;
            pRow[nWord] |= newlyCovered;
            NoteIfClosed(pRow[nWord], nRow, nWord);
            nCovered += paint(nWord, newlyCovered);
        }
        Counted(nRow, nCovered);
    }

private:
    // Once word nWord of row nRow, now word, has no open bit, its open-word
    // bit is cleared.
    void NoteIfClosed(std::uint64_t word, std::size_t nRow, int nWord)
    {
        if (word == ~std::uint64_t{0})
            m_openWords[static_cast<std::size_t>(nWord) * m_nRowWords + nRow / WORD_BITS] &=
                ~(std::uint64_t{1} << (nRow % WORD_BITS));
    }
    // nCovered more pixels of row nRow are covered.
    void Counted(std::size_t nRow, int nCovered)
    {
        m_openInRow[nRow] -= nCovered;
        m_nOpen -= nCovered;
        if (m_openInRow[nRow] != 0 || static_cast<std::int64_t>(nRow) != m_nFirstOpenRow)
            return;
        while (m_nFirstOpenRow < Height() && m_openInRow[static_cast<std::size_t>(m_nFirstOpenRow)] == 0)
            ++m_nFirstOpenRow;
    }

    std::int64_t m_nWidth;
    std::size_t m_nWordsPerRow;
    std::vector<std::uint64_t> m_bits;
    std::vector<std::int32_t> m_openInRow;
    std::int64_t m_nOpen;
    std::int64_t m_nFirstOpenRow = 0;
    // m_nRowWords words for each column of words.
    std::size_t m_nRowWords;
    std::vector<std::uint64_t> m_openWords;
};
