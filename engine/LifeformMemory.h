#pragma once
#include <cstddef>
#include <memory>

#include "LifeformPool.h"

// Where the lifeforms and list nodes of one run live: pools of its own, one
// per size in steps of 16 bytes, so that a population lies in memory in the
// order of its list (births come at the head; see LifeformPool), which a
// step over a million lifeforms reads from end to end. A run is used by one
// thread at a time, so nothing here is locked; a slot is freed into the pool
// it came from, which the slot's chunk names.
//
// Builds with AddressSanitizer use the ordinary heap instead, so that the
// sanitizer still finds every use of a lifeform after it was freed.
class LifeformMemory {
public:
    // Larger objects come from the ordinary heap.
    static constexpr std::size_t MAX_POOLED_BYTES = 256;
    static constexpr std::size_t SIZE_STEP = 16;

    LifeformMemory() = default;
    LifeformMemory(const LifeformMemory&) = delete;
    LifeformMemory& operator=(const LifeformMemory&) = delete;
    // Every object allocated here must have been freed first.
    ~LifeformMemory() = default;

    void* Allocate(std::size_t nBytes);
    // Frees an object of nBytes allocated from any run's memory.
    static void Free(void* p, std::size_t nBytes);

    // Whether objects come from the pools in this build.
    static bool Pooled();
    // The pool that objects of nBytes come from, or null when they come from
    // the heap.
    const LifeformPool* PoolFor(std::size_t nBytes);

private:
    static bool IsPooled(std::size_t nBytes);
    LifeformPool& PoolOf(std::size_t nBytes);

    std::unique_ptr<LifeformPool> m_pools[MAX_POOLED_BYTES / SIZE_STEP];
};
