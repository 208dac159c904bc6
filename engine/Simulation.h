#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "CLifeformList.h"
#include "LifeformMemory.h"
#include "PopulationCount.h"
#include "PopulationLimit.h"
#include "SimParameters.h"
#include "SimRandom.h"
#include "StepKind.h"

class FastStep;

// One run of the simulation and everything that belongs to it: the
// population, the parameter record its lifeforms read, the random source
// they draw from, the memory they live in, the step that advances them and
// the count of steps taken. Nothing of a run lives anywhere else, so runs
// side by side (on one thread or on many) do not touch one another.
//
// A run begins with the first Start after the simulation was made or Reset,
// and ends with Reset; the random source is never reseeded by either, so a
// program that keeps one Simulation draws one sequence across its runs.
// Used by one thread at a time.
class Simulation {
public:
    explicit Simulation(StepKind stepKind = StepKind::Fast);
    // Deletes the population.
    ~Simulation();
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    // The record every lifeform reads live: written in place, never replaced.
    SimParameters& Record() { return m_record; }
    const SimParameters& Record() const { return m_record; }
    SimRandom& Random() { return m_random; }
    const SimRandom& Random() const { return m_random; }
    // The population. A lifeform placed in it by hand (as tests do) must
    // come from the list's memory and read this run's record.
    CLifeformList& List() { return m_list; }
    const CLifeformList& List() const { return m_list; }

    StepKind GetStepKind() const { return m_stepKind; }
    void SetStepKind(StepKind stepKind) { m_stepKind = stepKind; }

    // A run may hold at most this many lifeforms: Start refuses counts that
    // would go beyond it, and no step is taken once the population has
    // reached it (a step can nearly double a population).
    std::int64_t PopulationLimit() const { return m_nPopulationLimit; }
    void SetPopulationLimit(std::int64_t nLimit) { m_nPopulationLimit = nLimit; }
    bool AtLimit() const { return std::int64_t{m_list.m_nCount} >= m_nPopulationLimit; }
    // The number of lifeforms a Start of these counts would leave.
    std::int64_t CountAfterStart(std::uint32_t nAnimals, std::uint32_t nFood) const
    {
        return std::int64_t{m_list.m_nCount} + nAnimals + nFood;
    }
    bool FitsLimit(std::uint32_t nAnimals, std::uint32_t nFood) const
    {
        return CountAfterStart(nAnimals, nFood) <= m_nPopulationLimit;
    }

    // Seeds nAnimals animals, then nFood food plants, each linked in at the
    // head, in front of whatever lives. Outside a run this begins one, whose
    // step count starts at 0, and seeds whatever the counts: a run seeded
    // beyond the limit stops before its first step, which a headless run
    // reports. Within a run a Start that does not fit the limit is refused:
    // the result is false and nothing changes. (The window asks FitsLimit
    // first and refuses every such Start itself, with a message.)
    bool Start(std::uint32_t nAnimals, std::uint32_t nFood);
    // Deletes the whole population; the run ends. The record, the random
    // source and the step count of the run that ended stay.
    void Reset();
    // One step of the whole population, unless it has reached the limit
    // (then nothing happens and the result is empty); the counts it leaves.
    // Once *pAbandon is set (from any thread) the fast step stops between
    // two turns, and the result is empty too: the population is then half
    // stepped and fit only for Reset (Start and Step do nothing until then),
    // the random source is put back as it was before the step, and the step
    // is not counted, so that after Reset the run is exactly as its journal
    // says. The reference step is always taken whole.
    std::optional<PopulationCount> Step(const std::atomic<bool>* pAbandon = nullptr);
    // A step was abandoned and no Reset has followed.
    bool IsHalfStepped() const { return m_bHalfStepped; }

    // A run has begun and not been ended by Reset.
    bool IsRunning() const { return m_bRunning; }
    // The steps taken since the run began (or, outside a run, by the last one).
    std::int64_t Steps() const { return m_nSteps; }
    PopulationCount Count() const { return PopulationCount::Of(m_list); }
    // The fingerprint of the whole state: every lifeform and the random source.
    std::uint64_t Fingerprint() const;

private:
    // The run's persistent form reads and writes the counters as they are.
    friend class StateFile;

    SimParameters m_record;
    SimRandom m_random;
    LifeformMemory m_memory;
    CLifeformList m_list{m_random, m_memory};
    // Apart, so that those who use a run need not read the grids' headers.
    std::unique_ptr<FastStep> m_pFastStep;
    StepKind m_stepKind;
    std::int64_t m_nPopulationLimit = DEFAULT_POPULATION_LIMIT;
    std::int64_t m_nSteps = 0;
    bool m_bRunning = false;
    bool m_bHalfStepped = false;
};
