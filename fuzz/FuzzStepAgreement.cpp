// An arbitrary record and small counts, seeded in two runs from the same
// point of the random sequence: the reference step in one run and the fast
// step in the other must agree after every step, down to the last bit and
// the last random draw.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzCheck.h"
#include "ListAgreement.h"
#include "RecordCodec.h"
#include "Simulation.h"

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

bool WithinBudget(const CLifeformList& list, std::int64_t nPerceptions)
{
    const std::int64_t n = list.m_nCount;
    return n <= MAX_POPULATION && nPerceptions + n * n <= PERCEPTION_BUDGET;
}

void CheckSidesAgree(const Simulation& reference, const Simulation& fast, const SimParameters& original)
{
    FuzzCheck(reference.Random().State() == fast.Random().State(), "the random source's state");
    FuzzCheck(reference.Record() == original && fast.Record() == original, "the record is never written");
    CheckListsAgree(reference.List(), &reference.Record(), fast.List(), &fast.Record());
}

// A run of the case, taking the given step.
void Seed(Simulation& simulation, const StepCase& c)
{
    simulation.Record() = c.record;
    simulation.Random().SetState(c.nRandomState);
    simulation.Start(c.nAnimals, c.nFood);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const StepCase c = ReadCase(std::span(data, size));
    Simulation reference(StepKind::Reference);
    Simulation fast(StepKind::Fast);
    Seed(reference, c);
    Seed(fast, c);
    CheckSidesAgree(reference, fast, c.record);

    std::int64_t nPerceptions = 0;
    for (std::int32_t i = 0; i < c.nSteps && WithinBudget(reference.List(), nPerceptions); ++i) {
        nPerceptions += static_cast<std::int64_t>(reference.List().m_nCount) * reference.List().m_nCount;
        reference.Step();
        fast.Step();
        CheckSidesAgree(reference, fast, c.record);
    }

    reference.Reset();
    fast.Reset();
    FuzzCheck(reference.List().m_pHead == nullptr && fast.List().m_pHead == nullptr, "a cleared list is empty");
    return 0;
}
