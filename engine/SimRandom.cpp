#include "SimRandom.h"

namespace {
thread_local std::uint32_t t_state = SIM_RANDOM_INITIAL_STATE;
}

std::int32_t SimRandom()
{
    t_state = t_state * 214013u + 2531011u;
    return static_cast<std::int32_t>((t_state >> 16) & 0x7FFFu);
}

void SetSimRandomState(std::uint32_t state) { t_state = state; }

std::uint32_t GetSimRandomState() { return t_state; }
