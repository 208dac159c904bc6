#include "PopulationPainter.h"

#include <algorithm>
#include <ctime>
#include <typeinfo>

#include "CFood.h"
#include "CLifeform.h"
#include "CLifeformList.h"
#include "CoverageDC.h"
#include "ScanlineDC.h"

namespace {
// How many lifeforms ahead of the one drawing its memory is asked for: the
// lifeforms lie scattered, and each would otherwise wait on memory in turn.
constexpr std::size_t PREFETCH_AHEAD = 16;

// The processor time this thread has used, in nanoseconds: unlike the time
// on the clock, a paint's share of it does not grow when other programs
// take the processor meanwhile.
std::int64_t ThreadTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}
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
    if (pImage == nullptr || !ScanlineDC::CanDrawOn(*pImage, area) || pList == nullptr) {
        PaintThroughTheSurface(pList, pDC, area, crField, resources);
        return;
    }
    const Way way = m_fixedWay ? *m_fixedWay : NextWay();
    const std::int64_t nStart = ThreadTime();
    if (way == Way::TOP_FIRST)
        PaintTopFirst(*pList, *pImage, area, crField, pDC->GetBkColor(), resources);
    else
        PaintThroughTheSurface(pList, pDC, area, crField, resources);
    // Averaged with the time before, so that one paint slowed by others
    // sharing the caches does not send the next ones the slower way; never
    // zero, which stands for "not yet timed".
    std::int64_t& nTime = m_lastTime[static_cast<int>(way)];
    const std::int64_t nNow = std::max<std::int64_t>(ThreadTime() - nStart, 1);
    nTime = nTime == 0 ? nNow : (nTime + nNow) / 2;
}

PopulationPainter::Way PopulationPainter::NextWay()
{
    constexpr auto TOP = static_cast<int>(Way::TOP_FIRST);
    constexpr auto THROUGH = static_cast<int>(Way::THROUGH_THE_SURFACE);
    if (m_lastTime[TOP] == 0)
        return Way::TOP_FIRST;
    if (m_lastTime[THROUGH] == 0)
        return Way::THROUGH_THE_SURFACE;
    const Way faster = m_lastTime[TOP] <= m_lastTime[THROUGH] ? Way::TOP_FIRST : Way::THROUGH_THE_SURFACE;
    if (++m_nPaintsInOneWay <= PAINTS_BETWEEN_TIMINGS)
        return faster;
    // The population has changed meanwhile: the other way may pay now.
    m_nPaintsInOneWay = 0;
    return faster == Way::TOP_FIRST ? Way::THROUGH_THE_SURFACE : Way::TOP_FIRST;
}

void PopulationPainter::PaintTopFirst(const CLifeformList& list, QImage& image, const PixelBox& area, COLORREF crField,
                                      COLORREF crBackground, PaintResources& resources)
{
    ScanlineDC dc(image, area, crBackground, resources, m_layer);
    CollectInOrder(list, m_lifeforms);
    std::size_t i = m_lifeforms.size();
    while (i > 0 && !dc.IsCovered()) {
        --i;
        if (i >= PREFETCH_AHEAD)
            __builtin_prefetch(m_lifeforms[i - PREFETCH_AHEAD]);
        DrawTopFirst(*m_lifeforms[i], dc);
    }
    m_stats.way = Way::TOP_FIRST;
    m_stats.nLifeforms = m_lifeforms.size();
    m_stats.nDrawn = m_lifeforms.size() - i;
    m_stats.nOpenPixels = dc.OpenPixels();
    dc.FillOpen(crField);
}

void PopulationPainter::DrawTopFirst(CLifeform& lifeform, ScanlineDC& dc)
{
    // Nearly all of a large population are plants: their ellipse is taken
    // straight, without the calls through the surface. A class derived from
    // CFood may draw otherwise and goes through its own Draw.
    if (typeid(lifeform) == typeid(CFood)) {
        dc.EllipseAlone(static_cast<const CFood&>(lifeform).DrawnBox(), CFood::COLOR);
        return;
    }
    lifeform.Draw(&dc);
    dc.Seal();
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
