#pragma once
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "CRect.h"
#include "ColorRef.h"
#include "PixelBox.h"

class CDC;
class CLifeform;
class CLifeformList;
class PaintResources;
class ScanlineDC;

// The picture of a population as the world display shows it: the field
// colour, then every lifeform drawing itself in list order from the head,
// each over the ones before, so that the tail (the oldest) ends on top.
class PopulationPainter {
public:
    // The way through the surface first searches a CoverageDC for the
    // hidden lifeforms (those that older ones paint over entirely), and
    // leaves them out. A search costs more than it saves unless the
    // lifeforms hide one another a good deal, so one that finds more than
    // half of them shown is not repeated for the next
    // PAINTS_BETWEEN_SEARCHES paints: the population changes little
    // meanwhile. (At 200 %, the bloom of 21,125, little hidden, paints in
    // 3.4 ms so and in 4.7 to 5.3 ms searching every time; 20,000 plants of
    // up to 3,000 pixels, nearly all hidden, are searched at every paint
    // either way.)
    static constexpr int PAINTS_BETWEEN_SEARCHES = 16;
    // Lifeforms read ahead of drawing in the top-first way.
    static constexpr std::size_t BLOCK = 64;
    // The two ways to the same picture.
    enum class Way {
        // Straight into the image's pixels on a ScanlineDC, from the tail
        // towards the head, each pixel once, until the field is covered;
        // the field colour goes only where no lifeform reaches.
        TOP_FIRST,
        // Through the surface in list order, the hidden lifeforms found on a
        // CoverageDC (walked from the tail) left out.
        THROUGH_THE_SURFACE,
    };

    // What the last paint did, for measuring it.
    struct Stats {
        Way way = Way::THROUGH_THE_SURFACE;
        std::size_t nLifeforms = 0;    // in the list
        std::size_t nDrawn = 0;        // drawn, from the tail, before the field was covered
        std::int64_t nOpenPixels = -1; // left to the field colour (top first only)
    };

    // The plain way: every lifeform drawn on pDC in list order.
    static void DrawInOrder(const CLifeformList& list, CDC* pDC);
    // The lifeforms in list order, from the head.
    static void CollectInOrder(const CLifeformList& list, std::vector<CLifeform*>& lifeforms);

    // The field in crField over area, then the population (pList may be
    // null) as DrawInOrder draws it, on pDC, whose image covers area. pImage,
    // when given, is that image. The way is decided by the target alone:
    // top first where the scanline surface can write into the image (one
    // pixel a unit), otherwise through the surface. The pixels are the same
    // either way.
    void Paint(const CLifeformList* pList, CDC* pDC, const PixelBox& area, COLORREF crField, PaintResources& resources,
               QImage* pImage = nullptr);

    const Stats& LastPaint() const { return m_stats; }

private:
    void PaintTopFirst(const CLifeformList& list, QImage& image, const PixelBox& area, COLORREF crField,
                       COLORREF crBackground, PaintResources& resources);
    // Whether the lifeform is a plain plant, whose ellipse the top-first
    // paint paints straight from its box (PlantBox) rather than through its
    // own Draw.
    static bool IsPlainPlant(const CLifeform& lifeform);
    // What the top-first paint draws of a lifeform of the block that may
    // show: a plain plant's ellipse box, or whatever its own Draw draws.
    struct BlockEntry {
        CRect box;
        std::uint32_t nIndex = 0; // in m_lifeforms, which the list's 32-bit count bounds
        bool bPlant = false;
    };
    void PaintThroughTheSurface(const CLifeformList* pList, CDC* pDC, const PixelBox& area, COLORREF crField,
                                PaintResources& resources);

    int m_nPaintsUntilSearch = 0;
    // Kept from one paint to the next so that their memory is reused: the
    // lifeforms in list order, the positions of those that show, tail
    // first, and the layer on which ScanlineDC lets Qt draw.
    std::vector<CLifeform*> m_lifeforms;
    std::vector<std::size_t> m_shown;
    BlockEntry m_block[BLOCK];
    QImage m_layer;
    Stats m_stats;
};
