/*
 * Routes each allocation by size: zero bytes, more than 256 bytes, or any size in an
 * AddressSanitizer build goes to the global heap. Everything else goes to this run's pool for its
 * size rounded up to 16, and that pool is created on first use.
 */
#include "LifeformMemory.h"

#include <new>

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

// Rounds up to whole steps: 17 bytes gives class 2, a 32-byte slot.
std::size_t SizeClass(std::size_t nBytes)
{
    return (nBytes + LifeformMemory::SIZE_STEP - 1) / LifeformMemory::SIZE_STEP;
}
} // namespace

bool LifeformMemory::Pooled() { return POOLED; }

bool LifeformMemory::IsPooled(std::size_t nBytes) { return POOLED && nBytes > 0 && nBytes <= MAX_POOLED_BYTES; }

void* LifeformMemory::Allocate(std::size_t nBytes)
{
    if (!IsPooled(nBytes))
        return ::operator new(nBytes);
    return PoolOf(nBytes).Allocate();
}

void LifeformMemory::Free(void* p, std::size_t nBytes)
{
    if (p == nullptr)
        return;
    if (!IsPooled(nBytes)) {
        ::operator delete(p);
        return;
    }
    // The slot's chunk names its pool, so a static Free needs no run.
    LifeformPool::OwnerOf(p)->Free(p);
}

const LifeformPool* LifeformMemory::PoolFor(std::size_t nBytes)
{
    if (!IsPooled(nBytes))
        return nullptr;
    return &PoolOf(nBytes);
}

LifeformPool& LifeformMemory::PoolOf(std::size_t nBytes)
{
    // Class 1 covers 1 to 16 bytes, so it takes index 0.
    std::unique_ptr<LifeformPool>& pPool = m_pools[SizeClass(nBytes) - 1];
    if (pPool == nullptr)
        pPool = std::make_unique<LifeformPool>(SizeClass(nBytes) * SIZE_STEP);
    return *pPool;
}
