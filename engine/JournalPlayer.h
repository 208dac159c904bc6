#pragma once
#include <cstddef>
#include <cstdint>

class RunJournal;
class Simulation;

// Plays a run journal's entries onto a simulation, so that stepping between
// them makes the journal's run again. The caller steps; the player applies,
// after each step count, what happened there.
class JournalPlayer {
public:
    JournalPlayer(const RunJournal& journal, Simulation& simulation);

    // Sets the random state, gives the record its values at the first Start
    // and seeds that Start: the run's step 0.
    void Begin();

    // Takes up the journal at a state of its run taken after nSteps steps,
    // before what happened there was applied: the entries of those steps
    // and later ones are still to come.
    void GoOnAfter(std::int64_t nSteps);

    // Applies what happened after nSteps steps, before the next one. False
    // when a Start would go beyond the population limit: it is not made, and
    // the run must stop there.
    bool ApplyAfter(std::int64_t nSteps);

private:
    bool Apply(std::size_t nEvent);

    const RunJournal& m_journal;
    Simulation& m_simulation;
    std::size_t m_nNext = 0;
};
