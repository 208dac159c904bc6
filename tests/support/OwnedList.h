#pragma once
#include <utility>

#include "CLifeform.h"
#include "CLifeformList.h"
#include "LifeformMemory.h"
#include "SimRandom.h"

// A population list with a random source and memory of its own, as a run
// has them, that deletes whatever it still holds when the test ends. The
// teardown walks the chain itself instead of calling the engine, so a test
// that breaks the list's count cannot make the teardown loop forever.
class OwnedList : public CLifeformList {
public:
    OwnedList() : CLifeformList(m_ownRandom, m_ownMemory) {}
    OwnedList(const OwnedList&) = delete;
    OwnedList& operator=(const OwnedList&) = delete;
    ~OwnedList()
    {
        LifeformNode* pNode = m_pHead;
        while (pNode != nullptr) {
            LifeformNode* pNext = pNode->pNext;
            delete pNode->pLifeform;
            delete pNode;
            pNode = pNext;
        }
    }

    // Links a lifeform in at the head, as seeding and births do.
    template <class T>
    T* Adopt(T* pLifeform)
    {
        pLifeform->m_pList = this;
        PushFront(new (Memory()) LifeformNode{pLifeform, nullptr});
        return pLifeform;
    }

    // A lifeform of class T made in this list's memory and linked in at the head.
    template <class T, class... Args>
    T* Make(Args&&... args)
    {
        return Adopt(new (Memory()) T(std::forward<Args>(args)...));
    }

    // The number of nodes on the chain, independent of m_nCount.
    int ChainLength() const
    {
        int n = 0;
        for (const LifeformNode* pNode = m_pHead; pNode != nullptr; pNode = pNode->pNext)
            ++n;
        return n;
    }

private:
    // Made before the base class's pointers to them are used, destroyed
    // after the lifeforms that live in the memory.
    SimRandom m_ownRandom;
    LifeformMemory m_ownMemory;
};
