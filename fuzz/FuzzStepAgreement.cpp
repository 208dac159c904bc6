// An arbitrary record and small counts, seeded twice from the same point of
// the random source: the reference step on one population and the fast step on
// the other must agree after every step, down to the last bit and the last
// random draw.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "CLifeformList.h"
#include "FastStep.h"
#include "FuzzCheck.h"
#include "ListAgreement.h"
#include "PopulationSeeding.h"
#include "RecordCodec.h"
#include "SimParameters.h"
#include "SimRandom.h"
#include "SimulationStep.h"

namespace {

// Input layout; bytes past the end of a short input count as zero.
constexpr std::size_t RECORD_AT = 0;
constexpr std::size_t ANIMALS_AT = 32;      // 1 byte
constexpr std::size_t FOOD_AT = 33;         // 2 bytes
constexpr std::size_t RANDOM_STATE_AT = 35; // 4 bytes
constexpr std::size_t STEPS_AT = 39;        // 1 byte
constexpr std::size_t CASE_SIZE = 40;

constexpr std::uint32_t MAX_ANIMALS = 40;
constexpr std::uint32_t MAX_FOOD = 200;
constexpr std::int32_t MIN_STEPS = 50;
constexpr std::int32_t MAX_STEPS = 300;

// Time guards, so that one input stays well under a second with the
// sanitizers on. The reference step costs about count² perceptions, so a run
// stops before a step once the population has grown past MAX_POPULATION or
// the perceptions so far would pass PERCEPTION_BUDGET.
constexpr std::int32_t MAX_POPULATION = 3000;
constexpr std::int64_t PERCEPTION_BUDGET = 4'000'000;

struct StepCase {
    SimParameters record;
    std::uint32_t nAnimals = 0;
    std::uint32_t nFood = 0;
    std::uint32_t nRandomState = 0;
    std::int32_t nSteps = 0;
};

std::uint32_t ReadLittleEndian(const std::array<std::uint8_t, CASE_SIZE>& bytes, std::size_t at, std::size_t n)
{
    std::uint32_t u = 0;
    for (std::size_t b = 0; b < n; ++b)
        u |= static_cast<std::uint32_t>(bytes[at + b]) << (8 * b);
    return u;
}

StepCase ReadCase(std::span<const std::uint8_t> input)
{
    std::array<std::uint8_t, CASE_SIZE> bytes{};
    std::copy_n(input.begin(), std::min(input.size(), CASE_SIZE), bytes.begin());

    StepCase c;
    RecordCodec::Decode(std::span(bytes).subspan(RECORD_AT, RecordCodec::RECORD_SIZE), c.record);
    c.nAnimals = ReadLittleEndian(bytes, ANIMALS_AT, 1) % (MAX_ANIMALS + 1);
    c.nFood = ReadLittleEndian(bytes, FOOD_AT, 2) % (MAX_FOOD + 1);
    c.nRandomState = ReadLittleEndian(bytes, RANDOM_STATE_AT, 4);
    c.nSteps = MIN_STEPS + static_cast<std::int32_t>(ReadLittleEndian(bytes, STEPS_AT, 1) %
                                                     static_cast<std::uint32_t>(MAX_STEPS - MIN_STEPS + 1));
    return c;
}

// One population with its own record and its own point in the random
// sequence; the source is shared, so each side's state is put back before
// it draws and taken after.
struct Side {
    CLifeformList list;
    SimParameters params;
    std::uint32_t nRandomState = 0;

    template <typename Action>
    void Run(Action action)
    {
        SetSimRandomState(nRandomState);
        action();
        nRandomState = GetSimRandomState();
    }
};

bool WithinBudget(const CLifeformList& list, std::int64_t nPerceptions)
{
    const std::int64_t n = list.m_nCount;
    return n <= MAX_POPULATION && nPerceptions + n * n <= PERCEPTION_BUDGET;
}

void CheckSidesAgree(const Side& reference, const Side& fast, const SimParameters& original)
{
    FuzzCheck(reference.nRandomState == fast.nRandomState, "the random source's state");
    FuzzCheck(reference.params == original && fast.params == original, "the record is never written");
    CheckListsAgree(reference.list, &reference.params, fast.list, &fast.params);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const StepCase c = ReadCase(std::span(data, size));
    Side reference{{}, c.record, c.nRandomState};
    Side fast{{}, c.record, c.nRandomState};

    reference.Run([&] { SeedPopulation(reference.list, &reference.params, c.nAnimals, c.nFood); });
    fast.Run([&] { SeedPopulation(fast.list, &fast.params, c.nAnimals, c.nFood); });
    CheckSidesAgree(reference, fast, c.record);

    std::int64_t nPerceptions = 0;
    for (std::int32_t i = 0; i < c.nSteps && WithinBudget(reference.list, nPerceptions); ++i) {
        nPerceptions += static_cast<std::int64_t>(reference.list.m_nCount) * reference.list.m_nCount;
        reference.Run([&] { SimulateStep(reference.list); });
        fast.Run([&] { SimulateStepFast(fast.list); });
        CheckSidesAgree(reference, fast, c.record);
    }

    ClearPopulation(reference.list);
    ClearPopulation(fast.list);
    FuzzCheck(reference.list.m_pHead == nullptr && fast.list.m_pHead == nullptr, "a cleared list is empty");
    return 0;
}
