#pragma once
#include <cstddef>
#include <cstdint>

// Slots of one size for lifeforms and list nodes, taken from large chunks
// so that a population lies in memory roughly as its list runs. Births come
// at the head of the list, and a fresh chunk hands out its slots from its
// end downwards, so that a walk from the head towards the tail reads memory
// upwards, as the hardware fetches ahead best.
//
// A slot freed in a chunk still in use is a hole. Holes are handed out
// again only once the slots held exceed twice the live ones; before that a
// new chunk is taken, which keeps the order. So the slots held stay within
// about twice the largest live population plus two chunks, whatever the
// order of frees; a chunk whose slots are all free goes back to the system,
// but for one kept for the next growth.
//
// One thread at a time: each run has pools of its own (LifeformMemory).
class LifeformPool {
public:
    // The chunk size and alignment: a huge page on x86-64 Linux, so that a
    // chunk costs one entry of the address translation cache.
    static constexpr std::size_t CHUNK_BYTES = std::size_t{2} << 20;

    // nSlotBytes: a multiple of 16, at most a small fraction of a chunk.
    explicit LifeformPool(std::size_t nSlotBytes);
    LifeformPool(const LifeformPool&) = delete;
    LifeformPool& operator=(const LifeformPool&) = delete;
    // Gives every chunk back: slots still live become invalid.
    ~LifeformPool();

    // A slot of nSlotBytes bytes, 16-byte aligned.
    void* Allocate();
    // Frees a slot that this pool handed out.
    void Free(void* pSlot);

    // The pool that handed out pSlot, from the header of its chunk.
    static LifeformPool* OwnerOf(const void* pSlot);

    std::size_t SlotBytes() const { return m_nSlotBytes; }
    std::size_t SlotsPerChunk() const { return m_nSlotsPerChunk; }
    std::size_t LiveSlots() const { return m_nLive; }
    // The slots of every chunk held, live, free or not yet handed out.
    std::size_t HeldSlots() const { return m_nChunks * m_nSlotsPerChunk; }

private:
    struct Chunk;

    void* TakeHole();
    void StartChunk();
    Chunk* NewChunk();
    void ReleaseChunk(Chunk* pChunk);
    void LinkWithHoles(Chunk* pChunk);
    void UnlinkWithHoles(Chunk* pChunk);
    char* FirstSlot(Chunk* pChunk) const;
    char* EndOf(Chunk* pChunk) const;

    std::size_t m_nSlotBytes;
    std::size_t m_nSlotsPerChunk;
    // The chunk handed out from its end downwards, and its lowest slot so far.
    Chunk* m_pCurrent = nullptr;
    char* m_pBump = nullptr;
    // Chunks other than the current one with free slots among live ones.
    Chunk* m_pWithHoles = nullptr;
    // An empty chunk kept for the next growth.
    Chunk* m_pSpare = nullptr;
    std::size_t m_nChunks = 0; // held, the spare included
    std::size_t m_nLive = 0;
};
