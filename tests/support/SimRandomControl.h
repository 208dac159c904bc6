#pragma once
#include <cstdint>
#include <optional>
#include <span>

class SimRandom;

// Steering the random source from tests: the sequence is a plain linear
// congruential generator, so the state that yields a wanted next draw can be
// computed, and a state that yields a wanted run of draws can be searched.

// The state from which the next draw is d (0..32767).
std::uint32_t StateBeforeDraw(std::int32_t d);

// Sets the random source so that its next draw is d.
void ForceNextDraw(SimRandom& random, std::int32_t d);

// An inclusive range of draws that one position of a sought run accepts.
struct DrawRange {
    std::int32_t nLow;
    std::int32_t nHigh;
};

// A state from which the next draws fall into the given ranges, one range per
// draw; nullopt when none exists. The first range is enumerated exactly, so a
// run whose first draw is fixed is found quickly.
std::optional<std::uint32_t> FindStateBeforeDraws(std::span<const DrawRange> ranges);

// How many draws lead from state `before` to state `after`, or nullopt when
// `after` is not reached within nLimit draws. 0 means nothing was drawn.
std::optional<int> DrawsBetween(std::uint32_t before, std::uint32_t after, int nLimit = 1000);

// The draw at position nIndex (0 = the next one) from `state`, without
// touching a random source.
std::int32_t PeekDraw(std::uint32_t state, int nIndex = 0);
