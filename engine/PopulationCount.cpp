#include "PopulationCount.h"

#include "CLifeform.h"
#include "CLifeformList.h"

PopulationCount PopulationCount::Of(const CLifeformList& list)
{
    PopulationCount count;
    for (const LifeformNode* pNode = list.m_pHead; pNode != nullptr; pNode = pNode->pNext) {
        if (pNode->pLifeform->IsKind(KIND_FOOD))
            ++count.food;
        else
            ++count.animals;
    }
    return count;
}
