#pragma once
#include <algorithm>
#include <cstdint>

// Coverage is kept as one bit per pixel, 64 pixels to a word.
inline constexpr int WORD_BITS = 64;

// The bits for columns [nFrom, nTo) within the word of columns nWord * 64 onwards.
inline std::uint64_t WordMask(int nWord, int nFrom, int nTo)
{
    const int nLow = std::max(nFrom - nWord * WORD_BITS, 0);
    const int nHigh = std::min(nTo - nWord * WORD_BITS, WORD_BITS);
    const std::uint64_t upTo = nHigh == WORD_BITS ? ~std::uint64_t{0} : (std::uint64_t{1} << nHigh) - 1;
    return upTo & ~((std::uint64_t{1} << nLow) - 1);
}
