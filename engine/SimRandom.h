#pragma once
#include <cstdint>

constexpr std::uint32_t SIM_RANDOM_INITIAL_STATE = 1;
constexpr std::int32_t SIM_RANDOM_MAX = 32767;

// The random source of one run: the linear congruential sequence
// state = state * 214013 + 2531011 (mod 2^32), yielding bits 16..30. Every
// random decision of a run draws from its one source, in an order that is
// part of each operation's rules, so a run is reproduced from its inputs.
// A run owns its source (see Simulation); the lifeforms reach it through
// their population list. Used by one thread at a time.
class SimRandom {
public:
    SimRandom() = default;
    explicit SimRandom(std::uint32_t nState) : m_nState(nState) {}

    // The next number of the sequence, 0 to 32767 inclusive.
    std::int32_t Next()
    {
        m_nState = Successor(m_nState);
        return NumberOf(m_nState);
    }

    // The number the next Next() will return, without drawing it.
    std::int32_t Peek() const { return NumberOf(Successor(m_nState)); }

    std::uint32_t State() const { return m_nState; }
    // Starts the sequence from a chosen point: a run's seed.
    void SetState(std::uint32_t nState) { m_nState = nState; }

private:
    static std::uint32_t Successor(std::uint32_t nState) { return nState * 214013u + 2531011u; }
    static std::int32_t NumberOf(std::uint32_t nState) { return static_cast<std::int32_t>((nState >> 16) & 0x7FFFu); }

    std::uint32_t m_nState = SIM_RANDOM_INITIAL_STATE;
};
