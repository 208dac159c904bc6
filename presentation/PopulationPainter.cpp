#include "PopulationPainter.h"

#include "CLifeform.h"
#include "CLifeformList.h"
#include "CoverageDC.h"
#include "ScanlineDC.h"

namespace {
// How many lifeforms ahead of the one drawing its memory is asked for: the
// lifeforms lie scattered, and each would otherwise wait on memory in turn.
constexpr std::size_t PREFETCH_AHEAD = 16;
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
    if (pImage == nullptr || !ScanlineDC::CanDrawOn(*pImage, area)) {
        PaintLeavingOutTheHidden(pList, pDC, area, crField, resources);
        return;
    }
    const bool bTopFirst = m_fixedOrder ? *m_fixedOrder == ScanlineDC::Order::TOP_FIRST : m_nPaintsUntilTopFirst == 0;
    if (pList == nullptr || !bTopFirst) {
        if (m_nPaintsUntilTopFirst > 0)
            --m_nPaintsUntilTopFirst;
        PaintBottomFirst(pList, *pImage, area, crField, pDC, resources);
        return;
    }
    PaintTopFirst(*pList, *pImage, area, crField, pDC, resources);
    // More than half of the list drawn: the way from the top did not pay.
    if (m_stats.nDrawn * 2 > m_stats.nLifeforms)
        m_nPaintsUntilTopFirst = PAINTS_BETWEEN_LOOKS;
}

void PopulationPainter::PaintTopFirst(const CLifeformList& list, QImage& image, const PixelBox& area,
                                      COLORREF crField, CDC* pDC, PaintResources& resources)
{
    ScanlineDC dc(ScanlineDC::Order::TOP_FIRST, image, area, resources, m_layer, pDC);
    CollectInOrder(list, m_lifeforms);
    std::size_t i = m_lifeforms.size();
    while (i > 0 && !dc.IsCovered()) {
        --i;
        if (i >= PREFETCH_AHEAD)
            __builtin_prefetch(m_lifeforms[i - PREFETCH_AHEAD]);
        m_lifeforms[i]->Draw(&dc);
        dc.Seal();
    }
    m_stats.nLifeforms = m_lifeforms.size();
    m_stats.nDrawn = m_lifeforms.size() - i;
    m_stats.nOpenPixels = dc.OpenPixels();
    dc.FillOpen(crField);
}

void PopulationPainter::PaintBottomFirst(const CLifeformList* pList, QImage& image, const PixelBox& area,
                                         COLORREF crField, CDC* pDC, PaintResources& resources)
{
    ScanlineDC dc(ScanlineDC::Order::BOTTOM_FIRST, image, area, resources, m_layer, pDC);
    CBrush field(crField);
    const CRect rcArea{static_cast<int>(area.left), static_cast<int>(area.top), static_cast<int>(area.right),
                       static_cast<int>(area.bottom)};
    dc.FillRect(&rcArea, &field);
    dc.Seal();
    if (pList == nullptr)
        return;
    for (LifeformNode* pNode = pList->m_pHead; pNode != nullptr; pNode = pNode->pNext) {
        if (pNode->pLifeform == nullptr)
            continue;
        pNode->pLifeform->Draw(&dc);
        dc.Seal();
        ++m_stats.nDrawn;
    }
    m_stats.nLifeforms = m_stats.nDrawn;
}

void PopulationPainter::PaintLeavingOutTheHidden(const CLifeformList* pList, CDC* pDC, const PixelBox& area,
                                                 COLORREF crField, PaintResources& resources)
{
    CBrush field(crField);
    const CRect rcArea{static_cast<int>(area.left), static_cast<int>(area.top), static_cast<int>(area.right),
                       static_cast<int>(area.bottom)};
    pDC->FillRect(&rcArea, &field);
    if (pList == nullptr)
        return;
    m_stats.nLifeforms = static_cast<std::size_t>(pList->m_nCount);
    const bool bAlwaysLook = pList->m_nCount >= m_nAlwaysLookFrom;
    if (!bAlwaysLook && m_nPaintsUntilLook > 0) {
        --m_nPaintsUntilLook;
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
        if (coverage.Seal())
            m_shown.push_back(i);
    }
    for (auto it = m_shown.rbegin(); it != m_shown.rend(); ++it)
        m_lifeforms[*it]->Draw(pDC);
    m_stats.nLifeforms = m_lifeforms.size();
    m_stats.nDrawn = m_lifeforms.size() - i;
    // More than half of them shown: the look did not pay.
    if (!bAlwaysLook && m_shown.size() * 2 > m_lifeforms.size())
        m_nPaintsUntilLook = PAINTS_BETWEEN_LOOKS;
}
