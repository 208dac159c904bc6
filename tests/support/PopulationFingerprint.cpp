#include "PopulationFingerprint.h"

#include "CLifeform.h"
#include "CLifeformList.h"
#include "StateFingerprint.h"

// The engine's own fingerprint, the one zolvane-sim prints with --hash, so
// that the pinned values here also pin what users compare between machines.
std::uint64_t PopulationFingerprint(const CLifeformList& list) { return StateFingerprint(list); }

PopulationCounts CountPopulation(const CLifeformList& list)
{
    PopulationCounts counts;
    for (const LifeformNode* pNode = list.m_pHead; pNode != nullptr; pNode = pNode->pNext) {
        if (pNode->pLifeform->IsKind(KIND_FOOD))
            ++counts.nFood;
        else
            ++counts.nAnimals;
    }
    return counts;
}
