#include "LifeformGrid.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>

#include "CLifeform.h"
#include "Prefetch.h"
#include "FieldSize.h"

namespace {

// The box of regular cells: the field with room for offspring, which land up
// to 100 beyond a parent on the field's edge. Its corner and the power-of-two
// cell sizes keep every cell edge an exact double.
constexpr double BOX_LEFT = -128.0;
constexpr double BOX_TOP = -128.0;
constexpr double BOX_WIDTH = 896.0;
constexpr double BOX_HEIGHT = 736.0;
constexpr double FIELD_AREA = static_cast<double>(FIELD_WIDTH) * FIELD_HEIGHT;

// Items per cell aimed at, on average over the field.
constexpr double CELL_OCCUPANCY = 2.0;
constexpr double MIN_CELL = 1.0;
constexpr double MAX_CELL = 64.0;

// Slack on every pruning bound. A computed distance differs from the exact
// one by far less than this for anything nearer than DISTANCE_FAR, so a
// bound widened by it never drops a lifeform that DistanceTo would rank first.
constexpr double MARGIN = 1.0 / 1024.0;

// Up to this size a grid stays in the caches from one search to the next,
// and reading ahead of a search only costs.
constexpr std::size_t CACHED_BYTES = std::size_t{1} << 20;

std::int32_t ClampedIndex(double dOffset, std::int32_t nCount)
{
    if (!(dOffset >= 0.0)) // also NaN
        return 0;
    if (dOffset >= static_cast<double>(nCount))
        return nCount - 1;
    return static_cast<std::int32_t>(dOffset);
}

// Items of a cell read or asked for ahead of a search: Build lays a cell's
// items side by side, and a cell holds a few of them.
constexpr std::size_t ITEMS_PRELOADED = 3;
constexpr std::size_t ITEMS_PREFETCHED = 6;

double Square(double d) { return d * d; }

// Rings of cells around the observer's scanned one by one before the search
// goes on by tiles, and rings of tiles before it goes on by regions. Most
// searches end within the first two rings of cells, which the squares would
// only slow down. The rings of cells must lie inside those of tiles, so that
// the tiles scanned hold every cell scanned.
constexpr std::int32_t NEAR_CELL_RINGS = 4;
constexpr std::int32_t NEAR_TILE_RINGS = 2;

constexpr std::int32_t LOWEST_ENERGY = std::numeric_limits<std::int32_t>::min();

// Visits the blocks of ring nRing around (nColumn, nRow), cut to nColumns by
// nRows blocks: the top and bottom rows, then the columns between them.
template <class Visit>
void ForRing(std::int32_t nColumn, std::int32_t nRow, std::int32_t nRing, std::int32_t nColumns, std::int32_t nRows,
             Visit visit)
{
    if (nRing == 0) {
        visit(nColumn, nRow);
        return;
    }
    const std::int32_t nLeft = nColumn - nRing;
    const std::int32_t nRight = nColumn + nRing;
    const std::int32_t nTop = nRow - nRing;
    const std::int32_t nBottom = nRow + nRing;
    const std::int32_t nFirstColumn = std::max(nLeft, 0);
    const std::int32_t nLastColumn = std::min(nRight, nColumns - 1);
    if (nTop >= 0)
        for (std::int32_t c = nFirstColumn; c <= nLastColumn; ++c)
            visit(c, nTop);
    if (nBottom < nRows)
        for (std::int32_t c = nFirstColumn; c <= nLastColumn; ++c)
            visit(c, nBottom);
    const std::int32_t nFirstRow = std::max(nTop + 1, 0);
    const std::int32_t nLastRow = std::min(nBottom - 1, nRows - 1);
    if (nLeft >= 0)
        for (std::int32_t r = nFirstRow; r <= nLastRow; ++r)
            visit(nLeft, r);
    if (nRight < nColumns)
        for (std::int32_t r = nFirstRow; r <= nLastRow; ++r)
            visit(nRight, r);
}

bool RanksBefore(const LifeformGrid::Member& a, const LifeformGrid::Member& b) { return a.nRank < b.nRank; }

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
    Search(double x, double y, std::int32_t nSelf, std::int32_t nObserverColumn, std::int32_t nObserverRow,
           double dStartReach)
        : dX(x), dY(y), nSelfRank(nSelf), nColumn(nObserverColumn), nRow(nObserverRow), dReach(dStartReach)
    {
    }

    double dX;
    double dY;
    std::int32_t nSelfRank;
    std::int32_t nColumn;
    std::int32_t nRow;
    // The largest DistanceTo value that could still win or tie.
    double dReach;
    std::int32_t nBestRank = NO_RANK;
    std::int32_t nBestDistance = DISTANCE_FAR;
    std::int32_t nBestItem = NO_ITEM;

    bool HasBest() const { return nBestRank != NO_RANK; }
};

double LifeformGrid::CellSizeFor(std::size_t nMembers)
{
    const double dWanted =
        std::sqrt(CELL_OCCUPANCY * FIELD_AREA / static_cast<double>(std::max<std::size_t>(nMembers, 1)));
    double dCell = MIN_CELL;
    while (dCell < MAX_CELL && dCell * 1.5 < dWanted)
        dCell *= 2.0;
    return dCell;
}

bool LifeformGrid::Outgrown() const { return CellSizeFor(m_nLive) < m_dCell; }

void LifeformGrid::ChooseCellSize(std::size_t nMembers)
{
    m_dCell = CellSizeFor(nMembers);
    m_dInverseCell = 1.0 / m_dCell;
    m_nColumns = static_cast<std::int32_t>(std::ceil(BOX_WIDTH / m_dCell));
    m_nRows = static_cast<std::int32_t>(std::ceil(BOX_HEIGHT / m_dCell));
    m_nTileColumns = static_cast<std::int32_t>((static_cast<std::uint32_t>(m_nColumns) + TILE - 1) / TILE);
}

std::int32_t LifeformGrid::ColumnOf(double x) const
{
    return ClampedIndex((x - BOX_LEFT) * m_dInverseCell, m_nColumns);
}

std::int32_t LifeformGrid::RowOf(double y) const { return ClampedIndex((y - BOX_TOP) * m_dInverseCell, m_nRows); }

std::int32_t LifeformGrid::CellOf(double x, double y) const { return CellAt(ColumnOf(x), RowOf(y)); }

std::int32_t LifeformGrid::CellAt(std::int32_t nColumn, std::int32_t nRow) const
{
    // Columns and rows are never negative: unsigned, the divisions are shifts.
    const auto nUColumn = static_cast<std::uint32_t>(nColumn);
    const auto nURow = static_cast<std::uint32_t>(nRow);
    const std::uint32_t nTile = (nURow / TILE) * static_cast<std::uint32_t>(m_nTileColumns) + nUColumn / TILE;
    return static_cast<std::int32_t>(nTile * TILE * TILE + (nURow % TILE) * TILE + nUColumn % TILE);
}

double LifeformGrid::ColumnLeft(std::int32_t nColumn) const { return BOX_LEFT + nColumn * m_dCell; }

double LifeformGrid::RowTop(std::int32_t nRow) const { return BOX_TOP + nRow * m_dCell; }

void LifeformGrid::RaiseEnergyBound(std::int32_t nCell, std::int32_t nEnergy)
{
    // Each bound is at least the one below it: where one holds, so do those
    // above it.
    std::int32_t& nCellMax = m_cells[static_cast<std::size_t>(nCell)].nMaxEnergy;
    if (nEnergy <= nCellMax)
        return;
    nCellMax = nEnergy;
    std::int32_t& nTileMax = TileOf(nCell).nMaxEnergy;
    if (nEnergy <= nTileMax)
        return;
    nTileMax = nEnergy;
    std::int32_t& nRegionMax = RegionOf(nCell).nMaxEnergy;
    if (nEnergy <= nRegionMax)
        return;
    nRegionMax = nEnergy;
    m_nMaxEnergy = std::max(m_nMaxEnergy, nEnergy);
}

void LifeformGrid::CountIn(std::int32_t nCell)
{
    TileOf(nCell).nOccupied |= std::uint64_t{1} << (static_cast<std::uint32_t>(nCell) % (TILE * TILE));
    ++RegionOf(nCell).nCount;
}

void LifeformGrid::CountOut(std::int32_t nCell)
{
    if (m_cells[static_cast<std::size_t>(nCell)].nHead == NO_ITEM)
        TileOf(nCell).nOccupied &= ~(std::uint64_t{1} << (static_cast<std::uint32_t>(nCell) % (TILE * TILE)));
    --RegionOf(nCell).nCount;
}

void LifeformGrid::LowerEnergyBound(std::int32_t nCell, std::int32_t nGone)
{
    // Each bound is the largest energy below it, so it falls only where
    // nGone held it, and then is worked out anew from the level below. A
    // bound that only grew would soon say little: where animals have eaten
    // plants down, the plants that are left are seen from close by only.
    Cell& cell = m_cells[static_cast<std::size_t>(nCell)];
    if (nGone < cell.nMaxEnergy)
        return;
    const std::int32_t nHeld = cell.nMaxEnergy;
    cell.nMaxEnergy = LOWEST_ENERGY;
    for (std::int32_t nItem = cell.nHead; nItem != NO_ITEM; nItem = m_items[static_cast<std::size_t>(nItem)].nNext)
        cell.nMaxEnergy = std::max(cell.nMaxEnergy, m_items[static_cast<std::size_t>(nItem)].nEnergy);
    Tile& tile = TileOf(nCell);
    if (cell.nMaxEnergy == nHeld || nHeld < tile.nMaxEnergy)
        return;
    const std::size_t nFirstCell = static_cast<std::size_t>(nCell) / (TILE * TILE) * (TILE * TILE);
    tile.nMaxEnergy = LOWEST_ENERGY;
    for (std::uint64_t nBits = tile.nOccupied; nBits != 0; nBits &= nBits - 1)
        tile.nMaxEnergy = std::max(tile.nMaxEnergy,
                                   m_cells[nFirstCell + static_cast<std::size_t>(std::countr_zero(nBits))].nMaxEnergy);
    Region& region = RegionOf(nCell);
    if (tile.nMaxEnergy == nHeld || nHeld < region.nMaxEnergy)
        return;
    const auto nTile = static_cast<std::int32_t>(TILE);
    const std::int32_t nRegion = m_regionOfTile[static_cast<std::size_t>(nCell) / (TILE * TILE)];
    const std::int32_t nColumn = nRegion % m_nRegionColumns;
    const std::int32_t nRow = nRegion / m_nRegionColumns;
    region.nMaxEnergy = LOWEST_ENERGY;
    for (std::int32_t r = nRow * nTile; r < std::min((nRow + 1) * nTile, m_nTileRows); ++r)
        for (std::int32_t c = nColumn * nTile; c < std::min((nColumn + 1) * nTile, m_nTileColumns); ++c)
            region.nMaxEnergy =
                std::max(region.nMaxEnergy, m_tiles[static_cast<std::size_t>(r * m_nTileColumns + c)].nMaxEnergy);
}

void LifeformGrid::SizeBlocks()
{
    const auto nTile = static_cast<std::int32_t>(TILE);
    const auto blocksOver = [nTile](std::int32_t n) { return (n + nTile - 1) / nTile; };
    m_nTileRows = blocksOver(m_nRows);
    m_nRegionColumns = blocksOver(m_nTileColumns);
    m_nRegionRows = blocksOver(m_nTileRows);
    const auto nTiles = static_cast<std::size_t>(m_nTileColumns) * static_cast<std::size_t>(m_nTileRows);
    m_tiles.assign(nTiles, {0, LOWEST_ENERGY});
    m_regions.assign(static_cast<std::size_t>(m_nRegionColumns) * static_cast<std::size_t>(m_nRegionRows),
                     {0, LOWEST_ENERGY});
    m_regionOfTile.resize(nTiles);
    for (std::int32_t r = 0; r < m_nTileRows; ++r)
        for (std::int32_t c = 0; c < m_nTileColumns; ++c)
            m_regionOfTile[static_cast<std::size_t>(r * m_nTileColumns + c)] =
                (r / nTile) * m_nRegionColumns + c / nTile;
}

void LifeformGrid::Build(std::span<const Member> members, std::vector<std::int32_t>& itemOfMember)
{
    ChooseCellSize(members.size());
    const auto nCells = static_cast<std::size_t>(m_nTileColumns) *
                        ((static_cast<std::size_t>(m_nRows) + TILE - 1) / TILE) * TILE * TILE;
    m_cells.assign(nCells, {NO_ITEM, LOWEST_ENERGY, NO_RANK});
    m_nMaxEnergy = LOWEST_ENERGY;
    SizeBlocks();

    // Sort the items by cell, so that a cell's items lie side by side.
    // Laid out in rank order within each cell: in the order of the members
    // when they come in rank order, as they do from a walk of the list.
    m_buildOrder.resize(members.size());
    std::iota(m_buildOrder.begin(), m_buildOrder.end(), std::size_t{0});
    if (!std::is_sorted(members.begin(), members.end(), RanksBefore))
        std::stable_sort(m_buildOrder.begin(), m_buildOrder.end(),
                         [&members](std::size_t a, std::size_t b) { return RanksBefore(members[a], members[b]); });
    m_cellStart.assign(nCells + 1, 0);
    m_cellOfMember.resize(members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        const std::int32_t nCell = CellOf(members[i].dX, members[i].dY);
        m_cellOfMember[i] = nCell;
        ++m_cellStart[static_cast<std::size_t>(nCell) + 1];
    }
    for (std::size_t c = 0; c < nCells; ++c)
        m_cellStart[c + 1] += m_cellStart[c];
    m_items.resize(members.size());
    m_nFreeItem = NO_ITEM;
    m_nLive = members.size();
    itemOfMember.resize(members.size());
    for (const std::size_t i : m_buildOrder) {
        const std::int32_t nSlot = m_cellStart[static_cast<std::size_t>(m_cellOfMember[i])]++;
        const Member& member = members[i];
        m_items[static_cast<std::size_t>(nSlot)] = {member.dX,    member.dY, member.pLifeform, member.nEnergy,
                                                    member.nRank, NO_ITEM,   member.nTag};
        itemOfMember[i] = nSlot;
    }

    // Link each cell's run of slots; after the loop above each cell's start
    // is the end of its run.
    std::int32_t nSlot = 0;
    for (std::size_t c = 0; c < nCells; ++c) {
        const std::int32_t nEnd = m_cellStart[c];
        Cell& cell = m_cells[c];
        if (nSlot < nEnd) {
            cell.nHead = nSlot;
            NoteHead(cell);
        }
        for (; nSlot < nEnd; ++nSlot) {
            Item& item = m_items[static_cast<std::size_t>(nSlot)];
            item.nNext = nSlot + 1 < nEnd ? nSlot + 1 : NO_ITEM;
            CountIn(static_cast<std::int32_t>(c));
            RaiseEnergyBound(static_cast<std::int32_t>(c), item.nEnergy);
        }
    }
}

std::int32_t LifeformGrid::Insert(const Member& member)
{
    std::int32_t nItem = m_nFreeItem;
    if (nItem != NO_ITEM) {
        m_nFreeItem = m_items[static_cast<std::size_t>(nItem)].nNext;
    } else {
        nItem = static_cast<std::int32_t>(m_items.size());
        m_items.emplace_back();
    }
    m_items[static_cast<std::size_t>(nItem)] = {member.dX,    member.dY, member.pLifeform, member.nEnergy,
                                                member.nRank, NO_ITEM,   member.nTag};
    LinkIntoCell(nItem, CellOf(member.dX, member.dY));
    ++m_nLive;
    return nItem;
}

void LifeformGrid::Remove(std::int32_t nItem)
{
    Item& item = m_items[static_cast<std::size_t>(nItem)];
    UnlinkFromCell(nItem, CellOf(item.dX, item.dY));
    item.pLifeform = nullptr;
    item.nNext = m_nFreeItem;
    m_nFreeItem = nItem;
    --m_nLive;
}

void LifeformGrid::Update(std::int32_t nItem, const Member& member)
{
    Item& item = m_items[static_cast<std::size_t>(nItem)];
    const std::int32_t nOldCell = CellOf(item.dX, item.dY);
    const std::int32_t nCell = CellOf(member.dX, member.dY);
    const bool bRelink = nCell != nOldCell || member.nRank != item.nRank;
    const std::int32_t nOldEnergy = item.nEnergy;
    if (bRelink)
        UnlinkFromCell(nItem, nOldCell);
    item.dX = member.dX;
    item.dY = member.dY;
    item.pLifeform = member.pLifeform;
    item.nEnergy = member.nEnergy;
    item.nRank = member.nRank;
    item.nTag = member.nTag;
    // Mostly only the energy changes (a plant grows or is eaten): the item
    // keeps its place in its cell.
    if (bRelink)
        LinkIntoCell(nItem, nCell);
    else if (member.nEnergy < nOldEnergy)
        LowerEnergyBound(nCell, nOldEnergy);
    else
        RaiseEnergyBound(nCell, member.nEnergy);
}

void LifeformGrid::LinkIntoCell(std::int32_t nItem, std::int32_t nCell)
{
    // In rank order. The cell knows its first item's rank, so a newborn, of
    // the smallest rank yet, goes first without a read of another item.
    Item& item = m_items[static_cast<std::size_t>(nItem)];
    Cell& cell = m_cells[static_cast<std::size_t>(nCell)];
    std::int32_t* pLink = &cell.nHead;
    if (cell.nHead != NO_ITEM && cell.nHeadRank < item.nRank) {
        pLink = &m_items[static_cast<std::size_t>(cell.nHead)].nNext;
        while (*pLink != NO_ITEM && m_items[static_cast<std::size_t>(*pLink)].nRank < item.nRank)
            pLink = &m_items[static_cast<std::size_t>(*pLink)].nNext;
    }
    item.nNext = *pLink;
    *pLink = nItem;
    if (cell.nHead == nItem)
        NoteHead(cell);
    CountIn(nCell);
    RaiseEnergyBound(nCell, item.nEnergy);
}

void LifeformGrid::UnlinkFromCell(std::int32_t nItem, std::int32_t nCell)
{
    // A cell holds a handful of items: walking to the predecessor costs less
    // than keeping a backward link in every item.
    Cell& cell = m_cells[static_cast<std::size_t>(nCell)];
    std::int32_t* pLink = &cell.nHead;
    while (*pLink != nItem)
        pLink = &m_items[static_cast<std::size_t>(*pLink)].nNext;
    const Item& item = m_items[static_cast<std::size_t>(nItem)];
    *pLink = item.nNext;
    if (pLink == &cell.nHead)
        NoteHead(cell);
    CountOut(nCell);
    LowerEnergyBound(nCell, item.nEnergy);
}

void LifeformGrid::NoteHead(Cell& cell) const
{
    if (cell.nHead == NO_ITEM) {
        cell.nHeadRank = NO_RANK;
        return;
    }
    const Item& head = m_items[static_cast<std::size_t>(cell.nHead)];
    cell.nHeadRank = head.nRank;
}

bool LifeformGrid::Covers(double x, double y) const
{
    return x >= ColumnLeft(1) && x < ColumnLeft(m_nColumns - 1) && y >= RowTop(1) && y < RowTop(m_nRows - 1);
}

LifeformGrid::Found LifeformGrid::FindNearest(double x, double y, std::int32_t nSelfRank) const
{
    if (m_nLive == 0 || m_nMaxEnergy < 0)
        return {};
    Search search(x, y, nSelfRank, ColumnOf(x), RowOf(y), std::min<double>(DISTANCE_FAR - 1, m_nMaxEnergy));
    // The one answer is the least distance and rank of all, whatever the
    // order the cells are read in: near cells first, so that the reach
    // shrinks early.
    if (!ScanRings(search, 1, m_nColumns, m_nRows, NEAR_CELL_RINGS,
                   [this, &search](std::int32_t c, std::int32_t r) { ScanCell(search, c, r); }))
        ScanFar(search);
    if (!search.HasBest())
        return {};
    const Item& best = m_items[static_cast<std::size_t>(search.nBestItem)];
    return {best.pLifeform, search.nBestRank, best.nTag, search.nBestItem};
}

template <class ScanBlock>
bool LifeformGrid::ScanRings(Search& search, std::int32_t nSide, std::int32_t nColumns, std::int32_t nRows,
                             std::int32_t nMaxRing, ScanBlock scanBlock) const
{
    const std::int32_t nColumn = search.nColumn / nSide;
    const std::int32_t nRow = search.nRow / nSide;
    // Every block of ring k lies at least (k - 1) blocks plus the observer's
    // own gap to the edge of its block away from it.
    const double dInner =
        std::max(0.0, std::min({search.dX - ColumnLeft(nColumn * nSide), ColumnLeft((nColumn + 1) * nSide) - search.dX,
                                search.dY - RowTop(nRow * nSide), RowTop((nRow + 1) * nSide) - search.dY}));
    const double dSide = nSide * m_dCell;
    const std::int32_t nLastRing = std::max({nColumn, nColumns - 1 - nColumn, nRow, nRows - 1 - nRow});
    for (std::int32_t nRing = 0; nRing <= nLastRing; ++nRing) {
        if (nRing > 0 && (nRing - 1) * dSide + dInner > search.dReach + 1.0 + MARGIN)
            return true;
        if (nRing > nMaxRing)
            return false;
        ForRing(nColumn, nRow, nRing, nColumns, nRows, scanBlock);
    }
    return true;
}

void LifeformGrid::ScanFar(Search& search) const
{
    // Each stage passes over what the stage before scanned: the square of
    // cells, then the square of tiles, which holds it.
    const auto nTile = static_cast<std::int32_t>(TILE);
    static_assert(NEAR_CELL_RINGS <= static_cast<std::int32_t>(TILE) * NEAR_TILE_RINGS);
    const Scanned nearCells{search.nColumn - NEAR_CELL_RINGS, search.nColumn + NEAR_CELL_RINGS,
                            search.nRow - NEAR_CELL_RINGS, search.nRow + NEAR_CELL_RINGS};
    if (ScanRings(search, nTile, m_nTileColumns, m_nTileRows, NEAR_TILE_RINGS,
                  [this, &search, &nearCells](std::int32_t c, std::int32_t r) { ScanTile(search, c, r, nearCells); }))
        return;
    const std::int32_t nTileColumn = search.nColumn / nTile;
    const std::int32_t nTileRow = search.nRow / nTile;
    const Scanned nearTiles{(nTileColumn - NEAR_TILE_RINGS) * nTile, (nTileColumn + NEAR_TILE_RINGS + 1) * nTile - 1,
                            (nTileRow - NEAR_TILE_RINGS) * nTile, (nTileRow + NEAR_TILE_RINGS + 1) * nTile - 1};
    ScanRings(search, REGION_SIDE, m_nRegionColumns, m_nRegionRows, std::numeric_limits<std::int32_t>::max(),
              [this, &search, &nearTiles](std::int32_t c, std::int32_t r) { ScanRegion(search, c, r, nearTiles); });
}

LifeformGrid::Scanned LifeformGrid::CellsOf(std::int32_t nSide, std::int32_t nColumn, std::int32_t nRow) const
{
    return {nColumn * nSide, std::min((nColumn + 1) * nSide, m_nColumns) - 1, nRow * nSide,
            std::min((nRow + 1) * nSide, m_nRows) - 1};
}

bool LifeformGrid::PassesOver(const Search& search, std::int32_t nMaxEnergy, const Scanned& cells,
                              const Scanned& scanned) const
{
    if (scanned.Holds(cells.nFirstColumn, cells.nFirstRow) && scanned.Holds(cells.nLastColumn, cells.nLastRow))
        return true;
    const double dCap = std::min<double>(search.dReach, nMaxEnergy);
    return dCap < 0.0 || GapSquaredToCells(search, cells) > Square(dCap + 1.0 + MARGIN);
}

void LifeformGrid::ScanTile(Search& search, std::int32_t nColumn, std::int32_t nRow, const Scanned& scanned) const
{
    const auto nTile = static_cast<std::int32_t>(TILE);
    const std::int32_t nTileNumber = nRow * m_nTileColumns + nColumn;
    const Tile& tile = m_tiles[static_cast<std::size_t>(nTileNumber)];
    if (tile.nOccupied == 0 || PassesOver(search, tile.nMaxEnergy, CellsOf(nTile, nColumn, nRow), scanned))
        return;
    // Only the cells that hold items, in the order of their numbers.
    for (std::uint64_t nBits = tile.nOccupied; nBits != 0; nBits &= nBits - 1) {
        const auto nBit = static_cast<std::int32_t>(std::countr_zero(nBits));
        const std::int32_t c = nColumn * nTile + nBit % nTile;
        const std::int32_t r = nRow * nTile + nBit / nTile;
        if (!scanned.Holds(c, r))
            ScanCellAt(search, nTileNumber * nTile * nTile + nBit, c, r);
    }
}

void LifeformGrid::ScanRegion(Search& search, std::int32_t nColumn, std::int32_t nRow, const Scanned& scanned) const
{
    const Region& region = m_regions[static_cast<std::size_t>(nRow * m_nRegionColumns + nColumn)];
    if (region.nCount == 0 || PassesOver(search, region.nMaxEnergy, CellsOf(REGION_SIDE, nColumn, nRow), scanned))
        return;
    const auto nTile = static_cast<std::int32_t>(TILE);
    const std::int32_t nLastRow = std::min((nRow + 1) * nTile, m_nTileRows) - 1;
    const std::int32_t nLastColumn = std::min((nColumn + 1) * nTile, m_nTileColumns) - 1;
    for (std::int32_t r = nRow * nTile; r <= nLastRow; ++r)
        for (std::int32_t c = nColumn * nTile; c <= nLastColumn; ++c)
            ScanTile(search, c, r, scanned);
}

void LifeformGrid::Offer(Search& search, std::int32_t nDistance, std::int32_t nRank, std::int32_t nItem) const
{
    if (nDistance >= DISTANCE_FAR)
        return;
    if (search.HasBest() &&
        (nDistance > search.nBestDistance || (nDistance == search.nBestDistance && nRank > search.nBestRank)))
        return;
    search.nBestRank = nRank;
    search.nBestDistance = nDistance;
    search.nBestItem = nItem;
    search.dReach = std::min<double>(search.dReach, nDistance);
}

std::size_t LifeformGrid::Bytes() const { return m_items.size() * sizeof(Item) + m_cells.size() * sizeof(Cell); }

bool LifeformGrid::OutgrowsCaches() const { return Bytes() > CACHED_BYTES; }

void LifeformGrid::PreloadCells(double x, double y) const
{
    if (!OutgrowsCaches())
        return;
    std::int32_t nPreloaded = 0;
    ForCellsAround(x, y, [this, &nPreloaded](std::size_t nCell) { nPreloaded ^= m_cells[nCell].nHead; });
    m_nPreloaded = nPreloaded;
}

void LifeformGrid::PreloadItems(double x, double y) const
{
    if (!OutgrowsCaches())
        return;
    std::int32_t nPreloaded = 0;
    ForCellsAround(x, y, [this, &nPreloaded](std::size_t nCell) {
        const std::int32_t nHead = m_cells[nCell].nHead;
        if (nHead == NO_ITEM)
            return;
        const std::size_t nEnd = std::min(static_cast<std::size_t>(nHead) + ITEMS_PRELOADED, m_items.size());
        for (auto nItem = static_cast<std::size_t>(nHead); nItem < nEnd; ++nItem)
            nPreloaded ^= m_items[nItem].nRank;
    });
    m_nPreloaded = nPreloaded;
}

void LifeformGrid::PrefetchCells(double x, double y) const
{
    ForCellsAround(x, y, [this](std::size_t nCell) { Prefetch(&m_cells[nCell]); });
}

void LifeformGrid::PrefetchItems(double x, double y) const
{
    // A prefetch every other item: two of them take a little more than a line.
    ForCellsAround(x, y, [this](std::size_t nCell) {
        const std::int32_t nHead = m_cells[nCell].nHead;
        if (nHead == NO_ITEM)
            return;
        const std::size_t nEnd = std::min(static_cast<std::size_t>(nHead) + ITEMS_PREFETCHED, m_items.size());
        for (auto nItem = static_cast<std::size_t>(nHead); nItem < nEnd; nItem += 2)
            Prefetch(&m_items[nItem]);
    });
}

template <class Visit>
void LifeformGrid::ForCellsAround(double x, double y, Visit visit) const
{
    if (m_cells.empty())
        return;
    const std::int32_t nColumn = ColumnOf(x);
    const std::int32_t nRow = RowOf(y);
    const std::int32_t nFirstColumn = std::max(nColumn - 1, 0);
    const std::int32_t nLastColumn = std::min(nColumn + 1, m_nColumns - 1);
    const std::int32_t nFirstRow = std::max(nRow - 1, 0);
    const std::int32_t nLastRow = std::min(nRow + 1, m_nRows - 1);
    for (std::int32_t r = nFirstRow; r <= nLastRow; ++r)
        for (std::int32_t c = nFirstColumn; c <= nLastColumn; ++c)
            visit(static_cast<std::size_t>(CellAt(c, r)));
}

double LifeformGrid::GapSquaredToCell(const Search& search, std::int32_t nColumn, std::int32_t nRow) const
{
    // The outermost cells reach out without end, but only away from a covered
    // observer, so their edges towards it bound the gap as well.
    return Square(GapToSpan(search.dX, ColumnLeft(nColumn), ColumnLeft(nColumn + 1))) +
           Square(GapToSpan(search.dY, RowTop(nRow), RowTop(nRow + 1)));
}

double LifeformGrid::GapSquaredToCells(const Search& search, const Scanned& cells) const
{
    // As for a cell: the outermost cells reach out only away from the observer.
    return Square(GapToSpan(search.dX, ColumnLeft(cells.nFirstColumn), ColumnLeft(cells.nLastColumn + 1))) +
           Square(GapToSpan(search.dY, RowTop(cells.nFirstRow), RowTop(cells.nLastRow + 1)));
}

void LifeformGrid::ScanCellAt(Search& search, std::int32_t nCell, std::int32_t nColumn, std::int32_t nRow) const
{
    const Cell& cell = m_cells[static_cast<std::size_t>(nCell)];
    if (cell.nHead == NO_ITEM)
        return;
    if (RanksOutOfReach(search, cell.nHeadRank))
        return;
    const double dCap = std::min<double>(search.dReach, cell.nMaxEnergy);
    if (dCap < 0.0 || GapSquaredToCell(search, nColumn, nRow) > Square(dCap + 1.0 + MARGIN))
        return;
    for (std::int32_t nItem = cell.nHead; nItem != NO_ITEM; nItem = m_items[static_cast<std::size_t>(nItem)].nNext)
        if (!Consider(search, nItem))
            return;
}

bool LifeformGrid::RanksOutOfReach(const Search& search, std::int32_t nRank) const
{
    // Copied distances are never negative: once the best reads 0, an item
    // that ranks after it cannot win, and in a cell's rank order neither can
    // any after that. At a million plants about ten lie within distance 0 of
    // an observer, and this spares reading most of the cells around its own.
    return search.nBestDistance == 0 && nRank > search.nBestRank;
}

bool LifeformGrid::Consider(Search& search, std::int32_t nItem) const
{
    const Item& item = m_items[static_cast<std::size_t>(nItem)];
    // The items after this one rank after it.
    if (RanksOutOfReach(search, item.nRank))
        return false;
    // Beyond its own energy a lifeform reads DISTANCE_FAR.
    const double dCap = std::min<double>(search.dReach, item.nEnergy);
    if (dCap < 0.0 || item.nRank == search.nSelfRank)
        return true;
    const double dx = item.dX - search.dX;
    const double dy = item.dY - search.dY;
    const double dSquared = dx * dx + dy * dy;
    if (!(dSquared <= Square(dCap + 1.0 + MARGIN)))
        return true;
    // The copy reads as the lifeform would, and dSquared is computed as
    // DistanceTo computes it: the distance is settled here. One of larger
    // rank at least as far as the best cannot win: sqrt is monotonic and
    // exact at a whole square, so it would read no less than the best.
    if (search.HasBest() && item.nRank > search.nBestRank && dSquared >= Square(search.nBestDistance))
        return true;
    Offer(search, CLifeform::DistanceOfSquare(dSquared, item.nEnergy), item.nRank, nItem);
    return true;
}
