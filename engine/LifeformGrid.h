#pragma once
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "LargePageAllocator.h"

class CLifeform;

// A uniform grid over the positions of one class of lifeforms (food plants,
// or animals), answering "which of them does an observer perceive as the
// nearest" without asking every one of them.
//
// The answer is the one an animal's own perception would keep: the smallest
// DistanceTo value below DISTANCE_FAR, ties going to the smallest rank (the
// one nearer the head of the list). It files a copy of each lifeform's
// position and energy, which the owner updates whenever either changes, and
// reads the distance of a candidate from that copy: a search touches no
// lifeform, whose memory lies elsewhere. So it stands only for lifeforms
// whose DistanceTo is the base class's (food plants and animals).
//
// Each cell keeps its items in rank order, so that a search can leave a
// cell as soon as the rest of it cannot win.
//
// Cells cover a box around the field; positions beyond the box fall into its
// outermost cells. An item keeps its number from Insert (or Build) until it
// is removed, whatever cells it moves through, so that the owner can keep it
// from one step to the next; the number of a removed item is given to a later
// one.
class LifeformGrid {
public:
    static constexpr std::int32_t NO_ITEM = -1;
    static constexpr std::int32_t NO_RANK = std::numeric_limits<std::int32_t>::min();

    // A lifeform as filed: its position and energy as the owner read them,
    // its rank in list order (smaller is nearer the head), and a number of
    // the owner's own by which an answer names it.
    struct Member {
        CLifeform* pLifeform;
        double dX;
        double dY;
        std::int32_t nEnergy;
        std::int32_t nRank;
        std::int32_t nTag;
    };

    struct Found {
        CLifeform* pLifeform = nullptr;
        std::int32_t nRank = NO_RANK;
        std::int32_t nTag = NO_ITEM;
        std::int32_t nItem = NO_ITEM; // the item it was found under
    };

    // Empties the grid and fills it with the members, choosing the cell size
    // from their number. itemOfMember receives each member's item.
    void Build(std::span<const Member> members, std::vector<std::int32_t>& itemOfMember);

    // Files a member; returns its item.
    std::int32_t Insert(const Member& member);

    // Takes the item out of the grid.
    void Remove(std::int32_t nItem);

    // Files the item's lifeform anew as the member describes it, under the
    // same item.
    void Update(std::int32_t nItem, const Member& member);

    // True when the item holds exactly this position and energy, read from
    // the grid's own memory, which a search has just brought near.
    bool Holds(std::int32_t nItem, double x, double y, std::int32_t nEnergy) const
    {
        const Item& item = m_items[static_cast<std::size_t>(nItem)];
        return item.dX == x && item.dY == y && item.nEnergy == nEnergy;
    }

    // The number of items filed.
    std::size_t Count() const { return m_nLive; }

    // True when so many items have come since Build that it would now
    // choose smaller cells.
    bool Outgrown() const;

    // True when an observer at (x, y) lies in the grid's inner cells, where
    // FindNearest can bound the distance of every ring of cells around it.
    bool Covers(double x, double y) const;

    // Read what a search from (x, y) will read first: the cells around it,
    // and once those have come, their first items. Both only read, so that
    // memory answers all of them at once instead of one after the other; a
    // search runs without, only slower. (A prefetch hint would not wait on
    // memory either, but where its page is not at hand the processor may
    // drop it.) A grid small enough to stay in the caches is not read ahead.
    void PreloadCells(double x, double y) const;
    void PreloadItems(double x, double y) const;
    // True when the grid is too large to stay in the caches, where reading
    // ahead pays.
    bool OutgrowsCaches() const;

    // The memory its cells and items take.
    std::size_t Bytes() const;

    // Ask for the cells around (x, y), and later for their first items,
    // without waiting for them: for an observer that will search from there
    // a turn later, while the turns in between run. PrefetchItems reads the cells,
    // so it pays once those have come.
    void PrefetchCells(double x, double y) const;
    void PrefetchItems(double x, double y) const;

    // The lifeform that an observer at (x, y) perceives as the nearest of the
    // filed ones other than the one of rank nSelfRank; none when every one
    // reads DISTANCE_FAR. The observer must be covered.
    Found FindNearest(double x, double y, std::int32_t nSelfRank) const;

private:
    struct Item {
        double dX;
        double dY;
        CLifeform* pLifeform;
        std::int32_t nEnergy;
        std::int32_t nRank;
        std::int32_t nNext; // the next item of its cell, or of the free ones
        std::int32_t nTag;
    };

    // Cells are numbered tile by tile, TILE by TILE cells to a tile, so that
    // the few cells around an observer, and the items that Build lays out in
    // cell order, mostly share the same pages of memory.
    static constexpr std::uint32_t TILE = 8;

    // A cell also knows its first item's rank, the smallest of its items,
    // so that a search can pass a cell over, and a newborn (the smallest
    // rank yet) go first, without reading an item.
    struct Cell {
        std::int32_t nHead;      // first item
        std::int32_t nMaxEnergy; // the largest energy of its items; the lowest value when empty
        std::int32_t nHeadRank;  // the first item's, the smallest; NO_RANK when empty
    };

    // What a square of cells holds in all, so that a search passes over an
    // empty or dim square at one look instead of a look at each of its
    // cells: where food has run out, the nearest plant may lie hundreds of
    // cells away. A tile, TILE by TILE cells, knows which of its cells hold
    // items, one bit each in the order of their numbers; a region, TILE by
    // TILE tiles, how many items it holds. Each keeps the largest energy of
    // its items, the lowest value when empty.
    struct Tile {
        std::uint64_t nOccupied;
        std::int32_t nMaxEnergy;
    };
    struct Region {
        std::int32_t nCount;
        std::int32_t nMaxEnergy;
    };

    // A rectangle of cells that a search has scanned already.
    struct Scanned {
        std::int32_t nFirstColumn;
        std::int32_t nLastColumn;
        std::int32_t nFirstRow;
        std::int32_t nLastRow;

        bool Holds(std::int32_t nColumn, std::int32_t nRow) const
        {
            return nColumn >= nFirstColumn && nColumn <= nLastColumn && nRow >= nFirstRow && nRow <= nLastRow;
        }
    };

    struct Search;

    static double CellSizeFor(std::size_t nMembers);
    void ChooseCellSize(std::size_t nMembers);
    std::int32_t ColumnOf(double x) const;
    std::int32_t RowOf(double y) const;
    std::int32_t CellOf(double x, double y) const;
    std::int32_t CellAt(std::int32_t nColumn, std::int32_t nRow) const;
    void RaiseEnergyBound(std::int32_t nCell, std::int32_t nEnergy);
    // After an item of the cell whose energy was nGone has left it, or has
    // less energy now.
    void LowerEnergyBound(std::int32_t nCell, std::int32_t nGone);
    void SizeBlocks();
    Tile& TileOf(std::int32_t nCell) { return m_tiles[static_cast<std::size_t>(nCell) / (TILE * TILE)]; }
    Region& RegionOf(std::int32_t nCell)
    {
        return m_regions[static_cast<std::size_t>(m_regionOfTile[static_cast<std::size_t>(nCell) / (TILE * TILE)])];
    }
    // After the item is linked into its cell, or unlinked from it.
    void CountIn(std::int32_t nCell);
    void CountOut(std::int32_t nCell);
    void LinkIntoCell(std::int32_t nItem, std::int32_t nCell);
    // Both before the item's position changes and after it is filed.
    void UnlinkFromCell(std::int32_t nItem, std::int32_t nCell);
    void NoteHead(Cell& cell) const;
    double ColumnLeft(std::int32_t nColumn) const;
    double RowTop(std::int32_t nRow) const;
    double GapSquaredToCell(const Search& search, std::int32_t nColumn, std::int32_t nRow) const;
    template <class Visit>
    void ForCellsAround(double x, double y, Visit visit) const;
    double GapSquaredToCells(const Search& search, const Scanned& cells) const;
    // The cells of the square of nSide cells a side at (nColumn, nRow) in
    // squares, cut to the grid.
    Scanned CellsOf(std::int32_t nSide, std::int32_t nColumn, std::int32_t nRow) const;
    // Scans the rings of squares of nSide cells a side (nColumns by nRows of
    // them) around the observer's, from the first, up to nMaxRing; true when
    // no square beyond can hold a winner.
    template <class ScanBlock>
    bool ScanRings(Search& search, std::int32_t nSide, std::int32_t nColumns, std::int32_t nRows, std::int32_t nMaxRing,
                   ScanBlock scanBlock) const;
    // Past the first rings of cells: rings of tiles, then of regions.
    void ScanFar(Search& search) const;
    // True when nothing of the block's cells can win: empty, scanned
    // already, too dim or out of reach.
    bool PassesOver(const Search& search, std::int32_t nMaxEnergy, const Scanned& cells, const Scanned& scanned) const;
    void ScanTile(Search& search, std::int32_t nColumn, std::int32_t nRow, const Scanned& scanned) const;
    void ScanRegion(Search& search, std::int32_t nColumn, std::int32_t nRow, const Scanned& scanned) const;
    void ScanCell(Search& search, std::int32_t nColumn, std::int32_t nRow) const
    {
        ScanCellAt(search, CellAt(nColumn, nRow), nColumn, nRow);
    }
    void ScanCellAt(Search& search, std::int32_t nCell, std::int32_t nColumn, std::int32_t nRow) const;
    // True when neither an item of rank nRank nor any after it in its cell
    // can beat the best found.
    bool RanksOutOfReach(const Search& search, std::int32_t nRank) const;
    // False when no later item of the cell can win.
    bool Consider(Search& search, std::int32_t nItem) const;
    // Takes the item as the best found so far when its distance and rank beat
    // the best's.
    void Offer(Search& search, std::int32_t nDistance, std::int32_t nRank, std::int32_t nItem) const;

    double m_dCell = 1.0;
    double m_dInverseCell = 1.0;
    std::int32_t m_nColumns = 0;
    std::int32_t m_nRows = 0;
    std::int32_t m_nTileColumns = 0;
    LargePageVector<Cell> m_cells;
    std::int32_t m_nMaxEnergy = 0;                           // upper bound over all cells
    static constexpr std::int32_t REGION_SIDE = TILE * TILE; // cells
    std::int32_t m_nTileRows = 0;
    std::int32_t m_nRegionColumns = 0;
    std::int32_t m_nRegionRows = 0;
    LargePageVector<Tile> m_tiles;     // row by row, as the cells number them
    LargePageVector<Region> m_regions; // row by row
    LargePageVector<std::int32_t> m_regionOfTile;
    LargePageVector<Item> m_items;
    std::int32_t m_nFreeItem = NO_ITEM;
    std::size_t m_nLive = 0;
    LargePageVector<std::int32_t> m_cellOfMember;
    LargePageVector<std::int32_t> m_cellStart;
    LargePageVector<std::size_t> m_buildOrder;
    // Where PreloadCells and PreloadItems leave what they read, so that the
    // reads are kept.
    mutable std::int32_t m_nPreloaded = 0;
};
