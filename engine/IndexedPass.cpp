#include "IndexedPass.h"

#include <typeinfo>

#include "CAnimal.h"
#include "CFood.h"
#include "CLifeformList.h"
#include "SimulationStep.h"

namespace {

enum class LifeformClass { Food, Animal, Other };

// The type_info objects of one program are unique in practice, so comparing
// their addresses settles the common case without comparing names.
LifeformClass ClassOf(const CLifeform& lifeform)
{
    const std::type_info& type = typeid(lifeform);
    if (&type == &typeid(CFood))
        return LifeformClass::Food;
    if (&type == &typeid(CAnimal))
        return LifeformClass::Animal;
    if (type == typeid(CFood))
        return LifeformClass::Food;
    if (type == typeid(CAnimal))
        return LifeformClass::Animal;
    return LifeformClass::Other;
}

} // namespace

bool IndexedPass::Run(CLifeformList& list)
{
    m_pList = &list;
    if (!IndexList())
        return false;
    m_pKnownHead = list.m_pHead;
    LifeformNode* pPredecessor = nullptr;
    // Births link in at the head, so the chain from the first turn on holds
    // exactly the lifeforms indexed at the start, in rank order.
    std::int32_t nRank = 0;
    for (LifeformNode* pNode = list.m_pHead; pNode != nullptr; ++nRank)
        pNode = TakeTurn(pNode, nRank, pPredecessor);
    return true;
}

IndexedPass::Entry& IndexedPass::EntryOf(std::int32_t nRank)
{
    return m_entries[static_cast<std::size_t>(nRank >= 0 ? nRank : m_nFoundAtStart - 1 - nRank)];
}

std::int32_t IndexedPass::RankOf(std::size_t nEntry) const
{
    const auto n = static_cast<std::int32_t>(nEntry);
    return n < m_nFoundAtStart ? n : m_nFoundAtStart - 1 - n;
}

bool IndexedPass::IndexList()
{
    m_entries.clear();
    m_foodMembers.clear();
    m_animalMembers.clear();
    for (LifeformNode* pNode = m_pList->m_pHead; pNode != nullptr; pNode = pNode->pNext) {
        CLifeform* pLifeform = pNode->pLifeform;
        if (pLifeform == nullptr)
            return false;
        // Only these two classes are known to perceive as the grids answer:
        // a food plant keeps the base Perceive and Act, which do nothing.
        const LifeformClass lifeformClass = ClassOf(*pLifeform);
        if (lifeformClass == LifeformClass::Other)
            return false;
        AddEntry(pLifeform, lifeformClass == LifeformClass::Animal ? Turn::Animal : Turn::Food);
        const Entry& entry = m_entries.back();
        (entry.bFoodGrid ? m_foodMembers : m_animalMembers)
            .push_back({entry.pLifeform, entry.dX, entry.dY, entry.nEnergyBound,
                        static_cast<std::int32_t>(m_entries.size() - 1)});
    }
    m_nFoundAtStart = static_cast<std::int32_t>(m_entries.size());
    m_food.Build(m_foodMembers, m_items);
    for (std::size_t i = 0; i < m_foodMembers.size(); ++i)
        EntryOf(m_foodMembers[i].nRank).nItem = m_items[i];
    m_animals.Build(m_animalMembers, m_items);
    for (std::size_t i = 0; i < m_animalMembers.size(); ++i)
        EntryOf(m_animalMembers[i].nRank).nItem = m_items[i];
    return true;
}

void IndexedPass::AddEntry(CLifeform* pLifeform, Turn turn)
{
    m_entries.push_back({pLifeform, pLifeform->m_dX, pLifeform->m_dY, pLifeform->m_nEnergy, LifeformGrid::NO_ITEM,
                         pLifeform->IsKind(KIND_FOOD), turn});
}

LifeformGrid& IndexedPass::GridOf(const Entry& entry) { return entry.bFoodGrid ? m_food : m_animals; }

void IndexedPass::Refresh(std::int32_t nRank)
{
    Entry& entry = EntryOf(nRank);
    const CLifeform& lifeform = *entry.pLifeform;
    if (lifeform.m_dX == entry.dX && lifeform.m_dY == entry.dY && lifeform.m_nEnergy <= entry.nEnergyBound)
        return;
    entry.dX = lifeform.m_dX;
    entry.dY = lifeform.m_dY;
    entry.nEnergyBound = lifeform.m_nEnergy;
    entry.nItem = GridOf(entry).Update(entry.nItem, {entry.pLifeform, entry.dX, entry.dY, entry.nEnergyBound, nRank});
}

void IndexedPass::RefreshAll()
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].nItem != LifeformGrid::NO_ITEM)
            Refresh(RankOf(i));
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
    // A newborn takes no turn in the pass that it was born in.
    for (auto it = m_newborns.rbegin(); it != m_newborns.rend(); ++it) {
        AddEntry((*it)->pLifeform, Turn::Food);
        Entry& entry = m_entries.back();
        entry.nItem = GridOf(entry).Insert(
            {entry.pLifeform, entry.dX, entry.dY, entry.nEnergyBound, RankOf(m_entries.size() - 1)});
    }
    // A turn that began at the head now has the oldest newborn before it.
    if (pPredecessor == nullptr)
        pPredecessor = m_newborns.back();
    m_pKnownHead = pHead;
}

LifeformNode* IndexedPass::TakeTurn(LifeformNode* pNode, std::int32_t nRank, LifeformNode*& pPredecessor)
{
    CLifeform& lifeform = *pNode->pLifeform;
    const Turn turn = EntryOf(nRank).turn;
    lifeform.Step();
    Refresh(nRank);
    AdmitNewborns(pPredecessor);
    if (turn == Turn::Animal)
        PerceiveAndAct(static_cast<CAnimal&>(lifeform), nRank);
    else
        lifeform.Act();
    AdmitNewborns(pPredecessor);
    // Read after Act, as the literal step does.
    LifeformNode* pSuccessor = pNode->pNext;
    if (FailsSurvival(lifeform))
        RemoveDead(nRank, pPredecessor);
    else
        pPredecessor = pNode;
    return pSuccessor;
}

void IndexedPass::PerceiveAndAct(CAnimal& animal, std::int32_t nRank)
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
    const LifeformGrid::Found food = m_food.FindNearest(x, y, nRank);
    const LifeformGrid::Found other = m_animals.FindNearest(x, y, nRank);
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
    Refresh(nRank);
    if (food.pLifeform != nullptr)
        Refresh(food.nRank);
    if (other.pLifeform != nullptr)
        Refresh(other.nRank);
}

void IndexedPass::PerceiveEveryLifeform(CAnimal& animal)
{
    for (LifeformNode* pNode = m_pList->m_pHead; pNode != nullptr; pNode = pNode->pNext)
        animal.Perceive(pNode->pLifeform);
    animal.Act();
    RefreshAll();
}

void IndexedPass::RemoveDead(std::int32_t nRank, LifeformNode* pPredecessor)
{
    Entry& entry = EntryOf(nRank);
    GridOf(entry).Remove(entry.nItem);
    entry.nItem = LifeformGrid::NO_ITEM;
    m_pList->RemoveAfter(pPredecessor);
    m_pKnownHead = m_pList->m_pHead;
}
