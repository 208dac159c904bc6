#pragma once
#include <cstdint>
#include <vector>

class CLifeform;

// A uniform grid over the positions of one class of lifeforms (food plants,
// or animals), answering "which of them does an observer perceive as the
// nearest" without asking every one of them.
//
// The answer is the one an animal's own perception would keep: the smallest
// DistanceTo value below DISTANCE_FAR, ties going to the smallest rank (the
// one nearer the head of the list). The grid only prunes: every candidate
// that could win is asked its DistanceTo itself. Each item keeps a copy of
// its lifeform's position and energy, which the owner refreshes after every
// operation that may have changed them.
//
// Cells cover a box around the field; positions beyond the box fall into its
// outermost cells, which reach out without end. Removed items stay linked as
// tombstones until the next Build.
class LifeformGrid {
public:
    static constexpr std::int32_t NO_ITEM = -1;

    struct Member {
        CLifeform* pLifeform;
        std::int32_t nRank; // list order: smaller is nearer the head
        std::int32_t nTag;  // the owner's id for the lifeform, handed back by FindNearest
    };

    struct Found {
        CLifeform* pLifeform = nullptr;
        std::int32_t nTag = 0;
    };

    // Empties the grid and fills it with the members, choosing the cell size
    // from their number. itemOfMember receives each member's item.
    void Build(const std::vector<Member>& members, std::vector<std::int32_t>& itemOfMember);

    // Adds a lifeform at its current position; returns its item.
    std::int32_t Insert(const Member& member);

    // Takes the item out of every later answer.
    void Remove(std::int32_t nItem);

    // Reads the item's lifeform again (position and energy); returns the
    // item that now holds it, a new one when it has changed cells.
    std::int32_t Refresh(std::int32_t nItem);

    // True when an observer at (x, y) lies in the grid's inner cells, where
    // FindNearest can bound the distance of every ring of cells around it.
    bool Covers(double x, double y) const;

    // The lifeform that an observer at (x, y) perceives as the nearest of the
    // grid's lifeforms other than pSelf; none when every one reads DISTANCE_FAR.
    // The observer must be covered.
    Found FindNearest(double x, double y, const CLifeform* pSelf) const;

private:
    struct Item {
        double dX;
        double dY;
        CLifeform* pLifeform; // null once removed
        std::int32_t nEnergy;
        std::int32_t nRank;
        std::int32_t nTag;
        std::int32_t nNext;
    };

    struct Search;

    void ChooseCellSize(std::size_t nMembers);
    std::int32_t ColumnOf(double x) const;
    std::int32_t RowOf(double y) const;
    std::int32_t CellOf(double x, double y) const;
    void RaiseEnergyBound(std::int32_t nCell, std::int32_t nEnergy);
    double ColumnLeft(std::int32_t nColumn) const;
    double RowTop(std::int32_t nRow) const;
    double GapSquaredToCell(const Search& search, std::int32_t nColumn, std::int32_t nRow) const;
    void ScanRing(Search& search, std::int32_t nRing) const;
    void ScanCell(Search& search, std::int32_t nColumn, std::int32_t nRow) const;
    void Consider(Search& search, const Item& item) const;

    double m_dCell = 1.0;
    double m_dInverseCell = 1.0;
    std::int32_t m_nColumns = 0;
    std::int32_t m_nRows = 0;
    std::vector<std::int32_t> m_heads;         // first item of each cell
    std::vector<std::int32_t> m_cellMaxEnergy; // upper bound of the energies in each cell
    std::int32_t m_nMaxEnergy = 0;             // upper bound over all cells
    std::vector<Item> m_items;
    std::vector<Item> m_scratch;
    std::vector<std::int32_t> m_cellStart;
};
