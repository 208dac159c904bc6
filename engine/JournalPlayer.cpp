#include "JournalPlayer.h"

#include <algorithm>

#include "RunJournal.h"
#include "Simulation.h"

namespace {
// The record at the first Start and that Start.
constexpr std::size_t OPENING_EVENTS = 2;
} // namespace

JournalPlayer::JournalPlayer(const RunJournal& journal, Simulation& simulation)
    : m_journal(journal), m_simulation(simulation)
{
}

void JournalPlayer::Begin()
{
    m_simulation.Random().SetState(m_journal.nRandomState);
    for (m_nNext = 0; m_nNext < OPENING_EVENTS && m_nNext < m_journal.events.size(); ++m_nNext)
        Apply(m_nNext);
}

void JournalPlayer::GoOnAfter(std::int64_t nSteps)
{
    // The opening entries made the run's step 0, whatever its step now.
    m_nNext = std::min(OPENING_EVENTS, m_journal.events.size());
    while (m_nNext < m_journal.events.size() && m_journal.events[m_nNext].nStep < nSteps)
        ++m_nNext;
}

bool JournalPlayer::ApplyAfter(std::int64_t nSteps)
{
    for (; m_nNext < m_journal.events.size() && m_journal.events[m_nNext].nStep <= nSteps; ++m_nNext)
        if (!Apply(m_nNext))
            return false;
    return true;
}

bool JournalPlayer::Apply(std::size_t nEvent)
{
    const JournalEvent& event = m_journal.events[nEvent];
    switch (event.kind) {
    case JournalEvent::Kind::Record:
        m_simulation.Record() = event.record;
        return true;
    case JournalEvent::Kind::Start:
        return m_simulation.Start(event.nAnimals, event.nFood);
    case JournalEvent::Kind::Reset:
        m_simulation.Reset();
        return true;
    case JournalEvent::Kind::Back:
        return true; // the state at a branch point is the one the entries before it made
    }
    return true;
}
