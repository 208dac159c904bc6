#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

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
