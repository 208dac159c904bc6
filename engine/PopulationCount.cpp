/*
 * Splits a list's lifeform tally into animals and food plants, without walking it.
 */
#include "PopulationCount.h"

#include "CLifeformList.h"

PopulationCount PopulationCount::Of(const CLifeformList& list)
{
    return {std::int64_t{list.m_nCount} - list.m_nFoodCount, list.m_nFoodCount};
}
