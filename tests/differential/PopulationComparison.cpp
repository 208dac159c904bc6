/*
 * Compares two populations lifeform by lifeform and returns a message naming the first mismatch,
 * or an empty string when they agree. FirstDifference checks the counts, then walks both node
 * chains in step, handing each pair to CompareLifeforms. CompareLifeforms feeds the fields through
 * a Differences collector that keeps only the first field that differs, and reaches the animal
 * fields only when the shared fields agree and both sides are animals. Once the collector holds
 * text, every later comparison is skipped, so the message names the earliest field in call order.
 */
#include "PopulationComparison.h"

#include <bit>
#include <cstdint>
#include <sstream>
#include <typeinfo>

#include "CAnimal.h"
#include "CLifeformList.h"

namespace {

// Collects the first differing field of one lifeform.
class Differences {
public:
    // nIndex is the lifeform's position in list order and appears only in the message.
    explicit Differences(int nIndex) : m_nIndex(nIndex) {}

    template <class T>
    void Compare(const char* pszField, const T& expected, const T& actual)
    {
        // Once m_text is set, later fields are not compared, so the report names the field
        // compared first. Using only == means T needs nothing beyond operator== and a stream
        // operator for Report.
        if (m_text.empty() && !(expected == actual))
            Report(pszField, expected, actual);
    }

    // -0.0 against 0.0 or one NaN against another counts as a difference too.
    void CompareBits(const char* pszField, double expected, double actual)
    {
        // Two NaNs with identical bits count as equal here, though == would call them unequal and
        // report a difference that is not one.
        if (m_text.empty() && std::bit_cast<std::uint64_t>(expected) != std::bit_cast<std::uint64_t>(actual))
            Report(pszField, expected, actual);
    }

    const std::string& Text() const { return m_text; }

private:
    template <class T>
    void Report(const char* pszField, const T& expected, const T& actual)
    {
        std::ostringstream out;
        // Seventeen significant digits are enough to print two doubles differently even when they
        // differ only in the last bit.
        out.precision(17);
        out << "lifeform " << m_nIndex << ": " << pszField << " is " << actual << ", expected " << expected;
        m_text = out.str();
    }

    int m_nIndex;
    std::string m_text;
};

// The remembered pointers are compared only by whether they are set, since the two populations
// hold distinct objects whose addresses can never match.
void CompareAnimals(Differences& differences, const CAnimal& expected, const CAnimal& actual)
{
    differences.CompareBits("m_dHeading", expected.m_dHeading, actual.m_dHeading);
    differences.Compare("m_nRange", expected.m_nRange, actual.m_nRange);
    differences.CompareBits("m_dSpeed", expected.m_dSpeed, actual.m_dSpeed);
    differences.Compare("m_pNearestFood set", expected.m_pNearestFood != nullptr, actual.m_pNearestFood != nullptr);
    differences.Compare("m_pNearestAnimal set", expected.m_pNearestAnimal != nullptr,
                        actual.m_pNearestAnimal != nullptr);
    differences.Compare("m_pTarget set", expected.m_pTarget != nullptr, actual.m_pTarget != nullptr);
}

std::string CompareLifeforms(int nIndex, const CLifeform& expected, const PopulationView& expectedView,
                             const CLifeform& actual, const PopulationView& actualView)
{
    Differences differences(nIndex);
    // A plant matched against an animal stops here: the class text is set, so no later field is
    // compared.
    differences.Compare("class", std::string(typeid(expected).name()), std::string(typeid(actual).name()));
    differences.Compare("m_nAge", expected.m_nAge, actual.m_nAge);
    differences.Compare("m_nEnergy", expected.m_nEnergy, actual.m_nEnergy);
    differences.CompareBits("m_dSize", expected.m_dSize, actual.m_dSize);
    differences.Compare("m_nKind", expected.m_nKind, actual.m_nKind);
    differences.CompareBits("m_dX", expected.m_dX, actual.m_dX);
    differences.CompareBits("m_dY", expected.m_dY, actual.m_dY);
    // Each side is checked against its own view, so a lifeform pointing at the other population's
    // list shows as a difference even when both lists look alike.
    differences.Compare("m_pList is its own list", expected.m_pList == expectedView.pList,
                        actual.m_pList == actualView.pList);
    differences.Compare("m_pParams is its own record", expected.m_pParams == expectedView.pParams,
                        actual.m_pParams == actualView.pParams);
    const auto* pExpectedAnimal = dynamic_cast<const CAnimal*>(&expected);
    const auto* pActualAnimal = dynamic_cast<const CAnimal*>(&actual);
    // A class mismatch has already set the text, so both casts succeeding and the text being empty
    // are needed before the animal fields mean anything.
    if (differences.Text().empty() && pExpectedAnimal != nullptr && pActualAnimal != nullptr)
        CompareAnimals(differences, *pExpectedAnimal, *pActualAnimal);
    return differences.Text();
}

} // namespace

std::string FirstDifference(const PopulationView& expected, const PopulationView& actual)
{
    // A count mismatch is reported before any field, even if the chains would differ earlier.
    if (expected.pList->m_nCount != actual.pList->m_nCount)
        return "m_nCount is " + std::to_string(actual.pList->m_nCount) + ", expected " +
               std::to_string(expected.pList->m_nCount);
    const LifeformNode* pExpected = expected.pList->m_pHead;
    const LifeformNode* pActual = actual.pList->m_pHead;
    // The loop runs until both chains end, so a chain whose length disagrees with its m_nCount is
    // still caught.
    for (int nIndex = 0; pExpected != nullptr || pActual != nullptr; ++nIndex) {
        if (pExpected == nullptr || pActual == nullptr)
            return "the chains end at different lengths, at lifeform " + std::to_string(nIndex);
        const std::string text = CompareLifeforms(nIndex, *pExpected->pLifeform, expected, *pActual->pLifeform, actual);
        if (!text.empty())
            return text;
        pExpected = pExpected->pNext;
        pActual = pActual->pNext;
    }
    // Empty means every lifeform agreed on every compared field.
    return {};
}
