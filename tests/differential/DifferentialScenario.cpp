#include "DifferentialScenario.h"

#include <array>
#include <limits>

#include "CAnimal.h"
#include "CFood.h"
#include "CLifeformList.h"
#include "PopulationSeeding.h"
#include "SimRandom.h"

namespace {

constexpr std::int32_t MIN32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t MAX32 = std::numeric_limits<std::int32_t>::max();

// The last whole-number places an animal can hold after clamping.
constexpr double LAST_X = 639.0;
constexpr double LAST_Y = 479.0;

std::int32_t DrawBelow(CLifeformList& list, std::int32_t nLimit) { return list.Random().Next() % nLimit; }

template <class T>
T* Adopt(CLifeformList& list, SimParameters* pParams, T* pLifeform, std::int32_t nPosition = 0)
{
    pLifeform->SetParams(pParams);
    list.Insert(new (list.Memory()) LifeformNode{pLifeform, nullptr}, nPosition);
    return pLifeform;
}

void BuildInterleaved(const DifferentialScenario& scenario, CLifeformList& list, SimParameters* pParams)
{
    std::uint32_t nAnimals = scenario.nAnimals;
    std::uint32_t nFood = scenario.nFood;
    while (nAnimals + nFood > 0) {
        const bool bAnimal = nFood == 0 || (nAnimals > 0 && DrawBelow(list, 2) == 0);
        CLifeform* pLifeform =
            bAnimal ? static_cast<CLifeform*>(new (list.Memory()) CAnimal(&list)) : new (list.Memory()) CFood(&list);
        (bAnimal ? nAnimals : nFood) -= 1;
        Adopt(list, pParams, pLifeform, DrawBelow(list, list.m_nCount + 2));
    }
}

// One of the four edges, with the heading that leads straight out of it.
struct Edge {
    bool bVertical; // x fixed
    double dFixed;
    double dLength;
    double dHeading;
};

constexpr std::array<Edge, 4> EDGES = {{
    {true, 0.0, LAST_Y, SIM_PI},
    {true, LAST_X, LAST_Y, 0.0},
    {false, 0.0, LAST_X, -SIM_PI / 2},
    {false, LAST_Y, LAST_X, SIM_PI / 2},
}};

void PlaceOnEdge(CLifeform& lifeform, const Edge& edge, double dFixed)
{
    const auto dAlong = static_cast<double>(DrawBelow(*lifeform.m_pList, static_cast<std::int32_t>(edge.dLength) + 1));
    lifeform.m_dX = edge.bVertical ? dFixed : dAlong;
    lifeform.m_dY = edge.bVertical ? dAlong : dFixed;
}

void BuildEdgeCrowd(const DifferentialScenario& scenario, CLifeformList& list, SimParameters* pParams)
{
    for (std::uint32_t i = 0; i < scenario.nAnimals; ++i) {
        auto* pAnimal = Adopt(list, pParams, new (list.Memory()) CAnimal(&list));
        const Edge& edge = EDGES[static_cast<std::size_t>(DrawBelow(list, 4))];
        PlaceOnEdge(*pAnimal, edge, edge.dFixed);
        pAnimal->m_dHeading = edge.dHeading;
    }
    // Food on the lines where clamped animals end up, and on the field's
    // inclusive bounds 640 and 480, visible from a distance.
    for (std::uint32_t i = 0; i < scenario.nFood; ++i) {
        auto* pFood = Adopt(list, pParams, new (list.Memory()) CFood(&list));
        const Edge& edge = EDGES[static_cast<std::size_t>(DrawBelow(list, 4))];
        const double dOffset = edge.dFixed == 0.0 ? 0.0 : static_cast<double>(DrawBelow(list, 2));
        PlaceOnEdge(*pFood, edge, edge.dFixed + dOffset);
        pFood->m_nEnergy = 5 + DrawBelow(list, 300);
    }
}

// The corners, each with a heading out of the field across both edges and
// the direction into the field.
struct Corner {
    double dX;
    double dY;
    double dHeading;
    double dInwardX;
    double dInwardY;
};

constexpr std::array<Corner, 4> CORNERS = {{
    {0.0, 0.0, 1.25 * SIM_PI, 1.0, 1.0},
    {LAST_X, 0.0, 1.75 * SIM_PI, -1.0, 1.0},
    {0.0, LAST_Y, 0.75 * SIM_PI, 1.0, -1.0},
    {LAST_X, LAST_Y, 0.25 * SIM_PI, -1.0, -1.0},
}};

void BuildCornered(const DifferentialScenario& scenario, CLifeformList& list, SimParameters* pParams)
{
    // Animals half a unit inside a corner, heading out across both edges:
    // their first Step clamps them onto the corner itself.
    for (std::uint32_t i = 0; i < scenario.nAnimals; ++i) {
        auto* pAnimal = Adopt(list, pParams, new (list.Memory()) CAnimal(&list));
        const Corner& corner = CORNERS[i % CORNERS.size()];
        pAnimal->m_dX = corner.dX + 0.5 * corner.dInwardX;
        pAnimal->m_dY = corner.dY + 0.5 * corner.dInwardY;
        pAnimal->m_dHeading = corner.dHeading;
    }
    // Food on whole-number points around the corners: (3, 4), (4, 3), (5, 0)
    // and (0, 5) lie at exactly the same distance from a corner, and the
    // points straight along an edge share the corner's x.
    for (std::uint32_t i = 0; i < scenario.nFood; ++i) {
        auto* pFood = Adopt(list, pParams, new (list.Memory()) CFood(&list));
        const Corner& corner = CORNERS[static_cast<std::size_t>(DrawBelow(list, 4))];
        pFood->m_dX = corner.dX + corner.dInwardX * DrawBelow(list, 12);
        pFood->m_dY = corner.dY + corner.dInwardY * DrawBelow(list, 12);
        pFood->m_nEnergy = 5 + DrawBelow(list, 40);
    }
}

void BuildOddFields(const DifferentialScenario& scenario, CLifeformList& list, SimParameters* pParams)
{
    SeedPopulation(list, pParams, scenario.nAnimals, scenario.nFood);
    std::int32_t nAnimal = 0;
    for (LifeformNode* pNode = list.m_pHead; pNode != nullptr; pNode = pNode->pNext) {
        auto* pAnimal = dynamic_cast<CAnimal*>(pNode->pLifeform);
        if (pAnimal == nullptr)
            continue;
        // Beyond DISTANCE_FAR even an animal that sees nothing turns towards
        // the first of a class in list order.
        if (nAnimal % 3 == 0)
            pAnimal->m_nRange = 2 * DISTANCE_FAR;
        // Perceived, and eaten, as a food plant.
        if (nAnimal % 5 == 1)
            pAnimal->m_nKind = KIND_FOOD;
        ++nAnimal;
    }
}

// A lifeform of a class of its own: it stands still and ages, and animals
// perceive it as one of theirs, but never as a partner.
class CStranger : public CLifeform {
public:
    static constexpr std::int32_t KIND_STRANGER = 4;

    explicit CStranger(CLifeformList* pList)
    {
        m_pList = pList;
        m_nKind = KIND_STRANGER;
        m_nEnergy = 100 + DrawBelow(*pList, 400);
        m_dX = DrawBelow(*pList, 640);
        m_dY = DrawBelow(*pList, 480);
    }

    bool Step() override
    {
        m_nAge += 1;
        return false;
    }
};

void BuildWithStrangers(const DifferentialScenario& scenario, CLifeformList& list, SimParameters* pParams)
{
    SeedPopulation(list, pParams, scenario.nAnimals / 2, scenario.nFood);
    for (std::uint32_t i = 0; i < scenario.nAnimals / 4; ++i)
        Adopt(list, pParams, new (list.Memory()) CStranger(&list));
    SeedPopulation(list, pParams, scenario.nAnimals - scenario.nAnimals / 2, 0);
}

SimParameters Record(std::int32_t nRaise, std::int32_t nHungry, std::int32_t nReproduction, std::int32_t nSegmentation,
                     std::int32_t bRandomize)
{
    SimParameters params;
    params.nFoodRaiseSpeed = nRaise;
    params.nHungryLevel = nHungry;
    params.nReproductionLevel = nReproduction;
    params.nSegmentationLevel = nSegmentation;
    params.bRandomize = bRandomize;
    return params;
}

// A record as a file could bring it: every field at an end of its range.
SimParameters ExtremeRecord(std::int32_t nRaise, std::int32_t nHungry, std::int32_t nReproduction,
                            std::int32_t nSegmentation, std::int32_t bRandomize)
{
    SimParameters params = Record(nRaise, nHungry, nReproduction, nSegmentation, bRandomize);
    params.nStepsPerSecond = MIN32;
    params.nAnimalPopulation = MAX32;
    params.nFoodPopulation = MIN32;
    return params;
}

} // namespace

void BuildPopulation(const DifferentialScenario& scenario, CLifeformList& list, SimParameters* pParams)
{
    switch (scenario.layout) {
    case Layout::Seeded:
        SeedPopulation(list, pParams, scenario.nAnimals, scenario.nFood);
        break;
    case Layout::Interleaved:
        BuildInterleaved(scenario, list, pParams);
        break;
    case Layout::EdgeCrowd:
        BuildEdgeCrowd(scenario, list, pParams);
        break;
    case Layout::Cornered:
        BuildCornered(scenario, list, pParams);
        break;
    case Layout::OddFields:
        BuildOddFields(scenario, list, pParams);
        break;
    case Layout::WithStrangers:
        BuildWithStrangers(scenario, list, pParams);
        break;
    }
}

const std::vector<DifferentialScenario>& DifferentialScenarios()
{
    using enum Layout;
    static const std::vector<DifferentialScenario> scenarios = {
        {"Defaults", Seeded, Record(0, 200, 200, 200, 0), 25, 25, 1, 500},
        {"DefaultsRandomized", Seeded, Record(0, 200, 200, 200, 1), 25, 25, 7, 500},
        {"SlowGrowth", Seeded, Record(20, 200, 200, 400, 0), 30, 200, 11, 500},
        {"GrowthFiftyRandomized", Seeded, Record(50, 300, 300, 600, 1), 40, 150, 12, 500},
        {"GrowthHundredAlwaysHungry", Seeded, Record(100, 1000, 1000, 1000, 0), 40, 120, 13, 500},
        {"LevelsAtZeroShrinkingFood", Seeded, Record(-60, 0, 0, 0, 0), 40, 300, 14, 500},
        {"LevelsAtThousand", Seeded, Record(100, 1000, 1000, 1000, 1), 50, 150, 15, 500},
        {"DenseFoodBirthsAndDeaths", Seeded, Record(-20, 1000, 1000, 3, 0), 60, 400, 16, 500},
        {"LargeSteadyField", Seeded, Record(-20, 300, 250, 3, 0), 50, 900, 37, 500},
        {"DenseFoodRandomized", Seeded, Record(-40, 800, 600, 0, 1), 60, 600, 17, 500},
        {"ExtremeMaxima", Seeded, ExtremeRecord(MAX32, MAX32, MAX32, MAX32, 0), 40, 300, 18, 500},
        {"ExtremeMinimaDriftingOffspring", Seeded, ExtremeRecord(MIN32, MIN32, MIN32, MIN32, 0), 40, 300, 19, 500},
        {"ExtremesRandomized", Seeded, ExtremeRecord(MIN32 + 20, MAX32, MIN32, MIN32 + 50, MIN32), 40, 300, 20, 500},
        {"ExtremeHungerAndLust", Seeded, ExtremeRecord(0, MAX32, MIN32, MAX32, 0), 60, 300, 21, 500},
        {"MixedListOrder", Interleaved, Record(0, 200, 200, 200, 0), 60, 300, 22, 500},
        {"MixedListOrderRandomizedGrowth", Interleaved, Record(60, 400, 300, 500, 1), 50, 200, 23, 500},
        {"EdgeCrowdHungry", EdgeCrowd, Record(0, 1000, 1000, 1000, 0), 80, 300, 24, 500},
        {"EdgeCrowdMating", EdgeCrowd, Record(0, 0, 0, 1000, 0), 80, 200, 25, 500},
        {"EdgeCrowdRandomized", EdgeCrowd, Record(100, 600, 400, 800, 1), 80, 300, 26, 500},
        {"CorneredTies", Cornered, Record(0, 1000, 1000, 1000, 0), 40, 300, 27, 500},
        {"CorneredTiesRandomized", Cornered, Record(0, 500, 150, 1000, 1), 40, 300, 28, 500},
        {"CorneredMating", Cornered, Record(0, 0, 0, 1000, 0), 60, 200, 29, 500},
        {"CrowdOfAnimals", Seeded, Record(0, 1000, 500, 200, 0), 300, 600, 30, 500},
        {"BusyField", Seeded, Record(20, 400, 300, 300, 0), 80, 800, 35, 500},
        {"BusyFieldRandomized", Interleaved, Record(30, 500, 300, 400, 1), 100, 700, 36, 500},
        {"AnimalsOnly", Seeded, Record(0, 200, 150, 200, 1), 150, 0, 31, 500},
        {"FoodOnlyBirthsAndDeaths", Seeded, Record(-20, 200, 200, 3, 0), 0, 500, 32, 500},
        {"RangesBeyondFarAndAnimalsOfFoodKind", OddFields, Record(20, 500, 300, 400, 1), 60, 300, 38, 500},
        {"StrangersAmongThem", WithStrangers, Record(20, 400, 300, 400, 0), 60, 250, 39, 500},
        // Booms whose food runs out: the last plants lie far from most
        // animals, past empty or eaten-down field. Dense: animals multiply
        // from 40 to about 900 and eat 1,500 plants to none; sparse: 1,200
        // hungry animals eat 250 plants, spread over the field, to none.
        {"DenseBoomFoodRunsOut", Seeded, Record(100, 1000, 150, 400, 0), 40, 1500, 42, 120},
        {"SparseBoomFoodRunsOut", Seeded, Record(100, 600, 1000, 300, 0), 1200, 250, 43, 70},
        {"SingleAnimal", Seeded, Record(0, 1000, 200, 200, 0), 1, 60, 33, 500},
        {"NeverHungry", Seeded, Record(0, 0, 200, 200, 0), 50, 200, 34, 500},
    };
    return scenarios;
}

void PrintTo(const DifferentialScenario& scenario, std::ostream* pOut) { *pOut << scenario.pszName; }
