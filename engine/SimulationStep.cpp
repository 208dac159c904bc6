/*
 * Takes one step of a population by walking its list from the head: each lifeform steps, perceives
 * every lifeform in the list, acts, and is removed if it then fails the survival test.
 * ClearPopulation empties a list one head at a time.
 */
#include "SimulationStep.h"

#include "CLifeform.h"
#include "CLifeformList.h"

namespace {

// The node before pNode, found from the head: births may have linked new
// nodes in front of it during its turn.
LifeformNode* FindPredecessor(const CLifeformList& list, const LifeformNode* pNode)
{
    LifeformNode* pPrev = nullptr;
    // The result is nullptr when pNode is the head.
    for (LifeformNode* p = list.m_pHead; p != nullptr && p != pNode; p = p->pNext)
        pPrev = p;
    return pPrev;
}

void PerceiveAll(CLifeform& lifeform, const CLifeformList& list)
{
    for (LifeformNode* pOther = list.m_pHead; pOther != nullptr; pOther = pOther->pNext)
        lifeform.Perceive(pOther->pLifeform);
}

} // namespace

bool FailsSurvival(const CLifeform& lifeform)
{
    return lifeform.GetEnergy() < MIN_SURVIVAL_ENERGY || lifeform.GetAge() > MAX_AGE;
}

void SimulateStep(CLifeformList& list)
{
    if (list.m_nCount == 0)
        return;
    LifeformNode* pNode = list.m_pHead;
    while (pNode != nullptr) {
        CLifeform& lifeform = *pNode->pLifeform;
        lifeform.Step();
        PerceiveAll(lifeform, list);
        lifeform.Act();
        // Taken after Act and before the survival test, because removing the lifeform unlinks this
        // node.
        LifeformNode* pSuccessor = pNode->pNext;
        if (FailsSurvival(lifeform))
            list.RemoveAfter(FindPredecessor(list, pNode));
        pNode = pSuccessor;
    }
}

void ClearPopulation(CLifeformList& list)
{
    while (list.m_nCount > 0)
        list.RemoveAt(0);
}
