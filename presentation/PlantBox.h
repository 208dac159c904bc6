#pragma once
#include <array>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "CFood.h"
#include "CRect.h"
#include "WrapArithmetic.h"

// The box of the ellipse a food plant's Draw draws, worked out from the
// plant without the call: the top-first paint takes the ellipses of a
// million plants straight from their boxes. CFood::Draw is the rule; this is
// the same floors of the same sums, and PlantBoxTest holds the two together.
// Kept unfloored until asked: whether the box ends above a row can be read
// from the sums alone, which costs a fraction of the floors.
class PlantBox {
public:
    explicit PlantBox(const CFood& plant)
        : m_dLeft(plant.m_dX - plant.m_dSize), m_dTop((plant.m_dY - plant.m_dSize) + 0.25),
          m_dRight((plant.m_dX + plant.m_dSize) - 0.5), m_dBottom((plant.m_dY + plant.m_dSize) - 0.75)
    {
    }

    // The box Draw hands to Ellipse (left, top, right, bottom as given,
    // right of left or not).
    CRect Floored() const
    {
        const std::array<std::int32_t, 4> n = FloorFour(m_dLeft, m_dTop, m_dRight, m_dBottom);
        return CRect{n[0], n[1], n[2], n[3]};
    }

    // Whether the floored top and bottom are both at most nRow, so that the
    // ellipse, whose box excludes its bottom row, has no pixel on row nRow or
    // below. A sum below nRow + 1 floors to at most nRow; nRow must lie in
    // the 32-bit range, below its largest value, since the floor saturates
    // there.
    bool EndsBy(std::int64_t nRow) const
    {
        const auto dBelow = static_cast<double>(nRow) + 1.0;
        return m_dTop < dBelow && m_dBottom < dBelow;
    }

    // Four values floored as FloorToInt32 floors each. Where all four lie
    // within the 32-bit range (every plant's box in the field), the
    // baseline's packed conversions take them two at a time: one by one, the
    // conversions to integer and back cost a tenth of the paint of a million
    // plants. Inline, as the rest: called for every plant that may show.
    static std::array<std::int32_t, 4> FloorFour(double a, double b, double c, double d);

private:
    double m_dLeft;
    double m_dTop;
    double m_dRight;
    double m_dBottom;
};

inline std::array<std::int32_t, 4> PlantBox::FloorFour(double a, double b, double c, double d)
{
#if defined(__SSE2__)
    const __m128d ab = _mm_set_pd(b, a);
    const __m128d cd = _mm_set_pd(d, c);
    const __m128d low = _mm_set1_pd(-2147483648.0);
    const __m128d high = _mm_set1_pd(2147483648.0);
    const __m128d inRange = _mm_and_pd(_mm_and_pd(_mm_cmpgt_pd(ab, low), _mm_cmplt_pd(ab, high)),
                                       _mm_and_pd(_mm_cmpgt_pd(cd, low), _mm_cmplt_pd(cd, high)));
    if (_mm_movemask_pd(inRange) == 3) {
        const __m128i truncatedAB = _mm_cvttpd_epi32(ab);
        const __m128i truncatedCD = _mm_cvttpd_epi32(cd);
        // All ones (-1) in each 64-bit lane whose value lies below its
        // truncation, then the low half of each lane, in the order a, b, c, d.
        const __m128d belowAB = _mm_cmplt_pd(ab, _mm_cvtepi32_pd(truncatedAB));
        const __m128d belowCD = _mm_cmplt_pd(cd, _mm_cvtepi32_pd(truncatedCD));
        const __m128i below =
            _mm_castps_si128(_mm_shuffle_ps(_mm_castpd_ps(belowAB), _mm_castpd_ps(belowCD), _MM_SHUFFLE(2, 0, 2, 0)));
        const __m128i floored = _mm_add_epi32(_mm_unpacklo_epi64(truncatedAB, truncatedCD), below);
        std::array<std::int32_t, 4> n;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(n.data()), floored);
        return n;
    }
#endif
    return {FloorToInt32(a), FloorToInt32(b), FloorToInt32(c), FloorToInt32(d)};
}
