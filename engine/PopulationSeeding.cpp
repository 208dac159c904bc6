/*
 * Builds a starting population: each lifeform and its node come from the list's memory, get the
 * parameters and are pushed at the head.
 */
#include "PopulationSeeding.h"

#include "CAnimal.h"
#include "CFood.h"
#include "CLifeformList.h"

namespace {
void LinkInAtHead(CLifeformList& list, CLifeform* pLifeform, SimParameters* pParams)
{
    pLifeform->SetParams(pParams);
    list.PushFront(new (list.Memory()) LifeformNode{pLifeform, nullptr});
}
} // namespace

void SeedPopulation(CLifeformList& list, SimParameters* pParams, std::uint32_t nAnimals, std::uint32_t nFood)
{
    // Animals go in first, so the food plants end up nearest the head.
    for (std::uint32_t i = 0; i < nAnimals; ++i)
        LinkInAtHead(list, new (list.Memory()) CAnimal(&list), pParams);
    for (std::uint32_t i = 0; i < nFood; ++i)
        LinkInAtHead(list, new (list.Memory()) CFood(&list), pParams);
}
