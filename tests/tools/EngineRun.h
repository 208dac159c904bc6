#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "CLifeformList.h"
#include "LifeformMemory.h"
#include "SimRandom.h"
#include "DumpLine.h"
#include "SimParameters.h"

// The engine driven directly, without the tool's code: what a run of the
// program must print is computed from this.
class EngineRun {
public:
    EngineRun(const SimParameters& record, std::uint32_t seed, std::uint32_t animals, std::uint32_t food);
    ~EngineRun();
    EngineRun(const EngineRun&) = delete;
    EngineRun& operator=(const EngineRun&) = delete;

    void Step();
    // Every lifeform in list order, in the dump's terms.
    std::vector<DumpedLifeform> State() const;
    // The lifeforms in the list, as the population limit counts them.
    std::int32_t Population() const { return m_list.m_nCount; }
    // The engine's fingerprint of the whole state.
    std::uint64_t Fingerprint() const;
    // "step,animals,food" for the current population.
    std::string CsvLine(std::int64_t step) const;

    // The program's whole standard output for a run of the given length.
    static std::string ExpectedCsv(const SimParameters& record, std::uint32_t seed, std::uint32_t animals,
                                   std::uint32_t food, std::int64_t steps);

private:
    SimParameters m_record; // read live by every lifeform of the run
    SimRandom m_random;
    LifeformMemory m_memory;
    CLifeformList m_list{m_random, m_memory};
};
