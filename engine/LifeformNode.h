#pragma once
#include <cstddef>

#include "LifeformMemory.h"

class CLifeform;

// One link of the population list. The node owns its lifeform.
struct LifeformNode {
    CLifeform* pLifeform = nullptr;
    LifeformNode* pNext = nullptr;

    // Beside the lifeforms, in the order of the list (see LifeformMemory).
    static void* operator new(std::size_t nBytes, LifeformMemory& memory) { return memory.Allocate(nBytes); }
    static void operator delete(void* p, std::size_t nBytes) { LifeformMemory::Free(p, nBytes); }
};
