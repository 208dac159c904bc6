/*
 * Reproduces the random source's step as a linear congruential update and its draw as bits 16 to
 * 30 of the new state. Tests can therefore step it forward, or undo a step with the multiplier's
 * inverse, and so choose a state by the draws it will yield.
 */
#include "SimRandomControl.h"

#include "SimRandom.h"

namespace {
constexpr std::uint32_t MULTIPLIER = 214013u;
constexpr std::uint32_t INCREMENT = 2531011u;

std::uint32_t Advance(std::uint32_t state) { return state * MULTIPLIER + INCREMENT; }

std::int32_t DrawOf(std::uint32_t state) { return static_cast<std::int32_t>((state >> 16) & 0x7FFFu); }

// The inverse of an odd multiplier modulo 2^32, by Newton's iteration: each
// round doubles the number of correct low bits.
constexpr std::uint32_t InverseOf(std::uint32_t a)
{
    std::uint32_t x = a; // correct to 3 bits for any odd a
    // Five rounds take the 3 correct bits to 6, 12, 24 and then 48, which is more than the 32
    // needed.
    for (int i = 0; i < 5; ++i)
        x *= 2u - a * x;
    return x;
}

constexpr std::uint32_t MULTIPLIER_INVERSE = InverseOf(MULTIPLIER);
static_assert(MULTIPLIER * MULTIPLIER_INVERSE == 1u);

std::uint32_t Retreat(std::uint32_t state) { return (state - INCREMENT) * MULTIPLIER_INVERSE; }

bool NextDrawsMatch(std::uint32_t state, std::span<const DrawRange> ranges)
{
    for (const DrawRange& range : ranges) {
        state = Advance(state);
        const std::int32_t d = DrawOf(state);
        if (d < range.nLow || d > range.nHigh)
            return false;
    }
    return true;
}
} // namespace

// Example: d = 1 gives the after-draw state 0x00010000, whose bits 16 to 30 hold 1; Retreat
// returns the state that one Advance turns into it.
std::uint32_t StateBeforeDraw(std::int32_t d) { return Retreat(static_cast<std::uint32_t>(d) << 16); }

void ForceNextDraw(SimRandom& random, std::int32_t d) { random.SetState(StateBeforeDraw(d)); }

std::optional<std::uint32_t> FindStateBeforeDraws(std::span<const DrawRange> ranges)
{
    if (ranges.empty())
        return SIM_RANDOM_INITIAL_STATE; // any state will do
    const std::span<const DrawRange> rest = ranges.subspan(1);
    // Every state after the first draw: bit 31 and the low 16 bits are free.
    for (std::int32_t d = ranges[0].nLow; d <= ranges[0].nHigh; ++d) {
        // There are 2^17 candidates for each d; if nLow exceeds nHigh, nothing is tried and the
        // result is nullopt.
        for (std::uint32_t free = 0; free < (1u << 17); ++free) {
            const std::uint32_t after = ((free >> 16) << 31) | (static_cast<std::uint32_t>(d) << 16) | (free & 0xFFFFu);
            if (NextDrawsMatch(after, rest))
                return Retreat(after);
        }
    }
    return std::nullopt;
}

std::optional<int> DrawsBetween(std::uint32_t before, std::uint32_t after, int nLimit)
{
    std::uint32_t state = before;
    // The loop compares before it advances and runs nLimit + 1 times, so before == after gives 0,
    // and exactly nLimit draws can be reached.
    for (int n = 0; n <= nLimit; ++n) {
        if (state == after)
            return n;
        state = Advance(state);
    }
    return std::nullopt;
}

std::int32_t PeekDraw(std::uint32_t state, int nIndex)
{
    // It makes nIndex + 1 advances, so index 0 is the draw made by a single Advance.
    for (int i = 0; i <= nIndex; ++i)
        state = Advance(state);
    return DrawOf(state);
}
