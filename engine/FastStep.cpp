#include "FastStep.h"

#include <limits>
#include <typeinfo>

#include "CAnimal.h"
#include "CFood.h"
#include "CLifeformList.h"
#include "Prefetch.h"
#include "SimRandom.h"
#include "SimulationStep.h"

namespace {

enum class LifeformClass { Food, Animal, Other };

// Exactly these classes, not classes derived from them, which may perceive
// or be perceived otherwise.
LifeformClass ClassOf(const CLifeform& lifeform)
{
    const std::type_info& type = typeid(lifeform);
    if (type == typeid(CFood))
        return LifeformClass::Food;
    if (type == typeid(CAnimal))
        return LifeformClass::Animal;
    return LifeformClass::Other;
}

// Empty, with room for n elements whose memory has been written once: the
// first write to a page costs a fault, which on a virtual machine takes
// microseconds, or milliseconds for a large page.
template <class Vector>
void MakeReady(Vector& vector, std::size_t n)
{
    vector.clear();
    vector.resize(n);
    vector.clear();
}

// Births since the index was built, beyond half its population, after which
// the next pass builds it afresh.
constexpr std::size_t REBUILD_SLACK = 256;
constexpr std::int32_t LOWEST_NEWBORN_RANK = std::numeric_limits<std::int32_t>::min() / 2;

} // namespace

bool FastStep::TurnOf(const CLifeform& lifeform, Turn& turn)
{
    switch (ClassOf(lifeform)) {
    case LifeformClass::Food:
        turn = Turn::Food;
        return true;
    case LifeformClass::Animal:
        turn = Turn::Animal;
        return true;
    case LifeformClass::Other:
        break;
    }
    return false;
}

bool FastStep::Step(CLifeformList& list, const std::atomic<bool>* pAbandon)
{
    if (list.m_nCount == 0)
        return true;
    const Pass pass = Run(list, pAbandon);
    if (pass == Pass::NotForTheGrids)
        SimulateStep(list);
    return pass != Pass::Abandoned;
}

FastStep::Pass FastStep::Run(CLifeformList& list, const std::atomic<bool>* pAbandon)
{
    m_pList = &list;
    const bool bKept = m_pIndexed == &list && Reconcile();
    m_pIndexed = nullptr;
    if (!bKept && !Rebuild())
        return Pass::NotForTheGrids;
    m_newborns.clear();
    m_bTurnsRemoved = false;
    m_bForeignNewborn = false;
    m_nAnimalCursor = 0;
    m_nTurnCursor = 0;
    m_pKnownHead = list.m_pHead;
    LifeformNode* pPredecessor = nullptr;
    // Births link in at the head, so the chain from the first turn on holds
    // exactly the lifeforms of m_turns, in that order.
    std::size_t nTurn = 0;
    for (LifeformNode* pNode = list.m_pHead; pNode != nullptr; ++nTurn) {
        // Relaxed: whoever abandons the step waits for it to end, which
        // orders everything else.
        if (pAbandon != nullptr && pAbandon->load(std::memory_order_relaxed))
            return Pass::Abandoned;
        pNode = TakeTurn(pNode, nTurn, pPredecessor);
    }
    // A newborn of a class the grids do not know takes its turns from the
    // reference step: the next pass finds it when it builds the index.
    if (!m_bForeignNewborn)
        m_pIndexed = &list;
    return Pass::Done;
}

bool FastStep::Reconcile()
{
    if (NeedsRebuild())
        return false;
    // The list as the last pass left it: that pass's newborns, newest first,
    // then the lifeforms that took their turns in it and survived. When none
    // was born and none died, that is the last pass's list of turns as it
    // stands, and it is only checked, not written again.
    const bool bSameTurns = m_newborns.empty() && !m_bTurnsRemoved;
    m_nextTurns.clear();
    m_nextAnimalTurns.clear();
    auto itNewborn = m_newborns.rbegin();
    std::size_t nTurn = 0;
    for (LifeformNode* pNode = m_pList->m_pHead; pNode != nullptr; pNode = pNode->pNext) {
        std::int32_t nSlot = NO_SLOT;
        if (itNewborn != m_newborns.rend()) {
            nSlot = *itNewborn++;
        } else {
            while (nTurn < m_turns.size() && m_turns[nTurn] == NO_SLOT)
                ++nTurn;
            if (nTurn == m_turns.size())
                return false;
            nSlot = m_turns[nTurn++];
        }
        const Entry& entry = m_slots[static_cast<std::size_t>(nSlot)];
        // The same object, or one made in its place at the same address:
        // either way it must be of the class and kind that the slot says.
        CLifeform* pLifeform = pNode->pLifeform;
        Turn turn = Turn::Food;
        if (pLifeform != entry.pLifeform || pLifeform == nullptr || !TurnOf(*pLifeform, turn) || turn != entry.turn ||
            (pLifeform->m_nKind == KIND_FOOD) != entry.bFoodGrid)
            return false;
        Refresh(nSlot);
        if (bSameTurns)
            continue;
        if (turn == Turn::Animal)
            m_nextAnimalTurns.push_back({m_nextTurns.size(), static_cast<const CAnimal*>(pLifeform)});
        m_nextTurns.push_back(nSlot);
    }
    while (nTurn < m_turns.size() && m_turns[nTurn] == NO_SLOT)
        ++nTurn;
    if (itNewborn != m_newborns.rend() || nTurn != m_turns.size())
        return false;
    if (!bSameTurns) {
        m_turns.swap(m_nextTurns);
        m_animalTurns.swap(m_nextAnimalTurns);
    }
    return true;
}

bool FastStep::NeedsRebuild() const
{
    // Newborns take slots and grid items wherever some are free, and the grids
    // keep the cell size chosen for the population they were built for: after
    // many births, or once most lifeforms have gone, a fresh build pays; and
    // so it does once one class has outgrown its grid's cells, as the
    // animals of a boom do among a steady field of plants. Newborn ranks
    // must stay far from the end of their range.
    return m_nAdmitted > m_nBuiltFor / 2 + REBUILD_SLACK || m_food.Count() + m_animals.Count() < m_nBuiltFor / 4 ||
           m_food.Outgrown() || m_animals.Outgrown() || m_nNextNewbornRank < LOWEST_NEWBORN_RANK;
}

bool FastStep::Rebuild()
{
    m_slots.clear();
    m_gridPlaces.clear();
    m_freeSlots.clear();
    m_turns.clear();
    m_animalTurns.clear();
    m_newborns.clear();
    m_foodMembers.clear();
    m_animalMembers.clear();
    std::int32_t nRank = 0;
    for (LifeformNode* pNode = m_pList->m_pHead; pNode != nullptr; pNode = pNode->pNext, ++nRank) {
        CLifeform* pLifeform = pNode->pLifeform;
        if (pLifeform == nullptr)
            return false;
        // Only these two classes are known to perceive as the grids answer:
        // a food plant keeps the base Perceive and Act, which do nothing.
        Turn turn = Turn::Food;
        if (!TurnOf(*pLifeform, turn))
            return false;
        const std::int32_t nSlot = NewSlot(pLifeform, turn, nRank);
        if (turn == Turn::Animal)
            m_animalTurns.push_back({m_turns.size(), static_cast<const CAnimal*>(pLifeform)});
        m_turns.push_back(nSlot);
        (m_slots.back().bFoodGrid ? m_foodMembers : m_animalMembers).push_back(MemberOf(nSlot));
    }
    m_food.Build(m_foodMembers, m_items);
    for (std::size_t i = 0; i < m_foodMembers.size(); ++i)
        m_gridPlaces[static_cast<std::size_t>(m_foodMembers[i].nTag)].nItem = m_items[i];
    m_animals.Build(m_animalMembers, m_items);
    for (std::size_t i = 0; i < m_animalMembers.size(); ++i)
        m_gridPlaces[static_cast<std::size_t>(m_animalMembers[i].nTag)].nItem = m_items[i];
    m_nBuiltFor = m_turns.size();
    // The next pass checks the list into these: have them ready, their
    // memory mapped in, rather than grow them while it runs.
    MakeReady(m_nextTurns, m_turns.capacity());
    MakeReady(m_nextAnimalTurns, m_animalTurns.capacity());
    m_nAdmitted = 0;
    m_nNextNewbornRank = -1;
    return true;
}

std::int32_t FastStep::NewSlot(CLifeform* pLifeform, Turn turn, std::int32_t nRank)
{
    const Entry entry{pLifeform, pLifeform->m_dX, pLifeform->m_dY, pLifeform->m_nEnergy, pLifeform->IsKind(KIND_FOOD),
                      turn};
    const GridPlace place{LifeformGrid::NO_ITEM, nRank};
    if (m_freeSlots.empty()) {
        m_slots.push_back(entry);
        m_gridPlaces.push_back(place);
        return static_cast<std::int32_t>(m_slots.size() - 1);
    }
    const std::int32_t nSlot = m_freeSlots.back();
    m_freeSlots.pop_back();
    m_slots[static_cast<std::size_t>(nSlot)] = entry;
    m_gridPlaces[static_cast<std::size_t>(nSlot)] = place;
    return nSlot;
}

void FastStep::PrefetchLifeform(const LifeformGrid::Found& found)
{
    if (found.pLifeform != nullptr)
        Prefetch(found.pLifeform);
}

LifeformGrid& FastStep::GridOf(const Entry& entry) { return entry.bFoodGrid ? m_food : m_animals; }

LifeformGrid::Member FastStep::MemberOf(std::int32_t nSlot) const
{
    const Entry& entry = m_slots[static_cast<std::size_t>(nSlot)];
    return {
        entry.pLifeform, entry.dX, entry.dY, entry.nEnergy, m_gridPlaces[static_cast<std::size_t>(nSlot)].nRank, nSlot};
}

void FastStep::Refresh(std::int32_t nSlot)
{
    Entry& entry = m_slots[static_cast<std::size_t>(nSlot)];
    const CLifeform& lifeform = *entry.pLifeform;
    if (lifeform.m_dX == entry.dX && lifeform.m_dY == entry.dY && lifeform.m_nEnergy == entry.nEnergy)
        return;
    entry.dX = lifeform.m_dX;
    entry.dY = lifeform.m_dY;
    entry.nEnergy = lifeform.m_nEnergy;
    GridOf(entry).Update(m_gridPlaces[static_cast<std::size_t>(nSlot)].nItem, MemberOf(nSlot));
}

void FastStep::RefreshAll()
{
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        if (m_gridPlaces[i].nItem != LifeformGrid::NO_ITEM)
            Refresh(static_cast<std::int32_t>(i));
}

void FastStep::AdmitNewborns(LifeformNode*& pPredecessor)
{
    LifeformNode* pHead = m_pList->m_pHead;
    m_newbornNodes.clear();
    for (LifeformNode* pNode = pHead; pNode != m_pKnownHead; pNode = pNode->pNext)
        m_newbornNodes.push_back(pNode);
    // Oldest first: each later birth lies nearer the head, so ranks fall.
    // A newborn takes no turn in the pass that it was born in.
    for (auto it = m_newbornNodes.rbegin(); it != m_newbornNodes.rend(); ++it) {
        CLifeform* pLifeform = (*it)->pLifeform;
        Turn turn = Turn::Food;
        // Its DistanceTo may read other than the grids' copies would: the
        // grids no longer stand for the list (see PerceiveAndAct).
        if (!TurnOf(*pLifeform, turn))
            m_bForeignNewborn = true;
        const std::int32_t nSlot = NewSlot(pLifeform, turn, m_nNextNewbornRank--);
        m_gridPlaces[static_cast<std::size_t>(nSlot)].nItem =
            GridOf(m_slots[static_cast<std::size_t>(nSlot)]).Insert(MemberOf(nSlot));
        m_newborns.push_back(nSlot);
        ++m_nAdmitted;
    }
    // A turn that began at the head now has the oldest newborn before it.
    if (pPredecessor == nullptr)
        pPredecessor = m_newbornNodes.back();
    m_pKnownHead = pHead;
}

LifeformNode* FastStep::TakeTurn(LifeformNode* pNode, std::size_t nTurn, LifeformNode*& pPredecessor)
{
    CLifeform& lifeform = *pNode->pLifeform;
    const std::int32_t nSlot = m_turns[nTurn];
    const bool bAnimal = IsAnimalTurn(nTurn);
    // Between turns every slot holds what its lifeform holds: a step that
    // changes none of the three leaves the slot, and its memory, alone.
    const double dX = lifeform.m_dX;
    const double dY = lifeform.m_dY;
    const std::int32_t nEnergy = lifeform.m_nEnergy;
    lifeform.Step();
    if (!(lifeform.m_dX == dX && lifeform.m_dY == dY && lifeform.m_nEnergy == nEnergy))
        Refresh(nSlot);
    if (m_pList->m_pHead != m_pKnownHead)
        AdmitNewborns(pPredecessor);
    if (bAnimal)
        PerceiveAndAct(static_cast<CAnimal&>(lifeform), nSlot, nTurn);
    else
        lifeform.Act();
    if (m_pList->m_pHead != m_pKnownHead)
        AdmitNewborns(pPredecessor);
    // Read after Act, as the reference step does.
    LifeformNode* pSuccessor = pNode->pNext;
    if (FailsSurvival(lifeform))
        RemoveDead(nTurn, pPredecessor);
    else
        pPredecessor = pNode;
    return pSuccessor;
}

bool FastStep::IsAnimalTurn(std::size_t nTurn)
{
    if (m_nTurnCursor == m_animalTurns.size() || m_animalTurns[m_nTurnCursor].nTurn != nTurn)
        return false;
    ++m_nTurnCursor;
    return true;
}

const CAnimal* FastStep::NextAnimalAfter(std::size_t nTurn)
{
    while (m_nAnimalCursor < m_animalTurns.size() && m_animalTurns[m_nAnimalCursor].nTurn <= nTurn)
        ++m_nAnimalCursor;
    if (m_nAnimalCursor == m_animalTurns.size())
        return nullptr;
    // The one after it is asked for now, so that it has come when this
    // one's turn works out where it will go.
    if (m_nAnimalCursor + 1 < m_animalTurns.size())
        PrefetchObject(m_animalTurns[m_nAnimalCursor + 1].pAnimal);
    // A lifeform leaves the list only at the end of its own turn.
    return m_animalTurns[m_nAnimalCursor].pAnimal;
}

void FastStep::PerceiveAndAct(CAnimal& animal, std::int32_t nSlot, std::size_t nTurn)
{
    const double x = animal.m_dX;
    const double y = animal.m_dY;
    // Remembered lifeforms left over from elsewhere, a position the grids
    // cannot bound, or a newborn of a class the grids do not stand for (the
    // rest of the pass is then the reference step's): perceive as the
    // reference step does.
    if (animal.m_pNearestFood != nullptr || animal.m_pNearestAnimal != nullptr || m_bForeignNewborn ||
        !m_food.Covers(x, y) || !m_animals.Covers(x, y)) {
        PerceiveEveryLifeform(animal);
        return;
    }
    // Both searches wait on memory: ask for everything they will read first
    // at once, rather than one cell after the other. A food grid read ahead
    // has been asked for already, and reading it again here, where it has
    // mostly come, only held the turn up (1 to 4 ns per lifeform at
    // 1,000,000).
    const bool bReadAhead = m_food.Bytes() > m_nReadAheadBytes;
    if (!bReadAhead) {
        m_food.PreloadCells(x, y);
        m_food.PreloadItems(x, y);
    }
    m_animals.PreloadCells(x, y);
    m_animals.PreloadItems(x, y);
    // The next animal's food search will start where its step takes it,
    // which the next draw settles unless a turn in between draws (a plant
    // that splits, or this animal eating or mating). Ask for its cells now,
    // and for their items once this search has had its own, so that both
    // come while the turns in between run.
    const CAnimal* pNext = bReadAhead ? NextAnimalAfter(nTurn) : nullptr;
    CAnimal::Move next{};
    if (pNext != nullptr) {
        next = pNext->MoveFor(m_pList->Random().Peek());
        m_food.PrefetchCells(next.dX, next.dY);
    }
    const std::int32_t nRank = m_gridPlaces[static_cast<std::size_t>(nSlot)].nRank;
    // Act reads the lifeforms found: the partner's memory comes while the
    // food search runs. (Asking for each best as a search finds it cost more
    // than it saved.)
    const LifeformGrid::Found other = m_animals.FindNearest(x, y, nRank);
    PrefetchLifeform(other);
    const LifeformGrid::Found food = m_food.FindNearest(x, y, nRank);
    PrefetchLifeform(food);
    if (pNext != nullptr)
        m_food.PrefetchItems(next.dX, next.dY);
    // With nothing of a class in sight, the reference perception keeps the first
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
    Refresh(nSlot);
    RefreshFound(m_food, food);
    RefreshFound(m_animals, other);
}

void FastStep::RefreshFound(const LifeformGrid& grid, const LifeformGrid::Found& found)
{
    // Usually unchanged: the grid item the search has just read says so
    // without a look at the slot.
    if (found.pLifeform == nullptr)
        return;
    const CLifeform& lifeform = *found.pLifeform;
    if (!grid.Holds(found.nItem, lifeform.m_dX, lifeform.m_dY, lifeform.m_nEnergy))
        Refresh(found.nTag);
}

void FastStep::PerceiveEveryLifeform(CAnimal& animal)
{
    for (LifeformNode* pNode = m_pList->m_pHead; pNode != nullptr; pNode = pNode->pNext)
        animal.Perceive(pNode->pLifeform);
    animal.Act();
    RefreshAll();
}

void FastStep::RemoveDead(std::size_t nTurn, LifeformNode* pPredecessor)
{
    const std::int32_t nSlot = m_turns[nTurn];
    Entry& entry = m_slots[static_cast<std::size_t>(nSlot)];
    GridPlace& place = m_gridPlaces[static_cast<std::size_t>(nSlot)];
    GridOf(entry).Remove(place.nItem);
    place.nItem = LifeformGrid::NO_ITEM;
    entry.pLifeform = nullptr;
    m_freeSlots.push_back(nSlot);
    m_turns[nTurn] = NO_SLOT;
    m_bTurnsRemoved = true;
    m_pList->RemoveAfter(pPredecessor);
    m_pKnownHead = m_pList->m_pHead;
}
