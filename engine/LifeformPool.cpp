#include "LifeformPool.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// At the start of every chunk, before its slots.
struct alignas(16) LifeformPool::Chunk {
    LifeformPool* pOwner;
    // Links among the chunks with holes.
    Chunk* pPrev;
    Chunk* pNext;
    bool bWithHoles;
    // The chunk's free slots, each holding the next one's address.
    void* pFree;
    std::size_t nLive;
};

namespace {
void*& NextFree(void* pSlot) { return *static_cast<void**>(pSlot); }
} // namespace

LifeformPool::LifeformPool(std::size_t nSlotBytes)
    : m_nSlotBytes(nSlotBytes), m_nSlotsPerChunk((CHUNK_BYTES - sizeof(Chunk)) / nSlotBytes)
{
}

LifeformPool::~LifeformPool()
{
    // Every chunk is the current one, the spare, one with holes, or full;
    // full chunks are known only through their slots, so a pool destroyed
    // with live slots leaves those chunks to the system's end of process.
    if (m_pCurrent != nullptr)
        std::free(m_pCurrent);
    if (m_pSpare != nullptr)
        std::free(m_pSpare);
    while (m_pWithHoles != nullptr) {
        Chunk* pChunk = m_pWithHoles;
        m_pWithHoles = pChunk->pNext;
        std::free(pChunk);
    }
}

LifeformPool* LifeformPool::OwnerOf(const void* pSlot)
{
    const auto nAddress = reinterpret_cast<std::uintptr_t>(pSlot);
    return reinterpret_cast<const Chunk*>(nAddress & ~(std::uintptr_t{CHUNK_BYTES} - 1))->pOwner;
}

char* LifeformPool::EndOf(Chunk* pChunk) const { return reinterpret_cast<char*>(pChunk) + CHUNK_BYTES; }

char* LifeformPool::FirstSlot(Chunk* pChunk) const { return EndOf(pChunk) - m_nSlotsPerChunk * m_nSlotBytes; }

void* LifeformPool::Allocate()
{
    if (m_pCurrent == nullptr || m_pBump == FirstSlot(m_pCurrent)) {
        // A new chunk keeps the order, a hole keeps the memory small: holes
        // are taken once the slots held would exceed twice the live ones.
        const bool bGrow = m_pWithHoles == nullptr || (m_nChunks + 1) * m_nSlotsPerChunk <= 2 * m_nLive;
        if (!bGrow)
            return TakeHole();
        StartChunk();
    }
    m_pBump -= m_nSlotBytes;
    ++m_pCurrent->nLive;
    ++m_nLive;
    return m_pBump;
}

void* LifeformPool::TakeHole()
{
    Chunk* pChunk = m_pWithHoles;
    void* pSlot = pChunk->pFree;
    pChunk->pFree = NextFree(pSlot);
    if (pChunk->pFree == nullptr)
        UnlinkWithHoles(pChunk);
    ++pChunk->nLive;
    ++m_nLive;
    return pSlot;
}

void LifeformPool::StartChunk()
{
    // The one handed out so far keeps its holes for later.
    if (m_pCurrent != nullptr && m_pCurrent->pFree != nullptr)
        LinkWithHoles(m_pCurrent);
    m_pCurrent = m_pSpare != nullptr ? m_pSpare : NewChunk();
    m_pSpare = nullptr;
    m_pBump = EndOf(m_pCurrent);
}

LifeformPool::Chunk* LifeformPool::NewChunk()
{
    void* pMemory = std::aligned_alloc(CHUNK_BYTES, CHUNK_BYTES);
    if (pMemory == nullptr)
        throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Where huge pages are given on request only; nothing lost where refused.
    madvise(pMemory, CHUNK_BYTES, MADV_HUGEPAGE);
#endif
    ++m_nChunks;
    return new (pMemory) Chunk{this, nullptr, nullptr, false, nullptr, 0};
}

void LifeformPool::Free(void* pSlot)
{
    auto* pChunk =
        reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(pSlot) & ~(std::uintptr_t{CHUNK_BYTES} - 1));
    --m_nLive;
    if (--pChunk->nLive == 0) {
        ReleaseChunk(pChunk);
        return;
    }
    NextFree(pSlot) = pChunk->pFree;
    pChunk->pFree = pSlot;
    if (pChunk != m_pCurrent && !pChunk->bWithHoles)
        LinkWithHoles(pChunk);
}

void LifeformPool::ReleaseChunk(Chunk* pChunk)
{
    pChunk->pFree = nullptr;
    if (pChunk == m_pCurrent) {
        // Handed out afresh from its end: the next births follow in order.
        m_pBump = EndOf(pChunk);
        return;
    }
    if (pChunk->bWithHoles)
        UnlinkWithHoles(pChunk);
    if (m_pSpare == nullptr) {
        m_pSpare = pChunk;
        return;
    }
    --m_nChunks;
    std::free(pChunk);
}

void LifeformPool::LinkWithHoles(Chunk* pChunk)
{
    pChunk->bWithHoles = true;
    pChunk->pPrev = nullptr;
    pChunk->pNext = m_pWithHoles;
    if (m_pWithHoles != nullptr)
        m_pWithHoles->pPrev = pChunk;
    m_pWithHoles = pChunk;
}

void LifeformPool::UnlinkWithHoles(Chunk* pChunk)
{
    pChunk->bWithHoles = false;
    (pChunk->pPrev != nullptr ? pChunk->pPrev->pNext : m_pWithHoles) = pChunk->pNext;
    if (pChunk->pNext != nullptr)
        pChunk->pNext->pPrev = pChunk->pPrev;
}
