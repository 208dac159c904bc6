#pragma once
#include <atomic>
#include <cstddef>
#include <memory>

#include "LifeformPool.h"

// Where lifeforms and list nodes live: each thread allocates from pools of
// its own (one per size, in steps of 16 bytes), so that a population built
// by one thread lies in memory in the order of its list and no allocation
// waits for a lock. A slot freed by another thread than the one that made it
// is handed back to that thread's pools at their next allocation; the pools
// of a thread that ends are taken over by the next thread that allocates.
//
// Builds with AddressSanitizer use the ordinary heap instead, so that the
// sanitizer still finds every use of a lifeform after it was freed.
class LifeformMemory {
public:
    // Larger objects come from the ordinary heap.
    static constexpr std::size_t MAX_POOLED_BYTES = 256;
    static constexpr std::size_t SIZE_STEP = 16;

    static void* Allocate(std::size_t nBytes);
    static void Free(void* p, std::size_t nBytes);

    // Whether objects come from the pools in this build.
    static bool Pooled();
    // The pool of this thread that objects of nBytes come from, or null when
    // they come from the heap.
    static const LifeformPool* PoolFor(std::size_t nBytes);

    LifeformMemory(const LifeformMemory&) = delete;
    LifeformMemory& operator=(const LifeformMemory&) = delete;

private:
    LifeformMemory();
    ~LifeformMemory() = default;

    static LifeformMemory& OfThisThread();
    static LifeformMemory* Adopt();
    static void Orphan(LifeformMemory* pMemory);
    LifeformPool& PoolOf(std::size_t nBytes);
    void HandBack(void* pSlot);
    void TakeBackHandedBack();

    std::unique_ptr<LifeformPool> m_pools[MAX_POOLED_BYTES / SIZE_STEP];
    // Slots freed by other threads, each holding the next one's address:
    // pushed by any thread, taken all at once by the owner only, so that
    // a slot cannot come back to the top while a push looks at it.
    std::atomic<void*> m_pHandedBack{nullptr};
    LifeformMemory* m_pNextOrphan = nullptr;

    friend struct LifeformMemoryThreadGuard;
};
