/*
 * Checks that StateFingerprint reduces a population list and its random source to one 64-bit value
 * that repeats for equal states and moves for any single change. TwoLifeforms builds the same
 * two-lifeform state each time it is constructed. Two fixtures can therefore be compared with each
 * other, or one can be altered and compared with its own earlier fingerprint. The parameterised
 * suite applies one change per case: fields set by hand, fields left at their defaults, the list
 * order, the list length and the random state.
 */
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "CAnimal.h"
#include "CFood.h"
#include "OwnedList.h"
#include "SimRandom.h"
#include "StateFingerprint.h"

namespace {

// A food plant behind an animal, every field set by hand, and the random
// source at a known state.
class TwoLifeforms {
public:
    TwoLifeforms()
    {
        // The food is made before the animal, and OrderOfTheTwo relies on the list holding exactly
        // these two nodes.
        food = list.Make<CFood>(&list);
        food->m_dX = 10.5;
        food->m_dY = 20.25;
        food->m_nEnergy = 40;
        food->m_nAge = 3;
        food->m_dSize = 1.0;
        animal = list.Make<CAnimal>(&list);
        animal->m_nKind = KIND_SEX_A;
        animal->m_dX = 100.0;
        animal->m_dY = 200.0;
        animal->m_nEnergy = 500;
        animal->m_nAge = 7;
        animal->m_dSize = 1.5;
        animal->m_dHeading = 0.75;
        animal->m_dSpeed = 2.0;
        // The random state is set after both Make calls, so whatever Make does to the random
        // source, every fixture ends at state 12345.
        list.Random().SetState(12345);
    }

    OwnedList list;
    CFood* food = nullptr;
    CAnimal* animal = nullptr;
};

TEST(StateFingerprint, TheSameStateGivesTheSameFingerprint)
{
    const TwoLifeforms first;
    const std::uint64_t hash = StateFingerprint(first.list);
    const TwoLifeforms second;
    EXPECT_EQ(StateFingerprint(second.list), hash);
    EXPECT_EQ(StateFingerprint(second.list), hash) << "reading it changes nothing";
}

TEST(StateFingerprint, AnEmptyPopulationStillDependsOnTheRandomState)
{
    // With no lifeforms, the random state is the only thing left to hash, so states 1 and 2 must
    // still give different values.
    OwnedList empty;
    empty.Random().SetState(1);
    const std::uint64_t atOne = StateFingerprint(empty);
    empty.Random().SetState(2);
    EXPECT_NE(StateFingerprint(empty), atOne);
}

TEST(StateFingerprint, DoublesCountByTheirBitsSoMinusZeroIsNotZero)
{
    TwoLifeforms state;
    // 0.0 and -0.0 compare equal as doubles but differ in the sign bit, so a fingerprint that
    // hashed values rather than bit patterns would miss this change.
    state.food->m_dY = 0.0;
    const std::uint64_t positive = StateFingerprint(state.list);
    state.food->m_dY = -0.0;
    EXPECT_NE(StateFingerprint(state.list), positive);
}

// Each change of one field, of the order or of the random state.
struct ChangeCase {
    std::string name;
    std::function<void(TwoLifeforms&)> change;
};

// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class StateFingerprintChange : public testing::TestWithParam<ChangeCase> {};

TEST_P(StateFingerprintChange, ChangesTheFingerprint)
{
    TwoLifeforms state;
    const std::uint64_t before = StateFingerprint(state.list);
    GetParam().change(state);
    EXPECT_NE(StateFingerprint(state.list), before);
}

// AnimalXByOneUlp uses std::nextafter to reach the nearest double above 100.0, the smallest
// possible change. AnimalRange and FoodKind change fields the fixture does not set. The last
// lambda names each instance after its case, so names must stay unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    OneField, StateFingerprintChange,
    testing::Values(ChangeCase{"AnimalKind", [](TwoLifeforms& s) { s.animal->m_nKind = KIND_SEX_B; }},
                    ChangeCase{"AnimalXByOneUlp",
                               [](TwoLifeforms& s) { s.animal->m_dX = std::nextafter(100.0, 200.0); }},
                    ChangeCase{"AnimalY", [](TwoLifeforms& s) { s.animal->m_dY = 201.0; }},
                    ChangeCase{"AnimalEnergy", [](TwoLifeforms& s) { s.animal->m_nEnergy = 499; }},
                    ChangeCase{"AnimalAge", [](TwoLifeforms& s) { s.animal->m_nAge = 8; }},
                    ChangeCase{"AnimalSize", [](TwoLifeforms& s) { s.animal->m_dSize = 1.25; }},
                    ChangeCase{"AnimalHeading", [](TwoLifeforms& s) { s.animal->m_dHeading = 0.5; }},
                    ChangeCase{"AnimalSpeed", [](TwoLifeforms& s) { s.animal->m_dSpeed = 2.5; }},
                    ChangeCase{"AnimalRange", [](TwoLifeforms& s) { s.animal->m_nRange = 999; }},
                    ChangeCase{"FoodKind", [](TwoLifeforms& s) { s.food->m_nKind = KIND_SEX_A; }},
                    ChangeCase{"FoodX", [](TwoLifeforms& s) { s.food->m_dX = 11.5; }},
                    ChangeCase{"FoodEnergy", [](TwoLifeforms& s) { s.food->m_nEnergy = -40; }},
                    ChangeCase{"FoodAge", [](TwoLifeforms& s) { s.food->m_nAge = 4; }},
                    ChangeCase{"FoodSize", [](TwoLifeforms& s) { s.food->m_dSize = 2.0; }},
                    ChangeCase{"RandomStateOneDraw", [](TwoLifeforms& s) { s.list.Random().Next(); }},
                    ChangeCase{"OrderOfTheTwo",
                               [](TwoLifeforms& s) {
                                   // Relink the food at the head: the same lifeforms in the other order.
                                   LifeformNode* pFirst = s.list.m_pHead;
                                   // Swaps the first two nodes in place: the second becomes the
                                   // head, and the old head becomes the tail with a null next.
                                   LifeformNode* pSecond = pFirst->pNext;
                                   pFirst->pNext = nullptr;
                                   pSecond->pNext = pFirst;
                                   s.list.m_pHead = pSecond;
                               }},
                    ChangeCase{"OneMoreLifeform",
                               [](TwoLifeforms& s) {
                                   // The random state is saved and restored around Make so that
                                   // only the extra lifeform can move the fingerprint, not any
                                   // draw Make may take.
                                   const std::uint32_t state = s.list.Random().State();
                                   s.list.Make<CFood>(&s.list);
                                   s.list.Random().SetState(state);
                               }}),
    [](const testing::TestParamInfo<ChangeCase>& tested) { return tested.param.name; });

} // namespace
