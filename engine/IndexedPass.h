#pragma once
#include <cstdint>
#include <vector>

#include "LifeformGrid.h"

class CAnimal;
class CLifeform;
class CLifeformList;
struct LifeformNode;

// One pass of the simulation step over the list, with the same turns, the
// same random draws and the same result as the literal step, but finding each
// animal's nearest food plant and nearest other animal through two grids
// instead of letting it perceive every lifeform.
//
// Nothing the lifeforms do is copied here: each turn calls the lifeform's own
// Step and Act; the pass only keeps its grids in step with what those calls
// changed (the lifeform itself, the food it ate, the target it turned to,
// its partner, and the newborns at the head of the list).
//
// Ranks follow list order: the lifeforms found at the start get 0, 1, 2, ...
// from the head, and each newborn, linked in at the head, one less than the
// newborn before it (-1, -2, ...).
class IndexedPass {
public:
    IndexedPass() = default;
    IndexedPass(const IndexedPass&) = delete;
    IndexedPass& operator=(const IndexedPass&) = delete;

    // Runs one pass. False, with the list untouched, when the list holds a
    // lifeform of a class whose perception the grids do not stand for.
    bool Run(CLifeformList& list);

private:
    // Which turn a lifeform takes: a food plant perceives nothing and its Act
    // does nothing; an animal's perception is answered by the grids.
    enum class Turn : std::uint8_t { Food, Animal };

    // What the pass knows of one lifeform: what its grid item holds, kept
    // here as well so that a turn which changed neither its position nor
    // raised its energy leaves the grid untouched.
    struct Entry {
        CLifeform* pLifeform;
        double dX;
        double dY;
        std::int32_t nEnergyBound;
        std::int32_t nItem;
        bool bFoodGrid; // perceived as food (kind KIND_FOOD), else as an animal
        Turn turn;
    };

    Entry& EntryOf(std::int32_t nRank);
    std::int32_t RankOf(std::size_t nEntry) const;

    bool IndexList();
    void AddEntry(CLifeform* pLifeform, Turn turn);
    LifeformGrid& GridOf(const Entry& entry);
    void Refresh(std::int32_t nRank);
    void RefreshAll();
    void AdmitNewborns(LifeformNode*& pPredecessor);
    // Gives the node its turn; returns its successor as read after Act.
    LifeformNode* TakeTurn(LifeformNode* pNode, std::int32_t nRank, LifeformNode*& pPredecessor);
    void PerceiveAndAct(CAnimal& animal, std::int32_t nRank);
    void PerceiveEveryLifeform(CAnimal& animal);
    void RemoveDead(std::int32_t nRank, LifeformNode* pPredecessor);

    CLifeformList* m_pList = nullptr;
    // The lifeforms found at the start, by rank, then the newborns.
    std::vector<Entry> m_entries;
    std::int32_t m_nFoundAtStart = 0;
    LifeformGrid m_food;
    LifeformGrid m_animals;
    std::vector<LifeformGrid::Member> m_foodMembers;
    std::vector<LifeformGrid::Member> m_animalMembers;
    std::vector<std::int32_t> m_items;
    std::vector<LifeformNode*> m_newborns;
    LifeformNode* m_pKnownHead = nullptr;
};
