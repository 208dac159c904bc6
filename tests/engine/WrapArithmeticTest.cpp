#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "WrapArithmetic.h"

namespace {

struct FloorCase {
    double d;
    std::int32_t nExpected;
};

constexpr std::int32_t MIN = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t MAX = std::numeric_limits<std::int32_t>::max();

// Rounding toward minus infinity on both sides of zero and of every whole
// number, and saturation at and just beyond both ends of the range.
const FloorCase FLOOR_CASES[] = {
    {0.0, 0},
    {-0.0, 0},
    {0.75, 0},
    {-0.25, -1},
    {-1.0, -1},
    {-1.5, -2},
    {7.999999999, 7},
    {-7.000000001, -8},
    {2147483647.0, MAX},
    {2147483647.9, MAX},
    {2147483648.0, MAX},
    {1e300, MAX},
    {std::numeric_limits<double>::infinity(), MAX},
    {-2147483647.5, MIN},
    {-2147483648.0, MIN},
    {-2147483648.5, MIN},
    {-1e300, MIN},
    {-std::numeric_limits<double>::infinity(), MIN},
    {std::numeric_limits<double>::quiet_NaN(), 0},
};

TEST(WrapArithmeticTest, FloorToInt32RoundsDownAndSaturates)
{
    for (const FloorCase& c : FLOOR_CASES) {
        EXPECT_EQ(FloorToInt32(c.d), c.nExpected) << c.d;
        EXPECT_EQ(FloorToInt32(c.d), TruncToInt32(std::floor(c.d))) << c.d;
    }
}

} // namespace
