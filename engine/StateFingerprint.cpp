/*
 * Folds a run's population and random-source state into one 64-bit value. StateFingerprint walks
 * the list from its head and feeds each field in a fixed order to a small FNV-1a hasher. The
 * hasher's Add overloads reduce every value to a fixed number of bytes before hashing.
 */
#include "StateFingerprint.h"

#include <bit>

#include "CAnimal.h"
#include "CLifeformList.h"
#include "SimRandom.h"

namespace {

// Bytes enter least significant first, so the value does not depend on the
// machine's byte order.
class Fnv1a {
public:
    // A signed value is hashed by its two's-complement bits, so -1 hashes exactly as 0xFFFFFFFF
    // would.
    void Add(std::int32_t value) { AddBytes(static_cast<std::uint32_t>(value), 4); }
    void Add(std::uint32_t value) { AddBytes(value, 4); }
    // Doubles go in by bit pattern, so 0.0 and -0.0 give different hashes, and so do NaNs with
    // different payloads.
    void Add(double value) { AddBytes(std::bit_cast<std::uint64_t>(value), 8); }
    std::uint64_t Hash() const { return m_hash; }

private:
    void AddBytes(std::uint64_t value, int nBytes)
    {
        for (int i = 0; i < nBytes; ++i) {
            // Each byte is xored in and then multiplied, with the product wrapping modulo 2^64.
            m_hash ^= (value >> (8 * i)) & 0xFFu;
            m_hash *= 0x100000001B3ull;
        }
    }

    std::uint64_t m_hash = 0xCBF29CE484222325ull;
};

} // namespace

std::uint64_t StateFingerprint(const CLifeformList& list)
{
    Fnv1a hash;
    hash.Add(list.m_nCount);
    for (const LifeformNode* pNode = list.m_pHead; pNode != nullptr; pNode = pNode->pNext) {
        const CLifeform& lifeform = *pNode->pLifeform;
        hash.Add(lifeform.m_nAge);
        hash.Add(lifeform.m_nEnergy);
        hash.Add(lifeform.m_dSize);
        hash.Add(lifeform.m_nKind);
        hash.Add(lifeform.m_dX);
        hash.Add(lifeform.m_dY);
        // Only lifeforms whose dynamic class is CAnimal or derived from it add these three fields;
        // every other lifeform contributes six.
        if (const auto* pAnimal = dynamic_cast<const CAnimal*>(&lifeform)) {
            hash.Add(pAnimal->m_dHeading);
            hash.Add(pAnimal->m_dSpeed);
            hash.Add(pAnimal->m_nRange);
        }
    }
    // Hashed after the population, so two runs whose lifeforms match but whose draws differ still
    // give different values.
    hash.Add(list.Random().State());
    return hash.Hash();
}
