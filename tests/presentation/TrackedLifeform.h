#pragma once
#include <vector>

#include "CLifeform.h"
#include "CLifeformList.h"
#include "LifeformMemory.h"
#include "SimulationStep.h"

// A lifeform of a chosen kind that draws nothing and, when it is deleted,
// writes its id into a log, so a test can see who was freed, how often and
// in which order.
class TrackedLifeform : public CLifeform {
public:
    TrackedLifeform(int nId, std::int32_t nKind, std::vector<int>* pLog) : m_nId(nId), m_pLog(pLog) { m_nKind = nKind; }
    ~TrackedLifeform() override
    {
        if (m_pLog != nullptr)
            m_pLog->push_back(m_nId);
    }

private:
    int m_nId;
    std::vector<int>* m_pLog;
};

// Appends a lifeform at the end of the list, so that list order is the order
// of calls. It walks the list: for short lists only.
inline void Append(CLifeformList& list, CLifeform* pLifeform)
{
    list.Insert(new (list.Memory()) LifeformNode{pLifeform, nullptr}, list.m_nCount + 1);
}

// Replaces the population by nAnimals animals and nFood food plants that
// draw nothing.
inline void Refill(CLifeformList& list, int nAnimals, int nFood)
{
    ClearPopulation(list);
    LifeformMemory& memory = list.Memory();
    for (int i = 0; i < nFood; ++i)
        list.PushFront(new (memory) LifeformNode{new (memory) TrackedLifeform(i, KIND_FOOD, nullptr), nullptr});
    for (int i = 0; i < nAnimals; ++i) {
        CLifeform* pAnimal = new (memory) TrackedLifeform(nFood + i, i % 2 == 0 ? KIND_SEX_A : KIND_SEX_B, nullptr);
        list.PushFront(new (memory) LifeformNode{pAnimal, nullptr});
    }
}
