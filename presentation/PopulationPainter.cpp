#include "PopulationPainter.h"

#include <algorithm>
#include <iterator>
#include <ctime>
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
    // The first paint also fills what the painter and the resources keep
    // between paints (a large population's list of lifeforms grows to its
    // size, sprites are made): timed, it would keep its way from being
    // chosen for hundreds of paints.
    const bool bTimed = !m_fixedWay && m_bWarm && IsTimed();
    m_bWarm = true;
    const std::int64_t nStart = bTimed ? ThreadTime() : 0;
    if (way == Way::TOP_FIRST)
        PaintTopFirst(*pList, *pImage, area, crField, pDC->GetBkColor(), resources);
    else
        PaintThroughTheSurface(pList, pDC, area, crField, resources);
    // Never zero, which stands for "not timed".
    if (bTimed)
        Timed(way, std::max<std::int64_t>(ThreadTime() - nStart, 1));
}

bool PopulationPainter::IsTimed() const
{
    // Counted from the paint of the slower way (0), or from the first paint
    // while a way has no time yet.
    return m_nPaintsInOneWay <= 1 || m_nPaintsInOneWay % TIMED_ONE_IN == 0;
}

void PopulationPainter::Timed(Way way, std::int64_t nTime)
{
    Times& times = m_times[static_cast<int>(way)];
    // Times from before a pause in this way describe an older population.
    if (m_lastTimedWay != way)
        times = Times{};
    times.Add(nTime);
    m_lastTimedWay = way;
}

void PopulationPainter::Times::Add(std::int64_t nTime)
{
    nTimes[nNext] = nTime;
    nNext = (nNext + 1) % TIMES_KEPT;
}

std::int64_t PopulationPainter::Times::Typical() const
{
    std::int64_t sorted[TIMES_KEPT];
    std::copy(std::begin(nTimes), std::end(nTimes), sorted);
    std::sort(std::begin(sorted), std::end(sorted));
    const auto nKnown =
        static_cast<int>(std::count_if(sorted, sorted + TIMES_KEPT, [](std::int64_t n) { return n > 0; }));
    // Of two, the lower: the higher is more likely slowed by others.
    return nKnown == 0 ? 0 : sorted[TIMES_KEPT - nKnown + (nKnown - 1) / 2];
}

PopulationPainter::Way PopulationPainter::NextWay()
{
    const std::int64_t nTop = m_times[static_cast<int>(Way::TOP_FIRST)].Typical();
    const std::int64_t nThrough = m_times[static_cast<int>(Way::THROUGH_THE_SURFACE)].Typical();
    if (nTop == 0)
        return Way::TOP_FIRST;
    if (nThrough == 0)
        return Way::THROUGH_THE_SURFACE;
    const Way faster = nTop <= nThrough ? Way::TOP_FIRST : Way::THROUGH_THE_SURFACE;
    const bool bFarSlower = std::max(nTop, nThrough) > 2 * std::min(nTop, nThrough);
    if (++m_nPaintsInOneWay <= PAINTS_BETWEEN_TIMINGS * (bFarSlower ? FAR_SLOWER_FACTOR : 1))
        return faster;
    // The population has changed meanwhile: the other way may pay now.
    m_nPaintsInOneWay = 0;
    return faster == Way::TOP_FIRST ? Way::THROUGH_THE_SURFACE : Way::TOP_FIRST;
}

inline bool PopulationPainter::IsPlainPlant(const CLifeform& lifeform)
{
    // Nearly all of a large population are plants: their ellipse is taken
    // straight, without the calls through the surface. A class derived from
    // CFood may draw otherwise and goes through its own Draw. Inline: called
    // once a lifeform, a million times a paint.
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
        // edge once the field is covered. Rows are only ever taken, so the
        // row read here may be passed while the block is drawn, never undone.
        const std::size_t nBlock = std::min(i, BLOCK);
        const std::int64_t nFirstOpenRow = dc.FirstOpenRow();
        std::size_t nPlanned = 0;
        for (std::size_t k = 0; k < nBlock; ++k) {
            const std::size_t nIndex = i - k - 1;
            if (nIndex >= PREFETCH_AHEAD)
                __builtin_prefetch(m_lifeforms[nIndex - PREFETCH_AHEAD]);
            const CLifeform& lifeform = *m_lifeforms[nIndex];
            Planned& planned = m_block[nPlanned];
            planned.nIndex = static_cast<std::uint32_t>(nIndex);
            planned.bPlant = IsPlainPlant(lifeform);
            if (planned.bPlant) {
                const PlantBox box(static_cast<const CFood&>(lifeform));
                if (box.EndsBy(nFirstOpenRow))
                    continue;
                planned.box = box.Floored();
            }
            ++nPlanned;
        }
        i -= nBlock;
        for (std::size_t k = 0; k < nPlanned; ++k) {
            const Planned& planned = m_block[k];
            if (!planned.bPlant) {
                m_lifeforms[planned.nIndex]->Draw(&dc);
                dc.Seal();
            } else if (dc.MayShow(PixelBox::Spanning(planned.box.left, planned.box.top, planned.box.right,
                                                     planned.box.bottom))) {
                // What is taken stays taken: a plant with nothing open under
                // its box cannot show. On a crowded field that is nearly
                // every plant left, and this look is all it costs.
                dc.EllipseAlone(planned.box, CFood::COLOR);
            }
            if (dc.IsCovered()) {
                i = planned.nIndex;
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
