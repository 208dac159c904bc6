#include "PopulationPainter.h"

#include <algorithm>
#include <typeinfo>

#include "CFood.h"
#include "CLifeform.h"
#include "CLifeformList.h"
#include "CoverageDC.h"
#include "PlantBox.h"
#include "ScanlineDC.h"

namespace {
// How many lifeforms ahead of the one drawing its memory is asked for: the
// lifeforms lie scattered, and each would otherwise wait on memory in turn.
constexpr std::size_t PREFETCH_AHEAD = 16;
// How many lifeforms the top-first paint reads ahead of drawing them.
constexpr std::size_t BLOCK = PopulationPainter::BLOCK;
} // namespace

void PopulationPainter::DrawInOrder(const CLifeformList& list, CDC* pDC)
{
    for (LifeformNode* pNode = list.m_pHead; pNode != nullptr; pNode = pNode->pNext) {
        if (pNode->pLifeform != nullptr)
            pNode->pLifeform->Draw(pDC);
    }
}

void PopulationPainter::CollectInOrder(const CLifeformList& list, std::vector<CLifeform*>& lifeforms)
{
    lifeforms.clear();
    for (LifeformNode* pNode = list.m_pHead; pNode != nullptr; pNode = pNode->pNext) {
        if (pNode->pLifeform != nullptr)
            lifeforms.push_back(pNode->pLifeform);
    }
}

void PopulationPainter::Paint(const CLifeformList* pList, CDC* pDC, const PixelBox& area, COLORREF crField,
                              PaintResources& resources, QImage* pImage)
{
    m_stats = Stats{};
    if (pList != nullptr && pImage != nullptr && ScanlineDC::CanDrawOn(*pImage, area))
        PaintTopFirst(*pList, *pImage, area, crField, pDC->GetBkColor(), resources);
    else
        PaintThroughTheSurface(pList, pDC, area, crField, resources);
}

inline bool PopulationPainter::IsPlainPlant(const CLifeform& lifeform)
{
    // Nearly all of a large population are plants: their ellipse is painted
    // straight from PlantBox, without the calls through the surface (the
    // bloom of a million paints in 9.8 ms so, in 16.9 ms through each
    // plant's Draw). The class must be CFood itself, not only a food plant:
    // a class derived from CFood may draw otherwise and goes through its
    // own Draw. Inline: called once a lifeform, a million times a paint.
    return typeid(lifeform) == typeid(CFood);
}

void PopulationPainter::PaintTopFirst(const CLifeformList& list, QImage& image, const PixelBox& area, COLORREF crField,
                                      COLORREF crBackground, PaintResources& resources)
{
    ScanlineDC dc(image, area, crBackground, resources, m_layer);
    CollectInOrder(list, m_lifeforms);
    std::size_t i = m_lifeforms.size();
    while (i > 0 && !dc.IsCovered()) {
        // The next lifeforms from the tail are read and their plants' boxes
        // worked out before any is drawn: apart from the branches of drawing,
        // their reads of memory overlap instead of waiting one by one. The
        // box is written into the block straight: handed back through memory
        // and copied whole, it made each plant wait on the copy (measured:
        // 2 ms of a 16 ms paint of a million).
        //
        // A plant that ends above the first open row is left out of the block
        // before its box is worked out: in the window, where the rows under
        // the field stay open, that is every plant but those at its bottom
        // edge once the field is covered. Rows are only ever covered, so the
        // row read here may be passed while the block is drawn, never undone.
        const std::size_t nBlock = std::min(i, BLOCK);
        const std::int64_t nFirstOpenRow = dc.FirstOpenRow();
        std::size_t nEntries = 0;
        for (std::size_t k = 0; k < nBlock; ++k) {
            const std::size_t nIndex = i - k - 1;
            if (nIndex >= PREFETCH_AHEAD)
                __builtin_prefetch(m_lifeforms[nIndex - PREFETCH_AHEAD]);
            const CLifeform& lifeform = *m_lifeforms[nIndex];
            BlockEntry& entry = m_block[nEntries];
            entry.nIndex = static_cast<std::uint32_t>(nIndex);
            entry.bPlant = IsPlainPlant(lifeform);
            if (entry.bPlant) {
                const PlantBox box(static_cast<const CFood&>(lifeform));
                if (box.EndsBy(nFirstOpenRow))
                    continue;
                entry.box = box.Floored();
            }
            ++nEntries;
        }
        i -= nBlock;
        for (std::size_t k = 0; k < nEntries; ++k) {
            const BlockEntry& entry = m_block[k];
            if (!entry.bPlant) {
                m_lifeforms[entry.nIndex]->Draw(&dc);
                dc.EndGroup();
            } else if (dc.MayShow(
                           PixelBox::Spanning(entry.box.left, entry.box.top, entry.box.right, entry.box.bottom))) {
                // What is covered stays covered: a plant with no open word
                // under its box cannot show. On a crowded field that is nearly
                // every plant left, and this test is all it costs.
                dc.PaintEllipseGroup(entry.box, CFood::COLOR);
            }
            if (dc.IsCovered()) {
                i = entry.nIndex;
                break;
            }
        }
    }
    m_stats.way = Way::TOP_FIRST;
    m_stats.nLifeforms = m_lifeforms.size();
    m_stats.nDrawn = m_lifeforms.size() - i;
    m_stats.nOpenPixels = dc.OpenPixels();
    dc.FillOpen(crField);
}

void PopulationPainter::PaintThroughTheSurface(const CLifeformList* pList, CDC* pDC, const PixelBox& area,
                                               COLORREF crField, PaintResources& resources)
{
    CBrush field(crField);
    const CRect rcArea{static_cast<int>(area.left), static_cast<int>(area.top), static_cast<int>(area.right),
                       static_cast<int>(area.bottom)};
    pDC->FillRect(&rcArea, &field);
    if (pList == nullptr)
        return;
    m_stats.nLifeforms = static_cast<std::size_t>(pList->m_nCount);
    if (m_nPaintsUntilSearch > 0) {
        --m_nPaintsUntilSearch;
        DrawInOrder(*pList, pDC);
        m_stats.nDrawn = m_stats.nLifeforms;
        return;
    }
    CollectInOrder(*pList, m_lifeforms);
    m_shown.clear();
    CoverageDC coverage(area, pDC->GetBkColor(), &resources);
    std::size_t i = m_lifeforms.size();
    while (i > 0 && !coverage.IsCovered()) {
        --i;
        m_lifeforms[i]->Draw(&coverage);
        if (coverage.EndGroup())
            m_shown.push_back(i);
    }
    for (auto it = m_shown.rbegin(); it != m_shown.rend(); ++it)
        m_lifeforms[*it]->Draw(pDC);
    m_stats.nLifeforms = m_lifeforms.size();
    m_stats.nDrawn = m_lifeforms.size() - i;
    // More than half of them shown: the search did not pay.
    if (m_shown.size() * 2 > m_lifeforms.size())
        m_nPaintsUntilSearch = PAINTS_BETWEEN_SEARCHES;
}
