#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "LifeformGrid.h"

class CAnimal;
class CLifeform;
class CLifeformList;
struct LifeformNode;

// The fast step: one step over the list with the same turns, the same random
// draws and the same result as the reference step (SimulateStep), but
// finding each animal's nearest food plant and nearest other animal through
// two grids instead of letting it perceive every lifeform. A run keeps one
// (see Simulation), so that its index lasts from one step to the next.
//
// Nothing the lifeforms do is copied here: each turn calls the lifeform's own
// Step and Act; the pass only keeps its grids in step with what those calls
// changed (the lifeform itself, the food it ate, the target it turned to,
// its partner, and the newborns at the head of the list).
//
// The index outlives the pass: the next pass over the same list walks the
// list once against it, taking in whatever changed in between (moves, energy,
// births and deaths of the pass before), and builds it afresh only when the
// list no longer holds what it describes, or when so many lifeforms have come
// and gone that its memory no longer follows list order.
//
// Ranks follow list order: the lifeforms found when the index is built get
// 0, 1, 2, ... from the head, and each newborn, linked in at the head, one
// less than the newborn before it (-1, -2, ...), in this pass and the later
// ones.
class FastStep {
public:
    // From this size of the food grid on most of its reads miss the last
    // cache level too. Below it, working out where the next animal's search
    // will start costs more than asking for its memory ahead saves: 50,000
    // lifeforms (a food grid of 2.3 MB) lost 2 %, 200,000 (9 MB) gained 6 %.
    static constexpr std::size_t READ_AHEAD_BYTES = std::size_t{4} << 20;

    FastStep() = default;
    // Reads ahead for the next animal once the food grid takes more than
    // nReadAheadBytes.
    explicit FastStep(std::size_t nReadAheadBytes) : m_nReadAheadBytes(nReadAheadBytes) {}
    FastStep(const FastStep&) = delete;
    FastStep& operator=(const FastStep&) = delete;

    // One step of the list, bit for bit as SimulateStep takes it. A list
    // that holds a lifeform of a class whose perception the grids do not
    // stand for (only tests make such classes) takes the reference step.
    // Once *pAbandon is set (from any thread), the step stops before the
    // next turn and returns false: the list is then half stepped, and the
    // index is built afresh at the next step.
    bool Step(CLifeformList& list, const std::atomic<bool>* pAbandon = nullptr);

private:
    enum class Pass { Done, Abandoned, NotForTheGrids };
    // NotForTheGrids, with the list untouched, for a list the grids cannot
    // stand for.
    Pass Run(CLifeformList& list, const std::atomic<bool>* pAbandon);
    // Which turn a lifeform takes: a food plant perceives nothing and its Act
    // does nothing; an animal's perception is answered by the grids.
    enum class Turn : std::uint8_t { Food, Animal };

    // What the index knows of one lifeform: what its grid item holds, kept
    // here as well so that a turn which changed neither its position nor its
    // energy leaves the grid untouched. Slots stay with their lifeform while
    // it is indexed; the grids name lifeforms by slot. An Entry is what the
    // check of the list at the start of a pass reads, 32 bytes; the rest of
    // the slot is kept apart (GridPlace), so that the check streams through less
    // memory.
    struct Entry {
        CLifeform* pLifeform;
        double dX;
        double dY;
        std::int32_t nEnergy;
        bool bFoodGrid; // perceived as food (kind KIND_FOOD), else as an animal
        Turn turn;
    };
    struct GridPlace {
        std::int32_t nItem; // NO_ITEM while the slot is free
        std::int32_t nRank;
    };

    static constexpr std::int32_t NO_SLOT = -1;

    // The turn of a lifeform of either class that the grids know; false for
    // any other class.
    static bool TurnOf(const CLifeform& lifeform, Turn& turn);
    bool Reconcile();
    bool NeedsRebuild() const;
    bool Rebuild();
    std::int32_t NewSlot(CLifeform* pLifeform, Turn turn, std::int32_t nRank);
    static void PrefetchLifeform(const LifeformGrid::Found& found);
    LifeformGrid& GridOf(const Entry& entry);
    LifeformGrid::Member MemberOf(std::int32_t nSlot) const;
    void Refresh(std::int32_t nSlot);
    void RefreshAll();
    void RefreshFound(const LifeformGrid& grid, const LifeformGrid::Found& found);
    // Indexes the lifeforms linked in at the head since the last call; only
    // called when the head has changed.
    void AdmitNewborns(LifeformNode*& pPredecessor);
    // Gives the node its turn; returns its successor as read after Act.
    LifeformNode* TakeTurn(LifeformNode* pNode, std::size_t nTurn, LifeformNode*& pPredecessor);
    void PerceiveAndAct(CAnimal& animal, std::int32_t nSlot, std::size_t nTurn);
    // The animal that takes the first turn after nTurn in this pass; null
    // when none does. Asked with rising turns only.
    const CAnimal* NextAnimalAfter(std::size_t nTurn);
    // True when an animal takes the turn. Asked for every turn in order.
    bool IsAnimalTurn(std::size_t nTurn);
    void PerceiveEveryLifeform(CAnimal& animal);
    void RemoveDead(std::size_t nTurn, LifeformNode* pPredecessor);

    // The list the index describes as it stood at the end of the last pass;
    // null when there is none.
    CLifeformList* m_pIndexed = nullptr;
    CLifeformList* m_pList = nullptr;
    LargePageVector<Entry> m_slots;
    LargePageVector<GridPlace> m_gridPlaces; // of each slot
    LargePageVector<std::int32_t> m_freeSlots;
    // The slots of the lifeforms that take a turn in this pass, in list
    // order; NO_SLOT once removed.
    LargePageVector<std::int32_t> m_turns;
    LargePageVector<std::int32_t> m_nextTurns;
    // The turns of m_turns that animals take, in order, with the animal
    // taking each, and the first of them not yet passed in this pass.
    struct AnimalTurn {
        std::size_t nTurn;
        const CAnimal* pAnimal;
    };
    LargePageVector<AnimalTurn> m_animalTurns;
    LargePageVector<AnimalTurn> m_nextAnimalTurns;
    std::size_t m_nAnimalCursor = 0;
    // The first of them whose turn has not yet been taken.
    std::size_t m_nTurnCursor = 0;
    // The slots of the lifeforms born in this pass, oldest first.
    std::vector<std::int32_t> m_newborns;
    // True once a turn of this pass has been removed (its lifeform died).
    bool m_bTurnsRemoved = false;
    std::vector<LifeformNode*> m_newbornNodes;
    std::int32_t m_nNextNewbornRank = -1;
    // Lifeforms indexed when the index was last built, and admitted since.
    std::size_t m_nBuiltFor = 0;
    std::size_t m_nAdmitted = 0;
    bool m_bForeignNewborn = false;
    LifeformGrid m_food;
    LifeformGrid m_animals;
    LargePageVector<LifeformGrid::Member> m_foodMembers;
    LargePageVector<LifeformGrid::Member> m_animalMembers;
    std::vector<std::int32_t> m_items;
    LifeformNode* m_pKnownHead = nullptr;
    std::size_t m_nReadAheadBytes = READ_AHEAD_BYTES;
};
