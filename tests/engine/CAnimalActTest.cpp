/*
 * Tests an animal's perception, action and reproduction against fixed expectations, using
 * EngineFixture helpers that place animals and food in one list with shared parameters. Perceive
 * is called first to fill the remembered nearest food and animal, then Act or Reproduce runs, and
 * the tests check energies, heading, list count and how many random draws were taken. Draw counts
 * come from DrawsBetween after seeding the list's generator with SetState; FindStateBeforeDraws
 * finds a state whose next draws fall in given ranges, so a bite's size is known ahead.
 * Parameterised tables probe the boundaries of distance, energy level and sex.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EngineFixture.h"
#include "SimRandom.h"
#include "SimRandomControl.h"

namespace {

// The heading from (100, 100) towards (x, y): the arc tangent, turned by
// 3.1415927 when the target lies to the left.
double HeadingFromCentre(double dX, double dY)
{
    // atan alone covers only -pi/2 to pi/2, so a target with x below 100 is turned to the left
    // half. For (70, 60): atan(-40 / -30) = atan(1.333) is about 0.927, plus 3.1415927 gives about
    // 4.069. At x of exactly 100 the division gives an infinity and atan yields plus or minus
    // pi/2.
    const double a = std::atan((dY - 100) / (dX - 100));
    return dX < 100 ? a + 3.1415927 : a;
}

using CAnimalPerceive = EngineFixture;

// Neither a null pointer nor the animal itself may fill either remembered slot.
TEST_F(CAnimalPerceive, IgnoresNullAndItself)
{
    CAnimal& animal = Animal(100, 100, 500);
    animal.Perceive(nullptr);
    animal.Perceive(&animal);
    EXPECT_EQ(animal.m_pNearestFood, nullptr);
    EXPECT_EQ(animal.m_pNearestAnimal, nullptr);
}

// Each slot is filled even when only one lifeform of its class has been seen, and an animal of the
// same sex still fills the animal slot.
TEST_F(CAnimalPerceive, FoodAndAnimalsOfEitherSexAreRememberedApart)
{
    CAnimal& animal = Animal(100, 100, 500, KIND_SEX_A);
    CFood& food = Food(400, 400, 5); // out of sight: remembered all the same
    CAnimal& sameSex = Animal(400, 100, 50, KIND_SEX_A);
    animal.Perceive(&food);
    animal.Perceive(&sameSex);
    EXPECT_EQ(animal.m_pNearestFood, &food);
    EXPECT_EQ(animal.m_pNearestAnimal, &sameSex);
}

// Distances lie along one axis from (100, 100), so they are the exact distances; bFirstStays says
// whether the first one perceived should remain the nearest.
struct TieCase {
    double dFirstDistance;
    std::int32_t nFirstEnergy;
    double dSecondDistance;
    std::int32_t nSecondEnergy;
    bool bFirstStays;
};

class TieTable : public EngineFixture, public ::testing::WithParamInterface<TieCase> {};

// The one perceived first stays unless the other reads strictly nearer.
TEST_P(TieTable, FirstPerceivedWinsTies)
{
    const TieCase& c = GetParam();
    CAnimal& animal = Animal(100, 100, 500);
    // The first lies along x and the second along y, so the two differ only in distance and
    // energy, not in how the distance is measured.
    CFood& first = Food(100 + c.dFirstDistance, 100, c.nFirstEnergy);
    CFood& second = Food(100, 100 + c.dSecondDistance, c.nSecondEnergy);
    animal.Perceive(&first);
    animal.Perceive(&second);
    EXPECT_EQ(animal.m_pNearestFood, c.bFirstStays ? static_cast<CLifeform*>(&first) : &second);

    // A fresh observer repeats the case with animals on the opposite sides, one of each sex, to
    // check that the animal slot keeps the same rule as the food slot.
    CAnimal& other = Animal(100, 100, 500);
    CAnimal& firstAnimal = Animal(100 - c.dFirstDistance, 100, c.nFirstEnergy, KIND_SEX_B);
    CAnimal& secondAnimal = Animal(100, 100 - c.dSecondDistance, c.nSecondEnergy, KIND_SEX_A);
    other.Perceive(&firstAnimal);
    other.Perceive(&secondAnimal);
    EXPECT_EQ(other.m_pNearestAnimal, c.bFirstStays ? static_cast<CLifeform*>(&firstAnimal) : &secondAnimal);
}

// Equal distances keep the first and a strictly nearer second replaces it. In the last three rows
// energy decides sight: two out of sight both read 10000 and tie, so the first stays, while an
// in-sight second beats an out-of-sight first.
INSTANTIATE_TEST_SUITE_P(Distances, TieTable,
                         ::testing::Values(TieCase{5, 100, 5, 100, true}, TieCase{5, 100, 5.9, 100, true},
                                           TieCase{6, 100, 5, 100, false}, TieCase{5, 100, 6, 100, true},
                                           TieCase{50, 5, 60, 5, true},    // both out of sight: 10000 each
                                           TieCase{50, 5, 60, 100, false}, // only the second in sight
                                           TieCase{50, 50, 60, 5, true}));

// The animal at (100, 100) with energy 100 is hungry below the default level 200.
enum class FoodOutcome { Eats, Steers, Ignores };

struct FoodActCase {
    const char* szName;
    double dFoodX, dFoodY;
    std::int32_t nFoodEnergy;
    std::int32_t nAnimalEnergy;
    FoodOutcome outcome;
};

class FoodActTable : public EngineFixture, public ::testing::WithParamInterface<FoodActCase> {};

TEST_P(FoodActTable, EatsInContactSteersWithinRangeWhenHungry)
{
    const FoodActCase& c = GetParam();
    CAnimal& animal = Animal(100, 100, c.nAnimalEnergy);
    // A heading of 1.0 marks that nothing steered; Eats and Ignores expect it unchanged.
    animal.m_dHeading = 1.0;
    CFood& food = Food(c.dFoodX, c.dFoodY, c.nFoodEnergy);
    // A full bite (draw 32767 takes up to 200) empties the plant; a second draw follows.
    const DrawRange fullBite[] = {{32767, 32767}, {0, 32767}};
    // The first draw is the largest, so the bite takes the whole plant and the animal's gain
    // equals nFoodEnergy.
    const std::uint32_t state = FindStateBeforeDraws(fullBite).value();
    m_list.Random().SetState(state);

    animal.Perceive(&food);
    EXPECT_TRUE(animal.Act());

    // Every outcome expects both remembered pointers cleared after Act.
    EXPECT_EQ(animal.m_pNearestFood, nullptr);
    EXPECT_EQ(animal.m_pNearestAnimal, nullptr);
    switch (c.outcome) {
    case FoodOutcome::Eats:
        // Eating takes exactly two draws from the chosen state and does not turn the animal.
        EXPECT_EQ(animal.m_nEnergy, c.nAnimalEnergy + c.nFoodEnergy);
        EXPECT_LE(food.m_nEnergy, 1);
        EXPECT_EQ(animal.m_dHeading, 1.0);
        EXPECT_EQ(DrawsBetween(state, m_list.Random().State()), 2);
        break;
    case FoodOutcome::Steers:
        EXPECT_EQ(animal.m_nEnergy, c.nAnimalEnergy);
        EXPECT_EQ(food.m_nEnergy, c.nFoodEnergy);
        EXPECT_DOUBLE_EQ(animal.m_dHeading, HeadingFromCentre(c.dFoodX, c.dFoodY));
        // Steering draws nothing: the generator must still be at the seeded state.
        EXPECT_EQ(m_list.Random().State(), state);
        break;
    case FoodOutcome::Ignores:
        EXPECT_EQ(animal.m_nEnergy, c.nAnimalEnergy);
        EXPECT_EQ(food.m_nEnergy, c.nFoodEnergy);
        EXPECT_EQ(animal.m_dHeading, 1.0);
        EXPECT_EQ(m_list.Random().State(), state);
        break;
    }
}

// Contact is closer than 10 units: 109.99 eats while 110 only steers. Food of energy 5 is reached
// at 5 units but not seen at 6, so sight depends on the food's energy. Hunger needs energy
// strictly below the level: 199 acts, 200 ignores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FoodActTable,
    ::testing::Values(FoodActCase{"EnergyFiveAtFive", 105, 100, 5, 100, FoodOutcome::Eats},
                      FoodActCase{"EnergyFiveAtSixIsOutOfSight", 106, 100, 5, 100, FoodOutcome::Ignores},
                      FoodActCase{"ExactlyTenSteers", 110, 100, 50, 100, FoodOutcome::Steers},
                      FoodActCase{"JustUnderTenEats", 109.99, 100, 50, 100, FoodOutcome::Eats},
                      FoodActCase{"SteersWithinRange", 130, 140, 100, 100, FoodOutcome::Steers},
                      FoodActCase{"SteersBackwards", 70, 60, 100, 100, FoodOutcome::Steers},
                      FoodActCase{"EnergyAtLevelNeitherEats", 105, 100, 5, 200, FoodOutcome::Ignores},
                      FoodActCase{"EnergyAtLevelNeitherSteers", 130, 140, 100, 200, FoodOutcome::Ignores},
                      FoodActCase{"EnergyJustBelowLevelEats", 105, 100, 5, 199, FoodOutcome::Eats},
                      FoodActCase{"EnergyJustBelowLevelSteers", 130, 140, 100, 199, FoodOutcome::Steers}),
    [](const ::testing::TestParamInfo<FoodActCase>& testInfo) { return std::string(testInfo.param.szName); });

// The animal at (100, 100); a partner of the other sex unless stated.
enum class PartnerOutcome { Mates, Steers, Ignores };

struct PartnerActCase {
    const char* szName;
    double dPartnerX, dPartnerY;
    std::int32_t nPartnerKind;
    std::int32_t nPartnerEnergy;
    std::int32_t nAnimalEnergy;
    std::int32_t nReproductionLevel;
    PartnerOutcome outcome;
};

class PartnerActTable : public EngineFixture, public ::testing::WithParamInterface<PartnerActCase> {};

TEST_P(PartnerActTable, MatesInContactSteersWithinRangeWhenRich)
{
    const PartnerActCase& c = GetParam();
    // Written into the shared parameters before the animals are made, so both see the level under
    // test.
    m_params.nReproductionLevel = c.nReproductionLevel;
    CAnimal& animal = Animal(100, 100, c.nAnimalEnergy, KIND_SEX_A);
    animal.m_dHeading = 1.0;
    CAnimal& partner = Animal(c.dPartnerX, c.dPartnerY, c.nPartnerEnergy, c.nPartnerKind);
    // A fixed seed gives a known start for counting the draws a birth takes.
    m_list.Random().SetState(31337);

    animal.Perceive(&partner);
    EXPECT_TRUE(animal.Act());

    EXPECT_EQ(animal.m_pNearestFood, nullptr);
    EXPECT_EQ(animal.m_pNearestAnimal, nullptr);
    const bool bBirth = c.outcome == PartnerOutcome::Mates;
    // A birth adds one newborn to the two animals already in the list.
    EXPECT_EQ(m_list.m_nCount, bBirth ? 3 : 2);
    EXPECT_EQ(DrawsBetween(31337, m_list.Random().State()), bBirth ? 4 : 0);
    if (bBirth) {
        // The acting animal keeps the larger half when its energy is odd: 301 keeps 301 - 150 =
        // 151, while a partner with 201 keeps 100.
        EXPECT_EQ(animal.m_nEnergy, c.nAnimalEnergy - c.nAnimalEnergy / 2);
        EXPECT_EQ(partner.m_nEnergy, c.nPartnerEnergy / 2);
    } else {
        EXPECT_EQ(animal.m_nEnergy, c.nAnimalEnergy);
        EXPECT_EQ(partner.m_nEnergy, c.nPartnerEnergy);
    }
    if (c.outcome == PartnerOutcome::Steers)
        EXPECT_DOUBLE_EQ(animal.m_dHeading, HeadingFromCentre(c.dPartnerX, c.dPartnerY));
    else
        EXPECT_EQ(animal.m_dHeading, 1.0);
}

// Mating needs energy strictly above the reproduction level: 201 mates, 200 does not. The last two
// rows clear a level of 50 but leave one side below 100, so no birth and, as mating is chosen, no
// steering.
INSTANTIATE_TEST_SUITE_P(
    Cases, PartnerActTable,
    ::testing::Values(
        PartnerActCase{"ContactMates", 105, 100, KIND_SEX_B, 201, 301, 200, PartnerOutcome::Mates},
        PartnerActCase{"ContactFromAbove", 100, 95, KIND_SEX_B, 500, 500, 200, PartnerOutcome::Mates},
        PartnerActCase{"SameSexNeverMates", 105, 100, KIND_SEX_A, 500, 500, 200, PartnerOutcome::Ignores},
        PartnerActCase{"SameSexNeverSteers", 150, 100, KIND_SEX_A, 500, 500, 200, PartnerOutcome::Ignores},
        PartnerActCase{"ExactlyTenSteers", 110, 100, KIND_SEX_B, 500, 500, 200, PartnerOutcome::Steers},
        PartnerActCase{"SteersWithinRange", 70, 140, KIND_SEX_B, 500, 500, 200, PartnerOutcome::Steers},
        PartnerActCase{"OutOfSight", 160, 100, KIND_SEX_B, 50, 500, 200, PartnerOutcome::Ignores},
        PartnerActCase{"EnergyAtLevelNeitherMates", 105, 100, KIND_SEX_B, 500, 200, 200, PartnerOutcome::Ignores},
        PartnerActCase{"EnergyAtLevelNeitherSteers", 150, 100, KIND_SEX_B, 500, 200, 200, PartnerOutcome::Ignores},
        PartnerActCase{"EnergyJustAboveLevelMates", 105, 100, KIND_SEX_B, 500, 201, 200, PartnerOutcome::Mates},
        // Reproduce finds too little energy and does nothing, and the animal
        // does not steer either: mating ends the action.
        PartnerActCase{"PoorMatingEndsTheAction", 105, 100, KIND_SEX_B, 500, 80, 50, PartnerOutcome::Ignores},
        PartnerActCase{"PoorPartnerEndsTheAction", 105, 100, KIND_SEX_B, 99, 500, 50, PartnerOutcome::Ignores}),
    [](const ::testing::TestParamInfo<PartnerActCase>& testInfo) { return std::string(testInfo.param.szName); });

using CAnimalAct = EngineFixture;

// The table's acting animal is of sex A; here the roles are swapped.
TEST_F(CAnimalAct, SexBAnimalMatesWithSexA)
{
    // 500 halves to 250 on the acting animal; the count of 3 includes the newborn.
    CAnimal& animal = Animal(100, 100, 500, KIND_SEX_B);
    CAnimal& partner = Animal(100, 105, 500, KIND_SEX_A);
    animal.Perceive(&partner);
    animal.Act();
    EXPECT_EQ(m_list.m_nCount, 3);
    EXPECT_EQ(animal.m_nEnergy, 250);
}

// The rival at 5 is nearer than the partner at 6, so it takes the animal slot; a count of 3 is
// just the animals made here, meaning no birth, and neither the partner's energy nor the heading
// changes.
TEST_F(CAnimalAct, NearerSameSexHidesAPartnerJustBehind)
{
    CAnimal& animal = Animal(100, 100, 500, KIND_SEX_A);
    animal.m_dHeading = 1.0;
    CAnimal& rival = Animal(105, 100, 500, KIND_SEX_A);
    CAnimal& partner = Animal(100, 106, 500, KIND_SEX_B);
    animal.Perceive(&rival);
    animal.Perceive(&partner);
    animal.Act();
    EXPECT_EQ(m_list.m_nCount, 3);
    EXPECT_EQ(partner.m_nEnergy, 500);
    EXPECT_EQ(animal.m_dHeading, 1.0);
}

// A hungry level of 1000 and a reproduction level of 0 make both targets apply, so the heading
// towards the food is overwritten by the one towards the partner. The partner shares the animal's
// x, and the expected atan2(30, 0.0001) reflects the partner being shifted by 0.0001 in x.
TEST_F(CAnimalAct, PartnerHeadingReplacesFoodHeading)
{
    m_params.nHungryLevel = 1000;
    m_params.nReproductionLevel = 0;
    CAnimal& animal = Animal(100, 100, 500, KIND_SEX_A);
    CFood& food = Food(150, 100, 100);
    CAnimal& partner = Animal(100, 130, 500, KIND_SEX_B);
    animal.Perceive(&food);
    animal.Perceive(&partner);
    animal.Act();
    EXPECT_DOUBLE_EQ(animal.m_dHeading, std::atan2(30.0, 0.0001));
    EXPECT_EQ(partner.m_dX, 100.0001) << "equal x values move the target";
}

// The food at 3 units is eaten first with a full bite, 150 + 5 = 155; then the partner at 4 is
// mated, the animal keeping 155 - 77 = 78 and the partner 150. Four counts three made plus a
// newborn.
TEST_F(CAnimalAct, EatsThenMatesInOneAction)
{
    m_params.nReproductionLevel = 100;
    CAnimal& animal = Animal(100, 100, 150, KIND_SEX_A);
    CFood& food = Food(103, 100, 5);
    CAnimal& partner = Animal(100, 104, 300, KIND_SEX_B);
    const DrawRange fullBite[] = {{32767, 32767}};
    m_list.Random().SetState(FindStateBeforeDraws(fullBite).value());
    animal.Perceive(&food);
    animal.Perceive(&partner);
    animal.Act();
    EXPECT_EQ(animal.m_nEnergy, 155 - 155 / 2);
    EXPECT_EQ(partner.m_nEnergy, 150);
    EXPECT_EQ(m_list.m_nCount, 4);
}

struct LevelReadCase {
    const char* szName;
    double dDistance;
    std::int32_t nTargetKind;
    std::int32_t nAnimalEnergy;
    // The number of random draws the action should take with noise on.
    int nDraws;
};

class LevelReadTable : public EngineFixture, public ::testing::WithParamInterface<LevelReadCase> {};

// With noise every reading of a level draws. A test that fails in contact
// is read again for steering; nothing out of sight reads a level at all.
TEST_P(LevelReadTable, LevelsAreReadOnlyWhenTheDistanceAllows)
{
    const LevelReadCase& c = GetParam();
    m_params.bRandomize = 1;
    CAnimal& animal = Animal(100, 100, c.nAnimalEnergy, KIND_SEX_A);
    CLifeform* pTarget = c.nTargetKind == KIND_FOOD ? static_cast<CLifeform*>(&Food(100 + c.dDistance, 100, 100))
                                                    : &Animal(100 + c.dDistance, 100, 100, c.nTargetKind);
    // Seeded after the lifeforms are made, so draws taken while creating them are not counted.
    m_list.Random().SetState(2024);
    animal.Perceive(pTarget);
    animal.Act();
    EXPECT_EQ(DrawsBetween(2024, m_list.Random().State()), c.nDraws);
}

// The animal's energy fails every test: 100000 is never below the hungry
// level 200 +- 200, and 0 never above the reproduction level.
INSTANTIATE_TEST_SUITE_P(Cases, LevelReadTable,
                         ::testing::Values(LevelReadCase{"FoodInContact", 5, KIND_FOOD, 100000, 2},
                                           LevelReadCase{"FoodInRange", 50, KIND_FOOD, 100000, 1},
                                           LevelReadCase{"FoodOutOfSight", 150, KIND_FOOD, 100000, 0},
                                           LevelReadCase{"PartnerInContact", 5, KIND_SEX_B, 0, 2},
                                           LevelReadCase{"PartnerInRange", 50, KIND_SEX_B, 0, 1},
                                           LevelReadCase{"PartnerOutOfSight", 150, KIND_SEX_B, 0, 0},
                                           LevelReadCase{"SameSexInContact", 5, KIND_SEX_A, 0, 0}),
                         [](const ::testing::TestParamInfo<LevelReadCase>& testInfo) {
                             return std::string(testInfo.param.szName);
                         });

using CAnimalReproduce = EngineFixture;

TEST_F(CAnimalReproduce, SplitsEnergiesAndPlacesTheNewbornNearThisAnimal)
{
    CAnimal& animal = Animal(100, 100, 301, KIND_SEX_A);
    CAnimal& partner = Animal(400, 300, 201, KIND_SEX_B);
    m_list.Random().SetState(4711);
    animal.Reproduce(&partner);
    EXPECT_EQ(animal.m_nEnergy, 151);
    EXPECT_EQ(partner.m_nEnergy, 100);
    ASSERT_EQ(m_list.m_nCount, 3);
    const auto* pNewborn = dynamic_cast<const CAnimal*>(m_list.m_pHead->pLifeform);
    ASSERT_NE(pNewborn, nullptr);
    EXPECT_NE(pNewborn, &animal);
    EXPECT_NE(pNewborn, &partner);
    EXPECT_EQ(pNewborn->m_nEnergy, 75);
    EXPECT_EQ(pNewborn->m_nAge, 0);
    EXPECT_EQ(pNewborn->m_pParams, &m_params);
    EXPECT_EQ(pNewborn->m_pList, &m_list);
    // Within 50 on each axis of this animal; the partner at (400, 300) lies far outside that
    // square, so a newborn placed near the partner would fail.
    EXPECT_LE(std::abs(pNewborn->m_dX - 100), 50.0);
    EXPECT_LE(std::abs(pNewborn->m_dY - 100), 50.0);
    // Four draws for a birth, matching what PartnerActTable expects when mating succeeds.
    EXPECT_EQ(DrawsBetween(4711, m_list.Random().State()), 4);
}

struct ReproduceCase {
    std::int32_t nEnergy;
    std::int32_t nPartnerEnergy;
    bool bBirth;
};

class ReproduceTable : public EngineFixture, public ::testing::WithParamInterface<ReproduceCase> {};

TEST_P(ReproduceTable, NeedsOneHundredOnBothSides)
{
    const ReproduceCase& c = GetParam();
    CAnimal& animal = Animal(100, 100, c.nEnergy, KIND_SEX_A);
    CAnimal& partner = Animal(105, 100, c.nPartnerEnergy, KIND_SEX_B);
    animal.Reproduce(&partner);
    // Both sides need at least 100: 100 with 100 gives a birth, 99 on either side does not.
    EXPECT_EQ(m_list.m_nCount, c.bBirth ? 3 : 2);
    EXPECT_EQ(animal.m_nEnergy, c.bBirth ? c.nEnergy - c.nEnergy / 2 : c.nEnergy);
    EXPECT_EQ(partner.m_nEnergy, c.bBirth ? c.nPartnerEnergy / 2 : c.nPartnerEnergy);
}

// The INT32_MAX row expects the animal to keep 2147483647 - 1073741823 = 1073741824 and the
// partner 1073741823.
INSTANTIATE_TEST_SUITE_P(Energies, ReproduceTable,
                         ::testing::Values(ReproduceCase{100, 100, true}, ReproduceCase{99, 500, false},
                                           ReproduceCase{500, 99, false}, ReproduceCase{101, 101, true},
                                           ReproduceCase{INT32_MAX, INT32_MAX, true}));

} // namespace
