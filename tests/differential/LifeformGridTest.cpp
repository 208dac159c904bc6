// The grid's answer against an animal's own perception: for an observer
// anywhere in the field, FindNearest must name the lifeform that Perceive,
// called on every lifeform in rank order, keeps as the nearest, or nothing
// when that one reads DISTANCE_FAR. The table covers crowded and sparse
// grids, exact ties on whole-number points, positions far beyond the grid's
// box or not finite, and energies from INT32_MIN to INT32_MAX; each grid is
// also asked once eaten nearly bare.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "CAnimal.h"
#include "CFood.h"
#include "LifeformGrid.h"
#include "OwnedList.h"

namespace {

enum class Positions {
    Field,           // anywhere in the field, fractional
    WholeNumbers,    // on a lattice of whole numbers, so many distances tie exactly
    WholeField,      // whole numbers all over the field, as plants stand, one in twenty nudged as DirectionFrom does
    FarAndNonFinite, // some far outside the grid's box, some infinite or NaN
};

enum class Energies {
    Fresh,   // 5, as new food plants have
    Spread,  // -10 to 300
    Extreme, // INT32_MIN, 0, 1 and INT32_MAX among ordinary ones
};

struct GridCase {
    const char* pszName;
    int nCount;
    Positions positions;
    Energies energies;
};

void PrintTo(const GridCase& gridCase, std::ostream* pOut) { *pOut << gridCase.pszName; }

// Tags apart from ranks, so that an answer that names the wrong one shows.
std::int32_t TagOfRank(std::int32_t nRank) { return 3 * nRank + 1000; }

LifeformGrid::Member MemberOf(CLifeform& lifeform, std::int32_t nRank)
{
    return {&lifeform, lifeform.m_dX, lifeform.m_dY, lifeform.m_nEnergy, nRank, TagOfRank(nRank)};
}

class GridFixture : public testing::TestWithParam<GridCase> {
protected:
    void SetUp() override
    {
        const GridCase& gridCase = GetParam();
        for (int i = 0; i < gridCase.nCount; ++i) {
            m_food.emplace_back(new (m_scratch.Memory()) CFood(&m_scratch));
            Place(*m_food.back(), gridCase.positions);
            m_food.back()->m_nEnergy = DrawEnergy(gridCase.energies);
        }
        // Ranks in a shuffled order, so that neither storage order nor cell
        // order stands in for list order.
        m_ranks.resize(m_food.size());
        for (std::size_t i = 0; i < m_ranks.size(); ++i)
            m_ranks[i] = static_cast<std::int32_t>(i);
        std::shuffle(m_ranks.begin(), m_ranks.end(), m_random);
        m_alive.assign(m_food.size(), true);
        std::vector<LifeformGrid::Member> members;
        for (std::size_t i = 0; i < m_food.size(); ++i) {
            members.push_back(MemberOf(*m_food[i], m_ranks[i]));
        }
        m_grid.Build(members, m_items);
    }

    void Place(CLifeform& lifeform, Positions positions)
    {
        switch (positions) {
        case Positions::Field:
            lifeform.m_dX = Uniform(0.0, 640.0);
            lifeform.m_dY = Uniform(0.0, 480.0);
            break;
        case Positions::WholeNumbers:
            lifeform.m_dX = 300.0 + Whole(0, 40);
            lifeform.m_dY = 200.0 + Whole(0, 40);
            break;
        case Positions::WholeField:
            lifeform.m_dX = static_cast<double>(Whole(0, 640)) + (Whole(0, 19) == 0 ? 0.0001 : 0.0);
            lifeform.m_dY = static_cast<double>(Whole(0, 480));
            break;
        case Positions::FarAndNonFinite: {
            static constexpr double far[] = {-1e7, -5000.0, -300.0,   -0.5,      640.5, 900.0,
                                             1e4,  1e12,    INFINITY, -INFINITY, NAN};
            const auto nPick = Whole(0, 2 * std::size(far));
            lifeform.m_dX = nPick < std::size(far) ? far[nPick] : Uniform(0.0, 640.0);
            lifeform.m_dY = Whole(0, 3) == 0 ? far[Whole(0, std::size(far) - 1)] : Uniform(0.0, 480.0);
            break;
        }
        }
    }

    std::int32_t DrawEnergy(Energies energies)
    {
        switch (energies) {
        case Energies::Fresh:
            return 5;
        case Energies::Spread:
            return static_cast<std::int32_t>(Whole(0, 310)) - 10;
        case Energies::Extreme: {
            static constexpr std::int32_t extreme[] = {std::numeric_limits<std::int32_t>::min(), 0, 1,
                                                       std::numeric_limits<std::int32_t>::max()};
            return Whole(0, 1) == 0 ? extreme[Whole(0, 3)] : static_cast<std::int32_t>(Whole(0, 200));
        }
        }
        return 0;
    }

    double Uniform(double dLow, double dHigh) { return std::uniform_real_distribution<double>(dLow, dHigh)(m_random); }
    std::size_t Whole(std::size_t nLow, std::size_t nHigh)
    {
        return std::uniform_int_distribution<std::size_t>(nLow, nHigh)(m_random);
    }

    // The live lifeforms in rank order, as the list would hold them.
    std::vector<const CFood*> InListOrder() const
    {
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < m_food.size(); ++i)
            if (m_alive[i])
                order.push_back(i);
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return m_ranks[a] < m_ranks[b]; });
        std::vector<const CFood*> list;
        for (std::size_t i : order)
            list.push_back(m_food[i].get());
        return list;
    }

    // What the observer's own perception keeps, walking the list; null when
    // it reads DISTANCE_FAR.
    static const CLifeform* Perceived(CAnimal& observer, const std::vector<const CFood*>& list)
    {
        observer.m_pNearestFood = nullptr;
        for (const CFood* pFood : list)
            observer.Perceive(const_cast<CFood*>(pFood));
        const CLifeform* pNearest = observer.m_pNearestFood;
        observer.m_pNearestFood = nullptr;
        if (pNearest == nullptr || pNearest->DistanceTo(observer.m_dX, observer.m_dY) == DISTANCE_FAR)
            return nullptr;
        return pNearest;
    }

    // Observers all over the field, on whole numbers and at its corners;
    // fewer for a large grid, each of them asking every lifeform.
    void ExpectAgreementFromObservers(int nObservers)
    {
        nObservers = std::min(nObservers, static_cast<int>(40'000'000 / (m_food.size() + 1)));
        CAnimal observer(&m_scratch);
        const std::vector<const CFood*> list = InListOrder();
        for (int i = 0; i < nObservers; ++i) {
            if (i % 3 == 0) {
                observer.m_dX = 300.0 + Whole(0, 40);
                observer.m_dY = 200.0 + Whole(0, 40);
            } else if (i % 3 == 1) {
                observer.m_dX = Uniform(0.0, 640.0);
                observer.m_dY = Uniform(0.0, 480.0);
            } else {
                observer.m_dX = Whole(0, 1) * 639.0;
                observer.m_dY = Whole(0, 1) * 479.0;
            }
            ASSERT_TRUE(m_grid.Covers(observer.m_dX, observer.m_dY));
            const LifeformGrid::Found found = m_grid.FindNearest(observer.m_dX, observer.m_dY, LifeformGrid::NO_RANK);
            const CLifeform* pExpected = Perceived(observer, list);
            ASSERT_EQ(found.pLifeform, pExpected) << "observer at (" << observer.m_dX << ", " << observer.m_dY << ")";
            if (pExpected != nullptr) {
                ASSERT_EQ(found.nRank, RankOf(pExpected)) << "the rank belongs to another lifeform";
                ASSERT_EQ(found.nTag, TagOfRank(found.nRank)) << "the tag belongs to another lifeform";
            }
        }
    }

    std::mt19937 m_random{12345};
    // Where the plants are made: they belong to no run's list, but their
    // constructors draw, and they live in a run's memory.
    OwnedList m_scratch;
    std::vector<std::unique_ptr<CFood>> m_food;
    std::vector<std::int32_t> m_ranks;
    std::vector<bool> m_alive;
    std::int32_t RankOf(const CLifeform* pLifeform) const
    {
        for (std::size_t i = 0; i < m_food.size(); ++i)
            if (m_food[i].get() == pLifeform)
                return m_ranks[i];
        return LifeformGrid::NO_RANK;
    }

    std::vector<std::int32_t> m_items;
    LifeformGrid m_grid;
};

TEST_P(GridFixture, FindsWhatPerceptionKeeps) { ExpectAgreementFromObservers(400); }

TEST_P(GridFixture, FollowsMovesEnergyChangesRemovalsAndBirths)
{
    const GridCase& gridCase = GetParam();
    std::int32_t nNextRank = -1;
    for (std::size_t i = 0; i < m_food.size(); ++i) {
        auto nItem = m_items[i];
        switch (Whole(0, 5)) {
        case 0: // moved a little, perhaps into the next cell
            m_food[i]->m_dX += Uniform(-3.0, 3.0);
            m_grid.Update(nItem, MemberOf(*m_food[i], m_ranks[i]));
            break;
        case 1: // moved anywhere
            Place(*m_food[i], gridCase.positions);
            m_grid.Update(nItem, MemberOf(*m_food[i], m_ranks[i]));
            break;
        case 2: // eaten or grown
            m_food[i]->m_nEnergy = DrawEnergy(gridCase.energies);
            m_grid.Update(nItem, MemberOf(*m_food[i], m_ranks[i]));
            break;
        case 3:
            m_grid.Remove(nItem);
            m_alive[i] = false;
            break;
        default:
            break;
        }
    }
    // Newborns go to the head of the list: ranks below every earlier one.
    for (int i = 0; i < gridCase.nCount / 4 + 1; ++i) {
        m_food.emplace_back(new (m_scratch.Memory()) CFood(&m_scratch));
        Place(*m_food.back(), gridCase.positions);
        m_food.back()->m_nEnergy = DrawEnergy(gridCase.energies);
        m_ranks.push_back(nNextRank--);
        m_alive.push_back(true);
        m_items.push_back(m_grid.Insert(MemberOf(*m_food.back(), m_ranks.back())));
    }
    ExpectAgreementFromObservers(400);
}

// A field eaten nearly bare: the grid keeps the cells chosen for all of
// them, while most are gone and the rest have less energy, so that they are
// seen from nearer than before. A search must find the few left across the
// empty and dim field, and no square of cells may be passed over for the
// energy that one of them had before.
TEST_P(GridFixture, FindsTheFewLeftOnceEatenNearlyBare)
{
    for (std::size_t i = 0; i < m_food.size(); ++i) {
        const std::int32_t nItem = m_items[i];
        if (Whole(0, 99) != 0) {
            m_grid.Remove(nItem);
            m_alive[i] = false;
            continue;
        }
        // Eaten down, or grown again; and before, perhaps, brighter still,
        // held for a while by the grid.
        const std::int32_t nBefore = std::max(m_food[i]->m_nEnergy, DrawEnergy(GetParam().energies));
        m_food[i]->m_nEnergy = nBefore;
        m_grid.Update(nItem, MemberOf(*m_food[i], m_ranks[i]));
        m_food[i]->m_nEnergy = Whole(0, 1) == 0 ? nBefore / 2 : DrawEnergy(GetParam().energies);
        m_grid.Update(nItem, MemberOf(*m_food[i], m_ranks[i]));
    }
    ExpectAgreementFromObservers(400);
}

TEST(LifeformGridTest, NeverAnswersWithTheObserverItself)
{
    OwnedList scratch;
    CAnimal observer(&scratch);
    CAnimal other(&scratch);
    observer.m_dX = other.m_dX = 100.0;
    observer.m_dY = 100.0;
    other.m_dY = 104.0;
    LifeformGrid grid;
    std::vector<std::int32_t> items;
    const std::vector<LifeformGrid::Member> members{MemberOf(observer, 0), MemberOf(other, 1)};
    grid.Build(members, items);
    EXPECT_EQ(grid.FindNearest(100.0, 100.0, 0).pLifeform, &other);
    grid.Remove(items[1]);
    EXPECT_EQ(grid.FindNearest(100.0, 100.0, 0).pLifeform, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Grids, GridFixture,
    testing::Values(GridCase{"Empty", 0, Positions::Field, Energies::Fresh},
                    GridCase{"SparseFresh", 40, Positions::Field, Energies::Fresh},
                    GridCase{"DenseFresh", 20000, Positions::Field, Energies::Fresh},
                    GridCase{"SparseSpread", 60, Positions::Field, Energies::Spread},
                    GridCase{"MiddlingSpread", 3000, Positions::Field, Energies::Spread},
                    GridCase{"TiesOnWholeNumbers", 800, Positions::WholeNumbers, Energies::Spread},
                    GridCase{"TiesWithExtremeEnergies", 800, Positions::WholeNumbers, Energies::Extreme},
                    GridCase{"FarAndNonFinite", 500, Positions::FarAndNonFinite, Energies::Extreme},
                    GridCase{"FarAndNonFiniteSpread", 2000, Positions::FarAndNonFinite, Energies::Spread},
                    // Cells of one unit, most of them holding plants at one place.
                    GridCase{"PlantsAsDenseAsAMillion", 400000, Positions::WholeField, Energies::Extreme},
                    // Cells of two units, the plants seen from as far as a plant grows.
                    GridCase{"GrownField", 150000, Positions::Field, Energies::Spread}),
    [](const testing::TestParamInfo<GridCase>& caseInfo) { return std::string(caseInfo.param.pszName); });

} // namespace
