/*
 * Compares the reference and fast populations and aborts through FuzzCheck at the first mismatch.
 * CheckListsAgree first builds a ListPositions map for each list, which also rejects a chain that
 * meets a lifeform twice. It then walks both chains in step, comparing the shared lifeform fields
 * and, where both are animals, the animal fields. Remembered pointers cannot be compared by
 * address across two lists, so each becomes its index in its own list and the indices are
 * compared.
 */
#include "ListAgreement.h"

#include <bit>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>

#include "CAnimal.h"
#include "CLifeform.h"
#include "CLifeformList.h"
#include "FuzzCheck.h"

namespace {

// Both markers are negative, so they never collide with a real index, which starts at 0.
constexpr std::int32_t POSITION_NONE = -1;
// Marks a pointer to a lifeform not in the list. It is only looked up as a key and is never
// dereferenced.
constexpr std::int32_t POSITION_OUTSIDE = -2;

class ListPositions {
public:
    explicit ListPositions(const CLifeformList& list)
    {
        std::int32_t nIndex = 0;
        for (const LifeformNode* p = list.m_pHead; p != nullptr; p = p->pNext) {
            // A lifeform met twice means a shared or cyclic chain, which would never end.
            FuzzCheck(m_positions.emplace(p->pLifeform, nIndex++).second, "no lifeform appears twice in a chain");
        }
        // The number of nodes actually walked, which the caller checks against the list's stored
        // count.
        m_nLength = nIndex;
    }

    // The position of a remembered lifeform: its index, POSITION_NONE for
    // null, POSITION_OUTSIDE for one no longer in the list.
    std::int32_t Of(const CLifeform* pLifeform) const
    {
        if (pLifeform == nullptr)
            return POSITION_NONE;
        const auto it = m_positions.find(pLifeform);
        return it == m_positions.end() ? POSITION_OUTSIDE : it->second;
    }

    std::int32_t Length() const { return m_nLength; }

private:
    std::unordered_map<const CLifeform*, std::int32_t> m_positions;
    std::int32_t m_nLength = 0;
};

// Compares bit patterns rather than using ==, so a NaN matches an identical NaN, and 0.0 does not
// match -0.0.
bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

void CheckAnimalsAgree(const CAnimal& reference, const ListPositions& referencePositions, const CAnimal& fast,
                       const ListPositions& fastPositions)
{
    FuzzCheck(SameBits(reference.m_dHeading, fast.m_dHeading), "animal heading");
    FuzzCheck(reference.m_nRange == fast.m_nRange, "animal range");
    FuzzCheck(SameBits(reference.m_dSpeed, fast.m_dSpeed), "animal speed");
    // If the reference animal points at its list's 3rd lifeform, the fast animal must point at its
    // own 3rd. Both may also be null, or both may be outside their lists.
    FuzzCheck(referencePositions.Of(reference.m_pNearestFood) == fastPositions.Of(fast.m_pNearestFood),
              "animal's nearest food");
    FuzzCheck(referencePositions.Of(reference.m_pNearestAnimal) == fastPositions.Of(fast.m_pNearestAnimal),
              "animal's nearest animal");
    FuzzCheck(referencePositions.Of(reference.m_pTarget) == fastPositions.Of(fast.m_pTarget), "animal's target");
}

void CheckLifeformsAgree(const CLifeform& reference, const CLifeform& fast)
{
    // Compares dynamic classes, so equal fields on lifeforms of different classes still abort.
    FuzzCheck(typeid(reference) == typeid(fast), "class of the lifeform");
    FuzzCheck(reference.m_nAge == fast.m_nAge, "age");
    FuzzCheck(reference.m_nEnergy == fast.m_nEnergy, "energy");
    FuzzCheck(SameBits(reference.m_dSize, fast.m_dSize), "size");
    FuzzCheck(reference.m_nKind == fast.m_nKind, "kind");
    FuzzCheck(SameBits(reference.m_dX, fast.m_dX), "x");
    FuzzCheck(SameBits(reference.m_dY, fast.m_dY), "y");
}

} // namespace

void CheckListsAgree(const CLifeformList& reference, const SimParameters* pReferenceParams, const CLifeformList& fast,
                     const SimParameters* pFastParams)
{
    const ListPositions referencePositions(reference);
    const ListPositions fastPositions(fast);
    // These two checks come before the walk below. A count that disagrees with its own chain is
    // reported as such and not as a mismatch between the two sides.
    FuzzCheck(reference.m_nCount == referencePositions.Length(), "reference count matches its chain");
    FuzzCheck(fast.m_nCount == fastPositions.Length(), "fast count matches its chain");
    FuzzCheck(reference.m_nCount == fast.m_nCount, "population count");

    const LifeformNode* pRef = reference.m_pHead;
    const LifeformNode* pFast = fast.m_pHead;
    // Stops at the end of the shorter chain; the check after the loop catches unequal lengths.
    for (; pRef != nullptr && pFast != nullptr; pRef = pRef->pNext, pFast = pFast->pNext) {
        const CLifeform& ref = *pRef->pLifeform;
        const CLifeform& fst = *pFast->pLifeform;
        FuzzCheck(ref.m_pList == &reference && fst.m_pList == &fast, "each lifeform points at its own list");
        FuzzCheck(ref.m_pParams == pReferenceParams && fst.m_pParams == pFastParams,
                  "each lifeform reads its own record");
        CheckLifeformsAgree(ref, fst);
        const auto* pRefAnimal = dynamic_cast<const CAnimal*>(&ref);
        const auto* pFastAnimal = dynamic_cast<const CAnimal*>(&fst);
        // CheckLifeformsAgree has already aborted on differing classes, so here either both are
        // animals or neither is.
        if (pRefAnimal != nullptr && pFastAnimal != nullptr)
            CheckAnimalsAgree(*pRefAnimal, referencePositions, *pFastAnimal, fastPositions);
    }
    FuzzCheck(pRef == nullptr && pFast == nullptr, "chain length");
}
