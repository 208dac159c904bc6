/*
 * Runs one simulation: Start seeds lifeforms and begins a run, Step advances the whole population
 * by the chosen step kind and counts the step, and Reset clears the population; the half-stepped
 * flag and the population limit gate both Start and Step.
 */
#include "Simulation.h"

#include "FastStep.h"
#include "PopulationSeeding.h"
#include "SimulationStep.h"
#include "StateFingerprint.h"

Simulation::Simulation(StepKind stepKind) : m_pFastStep(std::make_unique<FastStep>()), m_stepKind(stepKind) {}

// The lifeforms go before the memory they live in.
Simulation::~Simulation() { ClearPopulation(m_list); }

bool Simulation::Start(std::uint32_t nAnimals, std::uint32_t nFood)
{
    // Outside a run the limit is not checked, so a first Start seeds whatever counts it is given.
    if (m_bHalfStepped || (m_bRunning && !FitsLimit(nAnimals, nFood)))
        return false;
    if (!m_bRunning) {
        m_bRunning = true;
        m_nSteps = 0;
    }
    SeedPopulation(m_list, &m_record, nAnimals, nFood);
    return true;
}

void Simulation::Reset()
{
    ClearPopulation(m_list);
    m_bRunning = false;
    m_bHalfStepped = false;
}

std::optional<PopulationCount> Simulation::Step(const std::atomic<bool>* pAbandon)
{
    if (m_bHalfStepped || AtLimit())
        return std::nullopt;
    if (m_stepKind == StepKind::Reference) {
        SimulateStep(m_list);
    } else {
        // Kept so that an abandoned fast step can put the random source back as it was.
        const std::uint32_t nRandomBefore = m_random.State();
        if (!m_pFastStep->Step(m_list, pAbandon)) {
            m_random.SetState(nRandomBefore);
            m_bHalfStepped = true;
            return std::nullopt;
        }
    }
    ++m_nSteps;
    return Count();
}

std::uint64_t Simulation::Fingerprint() const { return StateFingerprint(m_list); }
