#include "PopulationPainter.h"

#include "CLifeform.h"
#include "CLifeformList.h"
#include "CoverageDC.h"
#include "FrontToBackDC.h"

namespace {
// How many lifeforms ahead of the one drawing its memory is asked for: the
// lifeforms lie scattered, and each would otherwise wait on memory in turn.
constexpr std::size_t PREFETCH_AHEAD = 8;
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
    if (pImage != nullptr && FrontToBackDC::CanDrawOn(*pImage, area))
        PaintFrontToBack(pList, *pImage, area, crField, pDC->GetBkColor(), resources);
    else
        PaintLeavingOutTheHidden(pList, pDC, area, crField, resources);
}

void PopulationPainter::PaintFrontToBack(const CLifeformList* pList, QImage& image, const PixelBox& area,
                                         COLORREF crField, COLORREF crBackground, PaintResources& resources)
{
    FrontToBackDC dc(image, area, crBackground, resources, m_layer);
    if (pList != nullptr) {
        CollectInOrder(*pList, m_lifeforms);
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
    }
    m_stats.nOpenPixels = dc.OpenPixels();
    dc.FillOpen(crField);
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
