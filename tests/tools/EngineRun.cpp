/*
 * Drives the engine in-process. The constructor seeds a list tied to the run's own random source
 * and memory, and Step advances it one simulation step. State, Fingerprint and CsvLine read the
 * list without changing it. ExpectedCsv replays a whole run this way.
 */
#include "EngineRun.h"

#include "CAnimal.h"
#include "PopulationSeeding.h"
#include "SimRandom.h"
#include "SimulationStep.h"
#include "StateFingerprint.h"

EngineRun::EngineRun(const SimParameters& record, std::uint32_t seed, std::uint32_t animals, std::uint32_t food)
    : m_record(record), m_random(seed)
{
    // The lifeforms get the address of m_record, the run's own copy; the destructor body clears
    // the list before that copy is destroyed.
    SeedPopulation(m_list, &m_record, animals, food);
}

EngineRun::~EngineRun() { ClearPopulation(m_list); }

void EngineRun::Step() { SimulateStep(m_list); }

std::vector<DumpedLifeform> EngineRun::State() const
{
    std::vector<DumpedLifeform> state;
    for (const LifeformNode* pNode = m_list.m_pHead; pNode != nullptr; pNode = pNode->pNext) {
        const CLifeform& l = *pNode->pLifeform;
        DumpedLifeform d{l.m_nKind, l.m_dX, l.m_dY, l.m_nEnergy, l.m_nAge, l.m_dSize, std::nullopt, std::nullopt};
        if (const auto* pAnimal = dynamic_cast<const CAnimal*>(&l)) {
            d.heading = pAnimal->m_dHeading;
            d.speed = pAnimal->m_dSpeed;
        }
        state.push_back(d);
    }
    return state;
}

std::uint64_t EngineRun::Fingerprint() const { return StateFingerprint(m_list); }

std::string EngineRun::CsvLine(std::int64_t step) const
{
    int animals = 0;
    int food = 0;
    for (const LifeformNode* pNode = m_list.m_pHead; pNode != nullptr; pNode = pNode->pNext)
        (pNode->pLifeform->m_nKind == KIND_FOOD ? food : animals) += 1;
    return std::to_string(step) + "," + std::to_string(animals) + "," + std::to_string(food) + "\n";
}

std::string EngineRun::ExpectedCsv(const SimParameters& record, std::uint32_t seed, std::uint32_t animals,
                                   std::uint32_t food, std::int64_t steps)
{
    EngineRun run(record, seed, animals, food);
    // Step 0 is the seeded population before any step, so steps = 0 gives the header and one line.
    std::string csv = "step,animals,food\n" + run.CsvLine(0);
    for (std::int64_t step = 1; step <= steps; ++step) {
        run.Step();
        csv += run.CsvLine(step);
    }
    return csv;
}
