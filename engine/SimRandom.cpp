/*
 * Keeps a per-thread random state and steps it by the same linear congruential sequence the class
 * uses, with free functions to draw, peek, set and read that state.
 */
#include "SimRandom.h"

namespace {
thread_local std::uint32_t t_state = SIM_RANDOM_INITIAL_STATE;

std::uint32_t Successor(std::uint32_t state) { return state * 214013u + 2531011u; }

std::int32_t NumberOf(std::uint32_t state) { return static_cast<std::int32_t>((state >> 16) & 0x7FFFu); }
} // namespace

std::int32_t SimRandom()
{
    t_state = Successor(t_state);
    return NumberOf(t_state);
}

std::int32_t PeekSimRandom() { return NumberOf(Successor(t_state)); }

void SetSimRandomState(std::uint32_t state) { t_state = state; }

std::uint32_t GetSimRandomState() { return t_state; }
