#pragma once
#include <cstdint>

#include "LifeformNode.h"

class LifeformMemory;
class SimRandom;

// The population: a singly linked list of nodes, each owning one lifeform.
// Destroying the list object frees only the object; emptying the population
// is the owner's duty (ClearPopulation; a Simulation clears its own).
class CLifeformList {
public:
    CLifeformList() = default;
    // A list whose lifeforms draw from random and live in memory: what
    // belongs to one run, which owns all three (see Simulation).
    CLifeformList(SimRandom& random, LifeformMemory& memory) : m_pRandom(&random), m_pMemory(&memory) {}
    CLifeformList(const CLifeformList&) = delete;
    CLifeformList& operator=(const CLifeformList&) = delete;

    SimRandom& Random() const { return *m_pRandom; }
    LifeformMemory& Memory() const { return *m_pMemory; }

    LifeformNode* m_pHead = nullptr;
    std::int32_t m_nCount = 0;
    // How many of the nodes hold a food plant, kept by the methods below as
    // they link and unlink, so that the diagram and the run's record need
    // not walk a million nodes to count them. A lifeform's kind is fixed
    // from its construction on, so the kind a node is counted with when it
    // is linked in is the kind it is taken off with.
    std::int32_t m_nFoodCount = 0;
    // The run's random source and memory, not owned.
    SimRandom* m_pRandom = nullptr;
    LifeformMemory* m_pMemory = nullptr;

    // Links the node in so that it becomes the nPosition-th node (counting
    // from 1); 1 or less means the head, beyond the count means the end.
    void Insert(LifeformNode* pNode, std::int32_t nPosition);

    // Deletes the node at nIndex (counting from 0) with its lifeform; an index
    // outside 0..m_nCount-1 changes nothing.
    void RemoveAt(std::int32_t nIndex);

    // The node at nIndex counting from 0, or null outside the chain.
    LifeformNode* GetNodeAt(std::int32_t nIndex) const;

    // Links the node in at the head: what every birth and seeding does.
    void PushFront(LifeformNode* pNode);

    // Deletes the node that follows pPrev (the head when pPrev is null) with
    // its lifeform, without walking the list.
    void RemoveAfter(LifeformNode* pPrev);
};
