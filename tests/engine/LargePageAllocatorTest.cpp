#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "LargePageAllocator.h"

namespace {

using Allocator = LargePageAllocator<std::int64_t>;
using LargeVector = std::vector<std::int64_t, Allocator>;

constexpr std::size_t LARGE_COUNT = Allocator::LARGE_PAGE / sizeof(std::int64_t);

bool HoldsItsIndices(const LargeVector& values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] != static_cast<std::int64_t>(i))
            return false;
    return true;
}

// A vector that grows from below the large size to well beyond it, and
// shrinks back, moves its contents between the two kinds of memory each
// time: every value must come through, and each block must be given back
// the way it was taken (the sanitizer build checks the latter).
TEST(LargePageAllocator, GrowingAndShrinkingAcrossTheLargeSizeKeepsEveryValue)
{
    LargeVector values;
    for (std::size_t i = 0; i < 3 * LARGE_COUNT + 5; ++i)
        values.push_back(static_cast<std::int64_t>(i));
    EXPECT_TRUE(HoldsItsIndices(values));

    values.resize(LARGE_COUNT / 4);
    values.shrink_to_fit();
    ASSERT_EQ(values.size(), LARGE_COUNT / 4);
    EXPECT_TRUE(HoldsItsIndices(values));
}

// Sizes at the edge: one element short of 2 MB comes from the standard
// allocator, 2 MB and more lie on a 2 MB boundary (on Linux).
TEST(LargePageAllocator, ArraysOfTwoMegabytesAndMoreStartOnALargePage)
{
    Allocator allocator;
    for (const std::size_t n : {LARGE_COUNT - 1, LARGE_COUNT, LARGE_COUNT + 1, 5 * LARGE_COUNT / 2}) {
        std::int64_t* p = allocator.allocate(n);
        p[0] = 1;
        p[n - 1] = 2;
#if defined(__linux__)
        if (n >= LARGE_COUNT) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % Allocator::LARGE_PAGE, 0u) << n;
        }
#endif
        EXPECT_EQ(p[0] + p[n - 1], 3);
        allocator.deallocate(p, n);
    }
}

} // namespace
