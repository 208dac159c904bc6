// Any bytes into the state file's reader: it refuses without changing the
// run, or accepts a state that writes out as the same bytes and that the
// run can step on from.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "Simulation.h"
#include "StateFile.h"

namespace {
// Enough to step what is read a few times, little enough to stay quick.
constexpr std::int64_t POPULATION_LIMIT = 3000;
constexpr int STEPS = 3;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    const std::string_view bytes(reinterpret_cast<const char*>(pData), nSize);
    Simulation simulation;
    simulation.SetPopulationLimit(POPULATION_LIMIT);
    simulation.Start(2, 5);
    const std::uint64_t nBefore = simulation.Fingerprint();
    StateExtras extras;
    const StateRead read = StateFile::Decode(bytes, simulation, extras);
    if (!read.Ok()) {
        FuzzCheck(!read.strError.empty(), "a refusal says why");
        FuzzCheck(simulation.Fingerprint() == nBefore && extras == StateExtras{}, "a refusal changes nothing");
        return 0;
    }
    FuzzCheck(StateFile::Encode(simulation, extras) == bytes, "an accepted state writes out as the same bytes");
    for (int i = 0; i < STEPS; ++i)
        simulation.Step();
    return 0;
}
