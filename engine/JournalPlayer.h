#pragma once
#include <cstddef>
#include <cstdint>

class CLifeformList;
class RunJournal;
struct SimParameters;

// Plays a run journal's entries onto a population and its record, so that
// stepping between them makes the journal's run again. The caller steps;
// the player applies, after each step count, what happened there.
class JournalPlayer {
public:
    // The record is the one every lifeform of the list reads; the player
    // writes it in place, as the desktop program does.
    JournalPlayer(const RunJournal& journal, CLifeformList& list, SimParameters& record);

    // Sets the random state, gives the record its values at the first Start
    // and seeds that Start: the run's step 0.
    void Begin();

    // Applies what happened after nSteps steps, before the next one. A Start
    // that would bring the population above nPopulationLimit is not made:
    // the result is then false and the run must stop there.
    bool ApplyAfter(std::int64_t nSteps, std::int64_t nPopulationLimit);

private:
    const RunJournal& m_journal;
    CLifeformList& m_list;
    SimParameters& m_record;
    std::size_t m_nNext = 0;
};
