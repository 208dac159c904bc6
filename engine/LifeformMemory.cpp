#include "LifeformMemory.h"

#include <mutex>
#include <new>
#include <utility>

namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool POOLED = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool POOLED = false;
#else
constexpr bool POOLED = true;
#endif
#else
constexpr bool POOLED = true;
#endif

// Plain pointers, so that they can still be read while the thread ends,
// after the guard below has handed its pools over.
thread_local LifeformMemory* t_pMemory = nullptr;

std::mutex g_orphansLock;
LifeformMemory* g_pOrphans = nullptr;

std::size_t SizeClass(std::size_t nBytes)
{
    return (nBytes + LifeformMemory::SIZE_STEP - 1) / LifeformMemory::SIZE_STEP;
}
} // namespace

// Leaves this thread's pools to the next thread when this one ends.
struct LifeformMemoryThreadGuard {
    ~LifeformMemoryThreadGuard()
    {
        if (t_pMemory != nullptr)
            LifeformMemory::Orphan(t_pMemory);
        t_pMemory = nullptr;
    }
};

namespace {
thread_local LifeformMemoryThreadGuard t_guard;
} // namespace

LifeformMemory::LifeformMemory() = default;

bool LifeformMemory::Pooled() { return POOLED; }

void* LifeformMemory::Allocate(std::size_t nBytes)
{
    if (!POOLED || nBytes > MAX_POOLED_BYTES || nBytes == 0)
        return ::operator new(nBytes);
    LifeformMemory& memory = OfThisThread();
    if (memory.m_pHandedBack.load(std::memory_order_relaxed) != nullptr)
        memory.TakeBackHandedBack();
    return memory.PoolOf(nBytes).Allocate();
}

void LifeformMemory::Free(void* p, std::size_t nBytes)
{
    if (p == nullptr)
        return;
    if (!POOLED || nBytes > MAX_POOLED_BYTES || nBytes == 0) {
        ::operator delete(p);
        return;
    }
    LifeformPool* pPool = LifeformPool::OwnerOf(p);
    if (pPool->Memory() == t_pMemory)
        pPool->Free(p);
    else
        pPool->Memory()->HandBack(p);
}

const LifeformPool* LifeformMemory::PoolFor(std::size_t nBytes)
{
    if (!POOLED || nBytes > MAX_POOLED_BYTES || nBytes == 0)
        return nullptr;
    return &OfThisThread().PoolOf(nBytes);
}

LifeformMemory& LifeformMemory::OfThisThread()
{
    if (t_pMemory == nullptr) {
        t_pMemory = Adopt();
        (void)&t_guard; // registers the guard's end with this thread
    }
    return *t_pMemory;
}

LifeformMemory* LifeformMemory::Adopt()
{
    {
        const std::lock_guard lock(g_orphansLock);
        if (g_pOrphans != nullptr)
            return std::exchange(g_pOrphans, g_pOrphans->m_pNextOrphan);
    }
    // Never destroyed: lifeforms may outlive every thread that made them.
    return new LifeformMemory();
}

void LifeformMemory::Orphan(LifeformMemory* pMemory)
{
    const std::lock_guard lock(g_orphansLock);
    pMemory->m_pNextOrphan = g_pOrphans;
    g_pOrphans = pMemory;
}

LifeformPool& LifeformMemory::PoolOf(std::size_t nBytes)
{
    std::unique_ptr<LifeformPool>& pPool = m_pools[SizeClass(nBytes) - 1];
    if (pPool == nullptr)
        pPool = std::make_unique<LifeformPool>(SizeClass(nBytes) * SIZE_STEP, this);
    return *pPool;
}

void LifeformMemory::HandBack(void* pSlot)
{
    void* pTop = m_pHandedBack.load(std::memory_order_relaxed);
    do
        *static_cast<void**>(pSlot) = pTop;
    while (!m_pHandedBack.compare_exchange_weak(pTop, pSlot, std::memory_order_release, std::memory_order_relaxed));
}

void LifeformMemory::TakeBackHandedBack()
{
    void* pSlot = m_pHandedBack.exchange(nullptr, std::memory_order_acquire);
    while (pSlot != nullptr) {
        void* pNext = *static_cast<void**>(pSlot);
        LifeformPool::OwnerOf(pSlot)->Free(pSlot);
        pSlot = pNext;
    }
}
