#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// 32-bit arithmetic on energies, levels and products wraps as two's
// complement. Values read from a file can be anything, and wrapping keeps the
// results defined (and the same on every machine) where plain int arithmetic
// would overflow.

inline std::int32_t WrapAdd(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

inline std::int32_t WrapSub(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

inline std::int32_t WrapMul(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// Truncating division; INT32_MIN / -1 wraps to INT32_MIN instead of trapping.
inline std::int32_t WrapDiv(std::int32_t a, std::int32_t b)
{
    if (b == -1)
        return WrapSub(0, a);
    return a / b;
}

// Double to 32-bit integer, truncating toward zero. Values beyond the range
// (and NaN) saturate instead of being undefined behaviour.
inline std::int32_t TruncToInt32(double d)
{
    if (!(d > -2147483649.0))
        return d != d ? 0 : std::numeric_limits<std::int32_t>::min();
    if (!(d < 2147483648.0))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(d);
}

// Double to 32-bit integer, rounding toward minus infinity, saturating.
// Within the range the truncation corrected by one gives the same value as
// std::floor, which without SSE4.1 (the baseline x86-64 the build targets)
// is a long chain of conversions: every plant drawn takes four of these.
inline std::int32_t FloorToInt32(double d)
{
    if (d > -2147483648.0 && d < 2147483648.0) {
        const auto n = static_cast<std::int32_t>(d);
        return d < n ? n - 1 : n;
    }
    return TruncToInt32(std::floor(d));
}

// Four values floored as FloorToInt32 floors each. Where all four lie within
// the range (every plant's box), the baseline's packed conversions take them
// two at a time: one by one, the conversions to integer and back were a
// fifth of a paint of a million plants.
inline std::array<std::int32_t, 4> FloorToInt32x4(double a, double b, double c, double d)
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
