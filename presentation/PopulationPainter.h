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
    // are looked for first and left out. Below it looking costs more than it
    // saves (measured: a bloom of 20,000 paints a third slower with it, one
    // of 100,000 the same, one of 1,000,000 a sixth faster).
    static constexpr std::int32_t MIN_LIFEFORMS_TO_SKIP_HIDDEN = 100000;

    // nMinToSkipHidden: the population from which hidden lifeforms are looked for.
    explicit PopulationPainter(std::int32_t nMinToSkipHidden = MIN_LIFEFORMS_TO_SKIP_HIDDEN)
        : m_nMinToSkipHidden(nMinToSkipHidden)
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
    std::int32_t m_nMinToSkipHidden;
    // Kept from one paint to the next so that their memory is reused: the
    // lifeforms in list order, and the positions of those that show, tail first.
    std::vector<CLifeform*> m_lifeforms;
    std::vector<std::size_t> m_shown;
};
