#include "IndexedPass.h"

#include <typeinfo>

#include "CAnimal.h"
#include "CFood.h"
#include "CLifeformList.h"
#include "SimulationStep.h"

bool IndexedPass::Run(CLifeformList& list)
{
    m_pList = &list;
    if (!IndexList())
        return false;
    m_pKnownHead = list.m_pHead;
    LifeformNode* pPredecessor = nullptr;
    // Births link in at the head, so the chain from the first turn on holds
    // exactly the lifeforms indexed at the start, in entry order.
    std::int32_t nEntry = 0;
    for (LifeformNode* pNode = list.m_pHead; pNode != nullptr; ++nEntry)
        pNode = TakeTurn(pNode, nEntry, pPredecessor);
    return true;
}

bool IndexedPass::IndexList()
{
    m_entries.clear();
    m_foodMembers.clear();
    m_animalMembers.clear();
    m_nNextNewbornRank = -1;
    std::int32_t nRank = 0;
    for (LifeformNode* pNode = m_pList->m_pHead; pNode != nullptr; pNode = pNode->pNext, ++nRank) {
        CLifeform* pLifeform = pNode->pLifeform;
        if (pLifeform == nullptr)
            return false;
        // Only these two classes are known to perceive as the grids answer:
        // a food plant keeps the base Perceive and Act, which do nothing.
        const std::type_info& type = typeid(*pLifeform);
        if (type != typeid(CFood) && type != typeid(CAnimal))
            return false;
        const bool bFood = pLifeform->IsKind(KIND_FOOD);
        m_entries.push_back({pLifeform, LifeformGrid::NO_ITEM, bFood,
                             type == typeid(CAnimal) ? Turn::Animal : Turn::Food});
        (bFood ? m_foodMembers : m_animalMembers).push_back({pLifeform, nRank, nRank});
    }
    m_food.Build(m_foodMembers, m_items);
    for (std::size_t i = 0; i < m_foodMembers.size(); ++i)
        m_entries[static_cast<std::size_t>(m_foodMembers[i].nTag)].nItem = m_items[i];
    m_animals.Build(m_animalMembers, m_items);
    for (std::size_t i = 0; i < m_animalMembers.size(); ++i)
        m_entries[static_cast<std::size_t>(m_animalMembers[i].nTag)].nItem = m_items[i];
    return true;
}

LifeformGrid& IndexedPass::GridOf(const Entry& entry) { return entry.bFoodGrid ? m_food : m_animals; }

void IndexedPass::AddToGrids(CLifeform* pLifeform, std::int32_t nRank)
{
    const auto nTag = static_cast<std::int32_t>(m_entries.size());
    const bool bFood = pLifeform->IsKind(KIND_FOOD);
    m_entries.push_back({pLifeform, LifeformGrid::NO_ITEM, bFood, Turn::Food});
    Entry& entry = m_entries.back();
    entry.nItem = GridOf(entry).Insert({pLifeform, nRank, nTag});
}

void IndexedPass::Refresh(std::int32_t nEntry)
{
    Entry& entry = m_entries[static_cast<std::size_t>(nEntry)];
    entry.nItem = GridOf(entry).Refresh(entry.nItem);
}

void IndexedPass::RefreshAll()
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].nItem != LifeformGrid::NO_ITEM)
            Refresh(static_cast<std::int32_t>(i));
}

void IndexedPass::AdmitNewborns(LifeformNode*& pPredecessor)
{
    LifeformNode* pHead = m_pList->m_pHead;
    if (pHead == m_pKnownHead)
        return;
    m_newborns.clear();
    for (LifeformNode* pNode = pHead; pNode != m_pKnownHead; pNode = pNode->pNext)
        m_newborns.push_back(pNode);
    // Oldest first: each later birth lies nearer the head, so ranks fall.
    for (auto it = m_newborns.rbegin(); it != m_newborns.rend(); ++it)
        AddToGrids((*it)->pLifeform, m_nNextNewbornRank--);
    // A turn that began at the head now has the oldest newborn before it.
    if (pPredecessor == nullptr)
        pPredecessor = m_newborns.back();
    m_pKnownHead = pHead;
}

LifeformNode* IndexedPass::TakeTurn(LifeformNode* pNode, std::int32_t nEntry, LifeformNode*& pPredecessor)
{
    CLifeform& lifeform = *pNode->pLifeform;
    const Turn turn = m_entries[static_cast<std::size_t>(nEntry)].turn;
    lifeform.Step();
    Refresh(nEntry);
    AdmitNewborns(pPredecessor);
    if (turn == Turn::Animal)
        PerceiveAndAct(static_cast<CAnimal&>(lifeform), nEntry);
    else
        lifeform.Act();
    AdmitNewborns(pPredecessor);
    // Read after Act, as the literal step does.
    LifeformNode* pSuccessor = pNode->pNext;
    if (FailsSurvival(lifeform))
        RemoveDead(nEntry, pPredecessor);
    else
        pPredecessor = pNode;
    return pSuccessor;
}

void IndexedPass::PerceiveAndAct(CAnimal& animal, std::int32_t nEntry)
{
    const double x = animal.m_dX;
    const double y = animal.m_dY;
    // Remembered lifeforms left over from elsewhere, or a position the grids
    // cannot bound: perceive as the literal step does.
    if (animal.m_pNearestFood != nullptr || animal.m_pNearestAnimal != nullptr || !m_food.Covers(x, y) ||
        !m_animals.Covers(x, y)) {
        PerceiveEveryLifeform(animal);
        return;
    }
    const LifeformGrid::Found food = m_food.FindNearest(x, y, &animal);
    const LifeformGrid::Found other = m_animals.FindNearest(x, y, &animal);
    // With nothing of a class in sight, the literal perception keeps the first
    // of that class at DISTANCE_FAR. Act ignores that distance, and so a
    // null pointer does the same, unless the animal's range reaches beyond it.
    if ((food.pLifeform == nullptr || other.pLifeform == nullptr) && animal.m_nRange > DISTANCE_FAR) {
        PerceiveEveryLifeform(animal);
        return;
    }
    animal.m_pNearestFood = food.pLifeform;
    animal.m_pNearestAnimal = other.pLifeform;
    animal.Act();
    // Act changes at most the animal, the food it ate or turned to (whose x
    // DirectionFrom may nudge), and the partner it turned to or mated with.
    Refresh(nEntry);
    if (food.pLifeform != nullptr)
        Refresh(food.nTag);
    if (other.pLifeform != nullptr)
        Refresh(other.nTag);
}

void IndexedPass::PerceiveEveryLifeform(CAnimal& animal)
{
    for (LifeformNode* pNode = m_pList->m_pHead; pNode != nullptr; pNode = pNode->pNext)
        animal.Perceive(pNode->pLifeform);
    animal.Act();
    RefreshAll();
}

void IndexedPass::RemoveDead(std::int32_t nEntry, LifeformNode* pPredecessor)
{
    Entry& entry = m_entries[static_cast<std::size_t>(nEntry)];
    GridOf(entry).Remove(entry.nItem);
    entry.nItem = LifeformGrid::NO_ITEM;
    m_pList->RemoveAfter(pPredecessor);
    m_pKnownHead = m_pList->m_pHead;
}
