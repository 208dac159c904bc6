#include "LifeformGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "CLifeform.h"

namespace {

// The box of regular cells: the field with room for offspring, which land up
// to 100 beyond a parent on the field's edge. Its corner and the power-of-two
// cell sizes keep every cell edge an exact double.
constexpr double BOX_LEFT = -128.0;
constexpr double BOX_TOP = -128.0;
constexpr double BOX_WIDTH = 896.0;
constexpr double BOX_HEIGHT = 736.0;
constexpr double FIELD_AREA = 640.0 * 480.0;

// Items per cell aimed at, on average over the field.
constexpr double CELL_OCCUPANCY = 2.0;
constexpr double MIN_CELL = 2.0;
constexpr double MAX_CELL = 64.0;

// Slack on every pruning bound. A computed distance differs from the exact
// one by far less than this for anything nearer than DISTANCE_FAR, so a
// bound widened by it never drops a lifeform that DistanceTo would rank first.
constexpr double MARGIN = 1.0 / 1024.0;

std::int32_t ClampedIndex(double dOffset, std::int32_t nCount)
{
    if (!(dOffset >= 0.0)) // also NaN
        return 0;
    if (dOffset >= static_cast<double>(nCount))
        return nCount - 1;
    return static_cast<std::int32_t>(dOffset);
}

double Square(double d) { return d * d; }

double GapToSpan(double d, double dLow, double dHigh)
{
    if (d < dLow)
        return dLow - d;
    if (d > dHigh)
        return d - dHigh;
    return 0.0;
}

} // namespace

struct LifeformGrid::Search {
    double dX;
    double dY;
    const CLifeform* pSelf;
    std::int32_t nColumn;
    std::int32_t nRow;
    // The largest DistanceTo value that could still win or tie.
    double dReach;
    const Item* pBest = nullptr;
    std::int32_t nBestDistance = DISTANCE_FAR;
};

void LifeformGrid::ChooseCellSize(std::size_t nMembers)
{
    const double dWanted = std::sqrt(CELL_OCCUPANCY * FIELD_AREA / static_cast<double>(std::max<std::size_t>(nMembers, 1)));
    m_dCell = MIN_CELL;
    while (m_dCell < MAX_CELL && m_dCell * 1.5 < dWanted)
        m_dCell *= 2.0;
    m_dInverseCell = 1.0 / m_dCell;
    m_nColumns = static_cast<std::int32_t>(std::ceil(BOX_WIDTH / m_dCell));
    m_nRows = static_cast<std::int32_t>(std::ceil(BOX_HEIGHT / m_dCell));
}

std::int32_t LifeformGrid::ColumnOf(double x) const
{
    return ClampedIndex((x - BOX_LEFT) * m_dInverseCell, m_nColumns);
}

std::int32_t LifeformGrid::RowOf(double y) const
{
    return ClampedIndex((y - BOX_TOP) * m_dInverseCell, m_nRows);
}

std::int32_t LifeformGrid::CellOf(double x, double y) const { return RowOf(y) * m_nColumns + ColumnOf(x); }

double LifeformGrid::ColumnLeft(std::int32_t nColumn) const { return BOX_LEFT + nColumn * m_dCell; }

double LifeformGrid::RowTop(std::int32_t nRow) const { return BOX_TOP + nRow * m_dCell; }

void LifeformGrid::RaiseEnergyBound(std::int32_t nCell, std::int32_t nEnergy)
{
    std::int32_t& nCellMax = m_cellMaxEnergy[static_cast<std::size_t>(nCell)];
    nCellMax = std::max(nCellMax, nEnergy);
    m_nMaxEnergy = std::max(m_nMaxEnergy, nEnergy);
}

void LifeformGrid::Build(const std::vector<Member>& members, std::vector<std::int32_t>& itemOfMember)
{
    ChooseCellSize(members.size());
    const auto nCells = static_cast<std::size_t>(m_nColumns) * static_cast<std::size_t>(m_nRows);
    m_heads.assign(nCells, NO_ITEM);
    m_cellMaxEnergy.assign(nCells, std::numeric_limits<std::int32_t>::min());
    m_nMaxEnergy = std::numeric_limits<std::int32_t>::min();
    m_cellStart.assign(nCells + 1, 0);

    // Read every lifeform once, then sort the items by cell so that a cell's
    // items lie side by side in memory.
    m_scratch.clear();
    m_scratch.reserve(members.size());
    for (const Member& member : members) {
        const CLifeform& lifeform = *member.pLifeform;
        const std::int32_t nCell = CellOf(lifeform.m_dX, lifeform.m_dY);
        m_scratch.push_back({lifeform.m_dX, lifeform.m_dY, member.pLifeform, lifeform.m_nEnergy,
                             member.nRank, member.nTag, nCell});
        ++m_cellStart[static_cast<std::size_t>(nCell) + 1];
    }
    for (std::size_t c = 0; c < nCells; ++c)
        m_cellStart[c + 1] += m_cellStart[c];

    m_items.resize(members.size());
    itemOfMember.resize(members.size());
    for (std::size_t i = 0; i < m_scratch.size(); ++i) {
        const std::int32_t nCell = m_scratch[i].nNext; // the cell, until linked below
        const std::int32_t nSlot = m_cellStart[static_cast<std::size_t>(nCell)]++;
        m_items[static_cast<std::size_t>(nSlot)] = m_scratch[i];
        itemOfMember[i] = nSlot;
    }
    // Link each cell's run of slots, from the end so that the head of a cell
    // ends up at its first slot.
    std::int32_t nFollowingCell = NO_ITEM;
    for (auto nSlot = static_cast<std::int32_t>(m_items.size()) - 1; nSlot >= 0; --nSlot) {
        Item& item = m_items[static_cast<std::size_t>(nSlot)];
        const std::int32_t nCell = item.nNext;
        item.nNext = nCell == nFollowingCell ? nSlot + 1 : NO_ITEM;
        m_heads[static_cast<std::size_t>(nCell)] = nSlot;
        RaiseEnergyBound(nCell, item.nEnergy);
        nFollowingCell = nCell;
    }
}

std::int32_t LifeformGrid::Insert(const Member& member)
{
    const CLifeform& lifeform = *member.pLifeform;
    const std::int32_t nCell = CellOf(lifeform.m_dX, lifeform.m_dY);
    const auto nItem = static_cast<std::int32_t>(m_items.size());
    std::int32_t& nHead = m_heads[static_cast<std::size_t>(nCell)];
    m_items.push_back({lifeform.m_dX, lifeform.m_dY, member.pLifeform, lifeform.m_nEnergy, member.nRank,
                       member.nTag, nHead});
    nHead = nItem;
    RaiseEnergyBound(nCell, lifeform.m_nEnergy);
    return nItem;
}

void LifeformGrid::Remove(std::int32_t nItem)
{
    Item& item = m_items[static_cast<std::size_t>(nItem)];
    item.pLifeform = nullptr;
    item.nEnergy = std::numeric_limits<std::int32_t>::min();
}

std::int32_t LifeformGrid::Refresh(std::int32_t nItem)
{
    Item& item = m_items[static_cast<std::size_t>(nItem)];
    const CLifeform& lifeform = *item.pLifeform;
    const std::int32_t nOldCell = CellOf(item.dX, item.dY);
    const std::int32_t nNewCell = CellOf(lifeform.m_dX, lifeform.m_dY);
    if (nNewCell != nOldCell) {
        const Member member{item.pLifeform, item.nRank, item.nTag};
        Remove(nItem);
        return Insert(member);
    }
    item.dX = lifeform.m_dX;
    item.dY = lifeform.m_dY;
    item.nEnergy = lifeform.m_nEnergy;
    RaiseEnergyBound(nNewCell, item.nEnergy);
    return nItem;
}

bool LifeformGrid::Covers(double x, double y) const
{
    return x >= ColumnLeft(1) && x < ColumnLeft(m_nColumns - 1) && y >= RowTop(1) && y < RowTop(m_nRows - 1);
}

LifeformGrid::Found LifeformGrid::FindNearest(double x, double y, const CLifeform* pSelf) const
{
    Search search{x, y, pSelf, ColumnOf(x), RowOf(y), 0.0};
    if (m_items.empty() || m_nMaxEnergy < 0)
        return {};
    search.dReach = std::min<double>(DISTANCE_FAR - 1, m_nMaxEnergy);

    // Every cell of ring k lies at least (k - 1) cells plus the observer's
    // own gap to the edge of its cell away from it.
    const double dInner = std::max(0.0, std::min({x - ColumnLeft(search.nColumn), ColumnLeft(search.nColumn + 1) - x,
                                                   y - RowTop(search.nRow), RowTop(search.nRow + 1) - y}));
    const std::int32_t nLastRing = std::max({search.nColumn, m_nColumns - 1 - search.nColumn, search.nRow,
                                             m_nRows - 1 - search.nRow});
    for (std::int32_t nRing = 0; nRing <= nLastRing; ++nRing) {
        if (nRing > 0 && (nRing - 1) * m_dCell + dInner > search.dReach + 1.0 + MARGIN)
            break;
        ScanRing(search, nRing);
    }
    if (search.pBest == nullptr)
        return {};
    return {search.pBest->pLifeform, search.pBest->nTag};
}

void LifeformGrid::ScanRing(Search& search, std::int32_t nRing) const
{
    const std::int32_t nLeft = search.nColumn - nRing;
    const std::int32_t nRight = search.nColumn + nRing;
    const std::int32_t nTop = search.nRow - nRing;
    const std::int32_t nBottom = search.nRow + nRing;
    const std::int32_t nFirstColumn = std::max(nLeft, 0);
    const std::int32_t nLastColumn = std::min(nRight, m_nColumns - 1);
    if (nRing == 0) {
        ScanCell(search, search.nColumn, search.nRow);
        return;
    }
    if (nTop >= 0)
        for (std::int32_t c = nFirstColumn; c <= nLastColumn; ++c)
            ScanCell(search, c, nTop);
    if (nBottom < m_nRows)
        for (std::int32_t c = nFirstColumn; c <= nLastColumn; ++c)
            ScanCell(search, c, nBottom);
    const std::int32_t nFirstRow = std::max(nTop + 1, 0);
    const std::int32_t nLastRow = std::min(nBottom - 1, m_nRows - 1);
    if (nLeft >= 0)
        for (std::int32_t r = nFirstRow; r <= nLastRow; ++r)
            ScanCell(search, nLeft, r);
    if (nRight < m_nColumns)
        for (std::int32_t r = nFirstRow; r <= nLastRow; ++r)
            ScanCell(search, nRight, r);
}

double LifeformGrid::GapSquaredToCell(const Search& search, std::int32_t nColumn, std::int32_t nRow) const
{
    // The outermost cells reach out without end, but only away from a covered
    // observer, so their edges towards it bound the gap as well.
    return Square(GapToSpan(search.dX, ColumnLeft(nColumn), ColumnLeft(nColumn + 1))) +
           Square(GapToSpan(search.dY, RowTop(nRow), RowTop(nRow + 1)));
}

void LifeformGrid::ScanCell(Search& search, std::int32_t nColumn, std::int32_t nRow) const
{
    const std::size_t nCell = static_cast<std::size_t>(nRow) * static_cast<std::size_t>(m_nColumns) +
                              static_cast<std::size_t>(nColumn);
    std::int32_t nItem = m_heads[nCell];
    if (nItem == NO_ITEM)
        return;
    const double dCap = std::min<double>(search.dReach, m_cellMaxEnergy[nCell]);
    if (dCap < 0.0 || GapSquaredToCell(search, nColumn, nRow) > Square(dCap + 1.0 + MARGIN))
        return;
    for (; nItem != NO_ITEM; nItem = m_items[static_cast<std::size_t>(nItem)].nNext)
        Consider(search, m_items[static_cast<std::size_t>(nItem)]);
}

void LifeformGrid::Consider(Search& search, const Item& item) const
{
    if (item.pLifeform == nullptr || item.pLifeform == search.pSelf)
        return;
    // Beyond its own energy a lifeform reads DISTANCE_FAR.
    const double dCap = std::min<double>(search.dReach, item.nEnergy);
    if (dCap < 0.0)
        return;
    const double dx = item.dX - search.dX;
    const double dy = item.dY - search.dY;
    if (!(dx * dx + dy * dy <= Square(dCap + 1.0 + MARGIN)))
        return;
    const std::int32_t nDistance = item.pLifeform->DistanceTo(search.dX, search.dY);
    if (nDistance >= DISTANCE_FAR)
        return;
    const bool bNearer = search.pBest == nullptr || nDistance < search.nBestDistance ||
                         (nDistance == search.nBestDistance && item.nRank < search.pBest->nRank);
    if (!bNearer)
        return;
    search.pBest = &item;
    search.nBestDistance = nDistance;
    search.dReach = std::min<double>(search.dReach, nDistance);
}
