/*
 * Keeps the population chain and its two counters, m_nCount and m_nFoodCount, in step at every
 * link and unlink. Insert and RemoveAt walk to a position, while PushFront and RemoveAfter work at
 * once from a known node; every unlink deletes both the lifeform and its node.
 */
#include "CLifeformList.h"

#include "CLifeform.h"
#include "WrapArithmetic.h"

namespace {

// A node without a lifeform is no food plant: it is counted among the
// animals, with every other lifeform that is not of KIND_FOOD.
std::int32_t FoodIn(const LifeformNode* pNode)
{
    return pNode->pLifeform != nullptr && pNode->pLifeform->IsKind(KIND_FOOD) ? 1 : 0;
}

} // namespace

void CLifeformList::Insert(LifeformNode* pNode, std::int32_t nPosition)
{
    // The count before this insertion decides whether nPosition lies inside the existing chain.
    const std::int32_t nCountBefore = m_nCount;
    m_nCount = WrapAdd(m_nCount, 1);
    m_nFoodCount = WrapAdd(m_nFoodCount, FoodIn(pNode));
    if (m_pHead == nullptr) {
        m_pHead = pNode;
        return;
    }
    if (nPosition <= 1) {
        pNode->pNext = m_pHead;
        m_pHead = pNode;
        return;
    }
    if (nPosition <= nCountBefore) {
        // Index nPosition - 2 is the node that will precede the new one: nPosition 3 gives index
        // 1, the second node, so the new node becomes third.
        LifeformNode* pPrev = GetNodeAt(nPosition - 2);
        if (pPrev != nullptr) {
            pNode->pNext = pPrev->pNext;
            pPrev->pNext = pNode;
            return;
        }
    }
    // A position past the old count, or a predecessor not found, appends at the tail.
    LifeformNode* pLast = m_pHead;
    while (pLast->pNext != nullptr)
        pLast = pLast->pNext;
    pLast->pNext = pNode;
    pNode->pNext = nullptr;
}

void CLifeformList::RemoveAt(std::int32_t nIndex)
{
    if (nIndex < 0 || nIndex >= m_nCount || m_pHead == nullptr)
        return;
    if (nIndex == 0) {
        RemoveAfter(nullptr);
        return;
    }
    LifeformNode* pPrev = m_pHead;
    // Stops at index nIndex - 1, the node before the one to delete.
    for (std::int32_t i = 1; i < nIndex && pPrev != nullptr; ++i)
        pPrev = pPrev->pNext;
    if (pPrev != nullptr && pPrev->pNext != nullptr)
        RemoveAfter(pPrev);
}

LifeformNode* CLifeformList::GetNodeAt(std::int32_t nIndex) const
{
    if (nIndex < 0)
        return nullptr;
    LifeformNode* pNode = m_pHead;
    for (std::int32_t i = 0; i < nIndex && pNode != nullptr; ++i)
        pNode = pNode->pNext;
    return pNode;
}

void CLifeformList::PushFront(LifeformNode* pNode)
{
    pNode->pNext = m_pHead;
    m_pHead = pNode;
    m_nCount = WrapAdd(m_nCount, 1);
    m_nFoodCount = WrapAdd(m_nFoodCount, FoodIn(pNode));
}

void CLifeformList::RemoveAfter(LifeformNode* pPrev)
{
    LifeformNode* pNode = pPrev != nullptr ? pPrev->pNext : m_pHead;
    if (pNode == nullptr)
        return;
    if (pPrev != nullptr)
        pPrev->pNext = pNode->pNext;
    else
        m_pHead = pNode->pNext;
    // Counted off before the delete, since FoodIn reads the lifeform's kind.
    m_nFoodCount = WrapSub(m_nFoodCount, FoodIn(pNode));
    delete pNode->pLifeform;
    delete pNode;
    m_nCount = WrapSub(m_nCount, 1);
}
