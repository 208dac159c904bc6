#pragma once
#include "CLifeform.h"
#include "CLifeformList.h"

// A population list that deletes whatever it still holds when the test ends.
// The teardown walks the chain itself instead of calling the engine, so a
// test that breaks the list's count cannot make the teardown loop forever.
class OwnedList : public CLifeformList {
public:
    OwnedList() = default;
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
        PushFront(new LifeformNode{pLifeform, nullptr});
        return pLifeform;
    }

    // The number of nodes on the chain, independent of m_nCount.
    int ChainLength() const
    {
        int n = 0;
        for (const LifeformNode* pNode = m_pHead; pNode != nullptr; pNode = pNode->pNext)
            ++n;
        return n;
    }
};
