#include "JournalPlayer.h"

#include "CLifeformList.h"
#include "PopulationSeeding.h"
#include "RunJournal.h"
#include "SimRandom.h"
#include "SimulationStep.h"

namespace {
// The record at the first Start and that Start.
constexpr std::size_t OPENING_EVENTS = 2;
} // namespace

JournalPlayer::JournalPlayer(const RunJournal& journal, CLifeformList& list, SimParameters& record)
    : m_journal(journal), m_list(list), m_record(record)
{
}

void JournalPlayer::Begin()
{
    SetSimRandomState(m_journal.nRandomState);
    m_nNext = 0;
    for (; m_nNext < OPENING_EVENTS && m_nNext < m_journal.events.size(); ++m_nNext) {
        const JournalEvent& event = m_journal.events[m_nNext];
        if (event.kind == JournalEvent::Kind::Record)
            m_record = event.record;
        else if (event.kind == JournalEvent::Kind::Start)
            SeedPopulation(m_list, &m_record, event.nAnimals, event.nFood);
    }
}

bool JournalPlayer::ApplyAfter(std::int64_t nSteps, std::int64_t nPopulationLimit)
{
    for (; m_nNext < m_journal.events.size() && m_journal.events[m_nNext].nStep <= nSteps; ++m_nNext) {
        const JournalEvent& event = m_journal.events[m_nNext];
        switch (event.kind) {
        case JournalEvent::Kind::Record:
            m_record = event.record;
            break;
        case JournalEvent::Kind::Start:
            if (std::int64_t{m_list.m_nCount} + event.nAnimals + event.nFood > nPopulationLimit)
                return false;
            SeedPopulation(m_list, &m_record, event.nAnimals, event.nFood);
            break;
        case JournalEvent::Kind::Reset:
            ClearPopulation(m_list);
            break;
        }
    }
    return true;
}
