#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "PopulationLimit.h"
#include "SimParameters.h"

// What changed the parameter record during a run. Only the record's values
// steer the run; the cause is kept so that a reader of the journal can tell
// a slider from a file.
enum class RecordChange {
    Start,     // the record as it stood at the run's first Start
    Slider,    // a tuning slider released
    Refresh,   // the three initial values stored
    Randomize, // the "Randomize these values" box
    File,      // a ".sim" file read into the record
};

// One thing that happened to a run, after nStep of its steps.
struct JournalEvent {
    enum class Kind {
        Record, // the whole record after a change
        Start,  // a population seeded (in front of what lives)
        Reset,  // the population cleared: the run ends here
        Back,   // the run taken back to this step from a later one: what follows is a new branch
    };
    Kind kind = Kind::Record;
    std::int64_t nStep = 0;
    RecordChange change = RecordChange::Start; // Record only
    SimParameters record;                      // Record only
    std::uint32_t nAnimals = 0;                // Start only
    std::uint32_t nFood = 0;                   // Start only
    std::int64_t nFromStep = 0;                // Back only: the step the run was taken back from

    friend bool operator==(const JournalEvent&, const JournalEvent&) = default;
};

struct JournalParse;

// The run journal: everything that determines a run of the desktop program,
// so that zolvane-sim can make the same run bit for bit. It is kept as the
// run goes, written by ToText and read back by Parse; the text format and
// its rules are described in doc/run-journal.md.
class RunJournal {
public:
    static constexpr int FORMAT_VERSION = 1;
    // As many of each kind as Start seeds at most.
    static constexpr std::uint32_t MAX_START_COUNT = MAX_SEED_COUNT;
    // A journal holds a line or two per change; a file this large is not one.
    static constexpr std::size_t MAX_FILE_SIZE = std::size_t{64} << 20;

    std::uint32_t nRandomState = 0;
    std::vector<JournalEvent> events;
    std::int64_t nEndSteps = 0;
    std::uint64_t nEndFingerprint = 0;

    // Starts a journal afresh at a run's first Start.
    void Begin(std::uint32_t nRandomStateBefore, const SimParameters& record, std::uint32_t nAnimals,
               std::uint32_t nFood);
    void AddStart(std::int64_t nStep, std::uint32_t nAnimals, std::uint32_t nFood);
    // Adds nothing when the record holds what the journal last gave it.
    void AddRecord(std::int64_t nStep, RecordChange change, const SimParameters& record);
    void AddReset(std::int64_t nStep);
    // The run was taken back from nFromStep to the state right after step
    // nStep, before what happened there: the entries from there on go
    // (earlier branch points at nStep stay, as they change nothing), and a
    // back entry says where the new branch begins.
    void GoBack(std::int64_t nStep, std::int64_t nFromStep);

    bool IsEmpty() const { return events.empty(); }
    bool HasEnded() const { return !events.empty() && events.back().kind == JournalEvent::Kind::Reset; }

    std::string ToText() const;

    // Reads a journal; refuses a newer format, a journal cut short, and any
    // line that is not exactly as ToText writes it.
    static JournalParse Parse(std::string_view text);
    // Reads the file and parses it; a missing, unreadable or oversized file
    // is refused with line 0.
    static JournalParse ReadFile(const std::string& path);

    friend bool operator==(const RunJournal&, const RunJournal&) = default;

private:
    const SimParameters* LastRecord() const;
};

// A journal read from text, or the line at fault and why.
struct JournalParse {
    RunJournal journal;
    int nLine = 0;
    std::string strError;

    bool Ok() const { return strError.empty(); }
};
