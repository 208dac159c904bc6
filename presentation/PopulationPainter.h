#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ColorRef.h"
#include "PixelBox.h"

class CDC;
class CLifeform;
class CLifeformList;
class PaintResources;

// The picture of a population as the world display shows it: the field
// colour, then every lifeform drawing itself in list order from the head,
// each over the ones before, so that the tail (the oldest) ends on top.
class PopulationPainter {
public:
    // From this many lifeforms on, those that would be painted over entirely
    // are looked for at every paint. Below it a look costs more than it saves
    // unless the lifeforms hide one another a good deal (measured: a bloom of
    // 20,000, little hidden, paints a third slower with it; 20,000 plants of
    // up to 3,000 pixels, nearly all hidden, a hundred times faster), so a
    // look that finds too few hidden is not repeated for the next
    // PAINTS_BETWEEN_LOOKS paints: the population changes little meanwhile.
    static constexpr std::int32_t ALWAYS_LOOK_FROM = 100000;
    static constexpr int PAINTS_BETWEEN_LOOKS = 16;

    // nAlwaysLookFrom: the population from which every paint looks (0: always).
    explicit PopulationPainter(std::int32_t nAlwaysLookFrom = ALWAYS_LOOK_FROM) : m_nAlwaysLookFrom(nAlwaysLookFrom)
    {
    }

    // The plain way: every lifeform drawn on pDC in list order.
    static void DrawInOrder(const CLifeformList& list, CDC* pDC);

    // The field in crField over area, then the population (pList may be null)
    // as DrawInOrder draws it, on pDC, whose image covers area. A large
    // population is first walked from the tail towards the head on a
    // CoverageDC, which finds the lifeforms whose every pixel the older ones
    // cover, and stops once the field is covered; only the others are drawn,
    // so a paint costs about what shows, however many lifeforms hide behind
    // one another. The pixels are the same either way.
    void Paint(const CLifeformList* pList, CDC* pDC, const PixelBox& area, COLORREF crField,
               PaintResources& resources);

private:
    std::int32_t m_nAlwaysLookFrom;
    int m_nPaintsUntilLook = 0;
    // Kept from one paint to the next so that their memory is reused: the
    // lifeforms in list order, and the positions of those that show, tail first.
    std::vector<CLifeform*> m_lifeforms;
    std::vector<std::size_t> m_shown;
};
