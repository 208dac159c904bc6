/*
 * Sets up a bitmap with every pixel open and answers exactly whether a box still has an open
 * pixel, asking the cheaper ReachesOpenWord first and then reading only the rows and words the box
 * spans.
 */
#include "CoverageBitmap.h"

namespace {
// A size of zero or less either way leaves width, height and open count at zero, so IsCovered
// holds at once.
bool IsEmpty(std::int64_t nWidth, std::int64_t nHeight) { return nWidth <= 0 || nHeight <= 0; }
} // namespace

CoverageBitmap::CoverageBitmap(std::int64_t nWidth, std::int64_t nHeight)
    : m_nWidth(IsEmpty(nWidth, nHeight) ? 0 : nWidth),
      m_nWordsPerRow(static_cast<std::size_t>((m_nWidth + WORD_BITS - 1) / WORD_BITS)),
      m_bits(m_nWordsPerRow * static_cast<std::size_t>(IsEmpty(nWidth, nHeight) ? 0 : nHeight)),
      m_openInRow(static_cast<std::size_t>(IsEmpty(nWidth, nHeight) ? 0 : nHeight),
                  static_cast<std::int32_t>(m_nWidth)),
      m_nOpen(m_nWidth * Height()), m_nRowWords(static_cast<std::size_t>((Height() + WORD_BITS - 1) / WORD_BITS)),
      m_openWords(m_nWordsPerRow * m_nRowWords, ~std::uint64_t{0})
{
    // Every word starts open (the bits of rows below the bitmap are never
    // looked at), and a row's pixels beyond the right edge covered.
    if (m_nWordsPerRow == 0)
        return;
    const auto nLastWord = static_cast<int>(m_nWordsPerRow - 1);
    // Width 100 gives two words a row: WordMask(1, 0, 100) is the low 36 bits, so its complement
    // covers columns 100 to 127; at width 128 it is zero.
    const std::uint64_t beyondTheEdge = ~WordMask(nLastWord, 0, static_cast<int>(m_nWidth));
    for (std::size_t nRow = 0; nRow < m_openInRow.size(); ++nRow)
        m_bits[(nRow + 1) * m_nWordsPerRow - 1] = beyondTheEdge;
}

bool CoverageBitmap::HasOpen(const PixelBox& box) const
{
    const PixelBox shown = box.Intersected(PixelBox{0, 0, m_nWidth, Height()});
    // An empty cut also returns here, so (nTo - 1) / 64 below is never taken of a zero nTo.
    if (!ReachesOpenWord(shown))
        return false;
    const auto nFrom = static_cast<int>(shown.left);
    const auto nTo = static_cast<int>(shown.right);
    // Rows above the first open row are all covered.
    for (std::int64_t y = std::max(shown.top, m_nFirstOpenRow); y < shown.bottom; ++y) {
        const auto nRow = static_cast<std::size_t>(y);
        if (IsRowCovered(nRow))
            continue;
        const std::uint64_t* pRow = m_bits.data() + nRow * m_nWordsPerRow;
        for (int nWord = nFrom / WORD_BITS; nWord <= (nTo - 1) / WORD_BITS; ++nWord) {
            const std::uint64_t mask = WordMask(nWord, nFrom, nTo);
            if ((pRow[nWord] & mask) != mask)
                return true;
        }
    }
    return false;
}
