/*
 * Writes and reads the run journal, a text file whose fields are split by single spaces. It holds
 * a version line, the random state, the opening record and Start at step 0, then records, Starts,
 * resets and go-backs in step order, and an end line with the step count and a 16-digit
 * fingerprint. RunJournal's Begin, Add and GoBack calls build the event list in memory, and ToText
 * writes it out. Parse and ReadFile hand text to JournalReader, which checks each line against
 * that layout and stops at the first fault with its line number.
 */
#include "RunJournal.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

#include "Quoted.h"

namespace {

constexpr std::string_view MAGIC = "zolvane-run";
constexpr std::string_view KEY_RANDOM = "random";
constexpr std::string_view KEY_RECORD = "record";
constexpr std::string_view KEY_START = "start";
constexpr std::string_view KEY_RESET = "reset";
constexpr std::string_view KEY_BACK = "back";
constexpr std::string_view KEY_END = "end";
// The same field order as RecordCodec's file form.
constexpr std::size_t RECORD_FIELDS = 8;
constexpr std::size_t FINGERPRINT_DIGITS = 16;

struct ChangeName {
    RecordChange change;
    std::string_view name;
};
// One table serves writing and reading, so a cause is named the same way in both directions; a
// change missing from it is written as an empty name, which the reader refuses.
constexpr ChangeName CHANGE_NAMES[] = {
    {RecordChange::Start, "start"},         {RecordChange::Slider, "slider"}, {RecordChange::Refresh, "refresh"},
    {RecordChange::Randomize, "randomize"}, {RecordChange::File, "file"},
};

std::string_view NameOf(RecordChange change)
{
    for (const ChangeName& entry : CHANGE_NAMES) {
        if (entry.change == change)
            return entry.name;
    }
    return {};
}

std::optional<RecordChange> ChangeNamed(std::string_view name)
{
    for (const ChangeName& entry : CHANGE_NAMES) {
        if (entry.name == name)
            return entry.change;
    }
    return std::nullopt;
}

std::array<std::int32_t, RECORD_FIELDS> FieldsOf(const SimParameters& r)
{
    return {r.nFoodRaiseSpeed, r.nHungryLevel,      r.nReproductionLevel, r.nSegmentationLevel,
            r.nStepsPerSecond, r.nAnimalPopulation, r.nFoodPopulation,    r.bRandomize};
}

// Aggregate initialization fills SimParameters in member declaration order, so this undoes
// FieldsOf only while that order is FieldsOf's order.
SimParameters RecordOf(const std::array<std::int32_t, RECORD_FIELDS>& f)
{
    return {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]};
}

// Fills from the right, four bits per digit, always 16 digits: 255 becomes 00000000000000ff.
std::string Hex16(std::uint64_t value)
{
    std::string text(FINGERPRINT_DIGITS, '0');
    for (std::size_t i = FINGERPRINT_DIGITS; i-- > 0; value >>= 4)
        text[i] = "0123456789abcdef"[value & 0xFu];
    return text;
}

// The whole text as a plain decimal number within [min, max]: an optional
// '-', then digits, nothing else.
std::optional<std::int64_t> WholeNumber(std::string_view text, std::int64_t min, std::int64_t max)
{
    // from_chars takes no '+' and no leading space, ptr != end refuses trailing text, and a value
    // beyond int64 sets ec, so "12x", " 12" and "+3" all fail.
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max)
        return std::nullopt;
    return value;
}

// Lowercase only, exactly as Hex16 writes; 16 hex digits fill the 64 bits exactly, so no shift
// loses a digit.
std::optional<std::uint64_t> Fingerprint(std::string_view text)
{
    if (text.size() != FINGERPRINT_DIGITS)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        const bool digit = c >= '0' && c <= '9';
        if (!digit && !(c >= 'a' && c <= 'f'))
            return std::nullopt;
        value = value << 4 | static_cast<std::uint64_t>(digit ? c - '0' : c - 'a' + 10);
    }
    return value;
}

// Reads the journal line by line; the first fault ends the reading with its
// line number and a sentence.
class JournalReader {
public:
    // A reader parses one text once: Read fills m_result as it goes, and m_nLine is the line that
    // Fail stamps on an error.
    explicit JournalReader(std::string_view text) : m_text(text) {}

    JournalParse Read();

private:
    bool ReadVersion(std::string_view line);
    bool ReadRandom(std::string_view line);
    bool ReadEntry(std::string_view line);
    bool ReadRecord(const std::vector<std::string_view>& fields, JournalEvent& event);
    bool ReadStart(const std::vector<std::string_view>& fields, JournalEvent& event);
    bool ReadBack(const std::vector<std::string_view>& fields, JournalEvent& event);
    bool ReadEnd(const std::vector<std::string_view>& fields);
    bool ReadStep(std::string_view text, std::int64_t& step);
    bool CheckOrder(const JournalEvent& event);
    bool ExpectFieldCount(const std::vector<std::string_view>& fields, std::size_t count, const char* what);
    bool Fail(std::string reason);

    std::string_view m_text;
    JournalParse m_result;
    int m_nLine = 0;
    // Set once the end line is accepted; any later line is refused.
    bool m_bEnded = false;
};

// Splits at every single space without merging, so a doubled or trailing space makes an empty
// field that later fails as a key or number. The result always holds at least one field, which
// ReadEntry's fields[0] relies on. At the last field find gives npos, and substr takes the rest.
std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t space = line.find(' ', begin);
        fields.push_back(line.substr(begin, space - begin));
        if (space == std::string_view::npos)
            return fields;
        begin = space + 1;
    }
}

JournalParse JournalReader::Read()
{
    if (m_text.empty()) {
        m_nLine = 1;
        Fail("the file is empty, not a run journal");
        return m_result;
    }
    std::size_t pos = 0;
    while (pos < m_text.size()) {
        ++m_nLine;
        const std::size_t newline = m_text.find('\n', pos);
        // With no newline, npos - pos makes substr take the rest of the text as the last line.
        const std::string_view line = m_text.substr(pos, newline - pos);
        bool ok = true;
        if (m_nLine == 1)
            ok = ReadVersion(line);
        // A version line from a newer program is reported as such even when cut short.
        if (ok && newline == std::string_view::npos)
            ok = Fail("the line has no end: the journal is cut short");
        if (ok && m_nLine == 2)
            ok = ReadRandom(line);
        else if (ok && m_nLine > 2)
            ok = ReadEntry(line);
        if (!ok)
            return m_result;
        // Reached only when a newline was found: a last line without one has already failed above.
        pos = newline + 1;
    }
    // A text ending with the end line's newline leaves the loop with m_bEnded set; otherwise the
    // fault is placed on the line after the last one.
    if (!m_bEnded) {
        ++m_nLine;
        Fail("the journal has no end line: it is cut short");
    }
    return m_result;
}

// Accepts versions 1 to FORMAT_VERSION; a malformed line and a too-new version get different
// sentences.
bool JournalReader::ReadVersion(std::string_view line)
{
    const std::vector<std::string_view> fields = SplitFields(line);
    const std::optional<std::int64_t> version =
        fields.size() == 2 && fields[0] == MAGIC ? WholeNumber(fields[1], 1, std::numeric_limits<std::int32_t>::max())
                                                 : std::nullopt;
    if (!version)
        return Fail("not a run journal: the first line is not \"zolvane-run " +
                    std::to_string(RunJournal::FORMAT_VERSION) + "\"");
    if (*version > RunJournal::FORMAT_VERSION)
        return Fail("the journal has format version " + std::to_string(*version) +
                    ", newer than this program, which reads version " + std::to_string(RunJournal::FORMAT_VERSION));
    return true;
}

bool JournalReader::ReadRandom(std::string_view line)
{
    const std::vector<std::string_view> fields = SplitFields(line);
    const std::optional<std::int64_t> state = fields.size() == 2 && fields[0] == KEY_RANDOM
                                                  ? WholeNumber(fields[1], 0, std::numeric_limits<std::uint32_t>::max())
                                                  : std::nullopt;
    if (!state)
        return Fail("expected \"random STATE\", the random state from 0 to 4294967295, not " + Quoted(line));
    // The range read above bounds the value to uint32, so this cast is exact.
    m_result.journal.nRandomState = static_cast<std::uint32_t>(*state);
    return true;
}

// Line 3 is the record at the first Start and line 4 that Start; after them
// come records, Starts, a reset and the end line, in the order they happened.
bool JournalReader::ReadEntry(std::string_view line)
{
    // The end line is never pushed as an event, so this flag, not the event list, marks that it
    // was read.
    if (m_bEnded)
        return Fail("nothing may follow the end line");
    const std::vector<std::string_view> fields = SplitFields(line);
    const std::string_view key = fields[0];
    const std::size_t nEvents = m_result.journal.events.size();
    JournalEvent event;
    bool ok = false;
    // The first two entries are fixed: a record with cause start at step 0, then a Start at step
    // 0. Since end is only looked for after them, ReadEnd always finds events to compare with.
    if (nEvents == 0) {
        if (key != KEY_RECORD)
            return Fail("expected the record at the first Start, \"record 0 start\" and eight fields, not " +
                        Quoted(line));
        ok = ReadRecord(fields, event);
        if (ok && (event.nStep != 0 || event.change != RecordChange::Start))
            return Fail("the first record is the one at the first Start, \"record 0 start ...\"");
    } else if (nEvents == 1) {
        if (key != KEY_START)
            return Fail("expected the first Start, \"start 0 ANIMALS FOOD\", not " + Quoted(line));
        ok = ReadStart(fields, event);
        if (ok && event.nStep != 0)
            return Fail("the first Start comes before any step: \"start 0 ANIMALS FOOD\"");
    } else if (key == KEY_END) {
        return ReadEnd(fields);
    } else if (m_result.journal.HasEnded()) {
        return Fail("nothing but the end line may follow a reset");
    } else if (key == KEY_RECORD) {
        ok = ReadRecord(fields, event);
        if (ok && event.change == RecordChange::Start)
            return Fail("\"start\" is the cause of the first record only");
    } else if (key == KEY_START) {
        ok = ReadStart(fields, event);
    } else if (key == KEY_RESET) {
        event.kind = JournalEvent::Kind::Reset;
        ok = ExpectFieldCount(fields, 2, "\"reset STEP\"") && ReadStep(fields[1], event.nStep);
    } else if (key == KEY_BACK) {
        ok = ReadBack(fields, event);
    } else {
        return Fail("unknown entry " + Quoted(key) + "; a line is record, start, reset, back or end");
    }
    // Steps may repeat but never fall; the entry joins the list only after that check.
    if (!ok || !CheckOrder(event))
        return false;
    m_result.journal.events.push_back(event);
    return true;
}

bool JournalReader::ReadRecord(const std::vector<std::string_view>& fields, JournalEvent& event)
{
    // Eleven fields: the key, the step, the cause and the eight record fields.
    if (!ExpectFieldCount(fields, 3 + RECORD_FIELDS, "\"record STEP CAUSE\" and the eight fields of the record") ||
        !ReadStep(fields[1], event.nStep))
        return false;
    const std::optional<RecordChange> change = ChangeNamed(fields[2]);
    if (!change)
        return Fail("unknown cause " + Quoted(fields[2]) + "; it is start, slider, refresh, randomize or file");
    std::array<std::int32_t, RECORD_FIELDS> values{};
    for (std::size_t i = 0; i < RECORD_FIELDS; ++i) {
        // Each field is range-checked to int32, so the cast below is exact.
        const std::optional<std::int64_t> value = WholeNumber(fields[3 + i], std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max());
        if (!value)
            return Fail("field " + std::to_string(i + 1) + " of the record is " + Quoted(fields[3 + i]) +
                        ", not a whole number from -2147483648 to 2147483647");
        values[i] = static_cast<std::int32_t>(*value);
    }
    event.kind = JournalEvent::Kind::Record;
    event.change = *change;
    event.record = RecordOf(values);
    return true;
}

bool JournalReader::ReadStart(const std::vector<std::string_view>& fields, JournalEvent& event)
{
    if (!ExpectFieldCount(fields, 4, "\"start STEP ANIMALS FOOD\"") || !ReadStep(fields[1], event.nStep))
        return false;
    // Both counts are read before either is judged; the message quotes the animals when both are
    // bad.
    const std::optional<std::int64_t> animals = WholeNumber(fields[2], 0, RunJournal::MAX_START_COUNT);
    const std::optional<std::int64_t> food = WholeNumber(fields[3], 0, RunJournal::MAX_START_COUNT);
    if (!animals || !food)
        return Fail("a Start seeds from 0 to " + std::to_string(RunJournal::MAX_START_COUNT) + " of each kind, not " +
                    Quoted(!animals ? fields[2] : fields[3]));
    event.kind = JournalEvent::Kind::Start;
    event.nAnimals = static_cast<std::uint32_t>(*animals);
    event.nFood = static_cast<std::uint32_t>(*food);
    return true;
}

bool JournalReader::ReadBack(const std::vector<std::string_view>& fields, JournalEvent& event)
{
    if (!ExpectFieldCount(fields, 3, "\"back STEP FROM\"") || !ReadStep(fields[1], event.nStep) ||
        !ReadStep(fields[2], event.nFromStep))
        return false;
    // FROM may equal STEP: "back 5 5" is accepted.
    if (event.nFromStep < event.nStep)
        return Fail("a run goes back from a later step, but step " + std::to_string(event.nFromStep) +
                    " comes before step " + std::to_string(event.nStep));
    event.kind = JournalEvent::Kind::Back;
    return true;
}

bool JournalReader::ReadEnd(const std::vector<std::string_view>& fields)
{
    RunJournal& journal = m_result.journal;
    if (!ExpectFieldCount(fields, 3, "\"end STEPS FINGERPRINT\"") || !ReadStep(fields[1], journal.nEndSteps))
        return false;
    const std::optional<std::uint64_t> fingerprint = Fingerprint(fields[2]);
    if (!fingerprint)
        return Fail("the fingerprint is " + Quoted(fields[2]) + ", not 16 lowercase hexadecimal digits");
    journal.nEndFingerprint = *fingerprint;
    const std::int64_t nLastStep = journal.events.back().nStep;
    // Example: a last entry at step 40 allows "end 40" or more, but only exactly "end 40" once
    // HasEnded holds.
    if (journal.nEndSteps < nLastStep)
        return Fail("the end line counts " + std::to_string(journal.nEndSteps) + " steps, fewer than the " +
                    std::to_string(nLastStep) + " of the entry above");
    if (journal.HasEnded() && journal.nEndSteps != nLastStep)
        return Fail("no step is taken after a reset, but the end line counts " + std::to_string(journal.nEndSteps) +
                    " steps and the reset came after " + std::to_string(nLastStep));
    m_bEnded = true;
    return true;
}

bool JournalReader::ReadStep(std::string_view text, std::int64_t& step)
{
    // Steps start at 0 and may use the whole positive int64 range.
    const std::optional<std::int64_t> value = WholeNumber(text, 0, std::numeric_limits<std::int64_t>::max());
    if (!value)
        return Fail("the step is " + Quoted(text) + ", not a whole number from 0");
    step = *value;
    return true;
}

bool JournalReader::CheckOrder(const JournalEvent& event)
{
    const std::vector<JournalEvent>& events = m_result.journal.events;
    // Equal steps pass: a record and a Start may both sit at step 12.
    if (!events.empty() && event.nStep < events.back().nStep)
        return Fail("step " + std::to_string(event.nStep) + " comes before step " +
                    std::to_string(events.back().nStep) +
                    " of the entry above; entries are in the order they happened");
    return true;
}

bool JournalReader::ExpectFieldCount(const std::vector<std::string_view>& fields, std::size_t count, const char* what)
{
    if (fields.size() == count)
        return true;
    return Fail(std::string("expected ") + what + " (" + std::to_string(count) +
                " fields separated by one space), not " + std::to_string(fields.size()) + " fields");
}

// Returns false so that callers can write return Fail(...); the line stamped is whatever m_nLine
// holds, which Read moves past the last line for a missing end.
bool JournalReader::Fail(std::string reason)
{
    m_result.nLine = m_nLine;
    m_result.strError = std::move(reason);
    return false;
}

// Only the sentence is set; the line number stays as a fresh JournalParse has it.
JournalParse ReadFailure(const std::string& path, const std::string& why)
{
    JournalParse result;
    result.strError = "cannot read " + Quoted(path) + ": " + why;
    return result;
}

} // namespace

// Resets every member to its default, then writes the two opening entries the reader requires
// first: the record with cause start and the Start, both at step 0.
void RunJournal::Begin(std::uint32_t nRandomStateBefore, const SimParameters& record, std::uint32_t nAnimals,
                       std::uint32_t nFood)
{
    *this = RunJournal{};
    nRandomState = nRandomStateBefore;
    events.push_back({JournalEvent::Kind::Record, 0, RecordChange::Start, record, 0, 0});
    AddStart(0, nAnimals, nFood);
}

void RunJournal::AddStart(std::int64_t nStep, std::uint32_t nAnimals, std::uint32_t nFood)
{
    events.push_back({JournalEvent::Kind::Start, nStep, RecordChange::Start, {}, nAnimals, nFood});
}

// A record equal to the last one, wherever it lies in the list, adds nothing, so a change whose
// values match those in force leaves no line.
void RunJournal::AddRecord(std::int64_t nStep, RecordChange change, const SimParameters& record)
{
    const SimParameters* pLast = LastRecord();
    if (pLast != nullptr && *pLast == record)
        return;
    events.push_back({JournalEvent::Kind::Record, nStep, change, record, 0, 0});
}

void RunJournal::AddReset(std::int64_t nStep) { events.push_back({JournalEvent::Kind::Reset, nStep, {}, {}, 0, 0}); }

// The record and the Start that open the run made step 0, so they stay even
// when the run goes back to step 0.
void RunJournal::GoBack(std::int64_t nStep, std::int64_t nFromStep)
{
    constexpr std::size_t OPENING_EVENTS = 2;
    std::size_t nKept = std::min(OPENING_EVENTS, events.size());
    // Keeps entries before nStep and Back entries at nStep, and stops at the first other one;
    // since entries are in step order, the rest are later or at nStep. Example: record 0, Start 0,
    // record 3, record 5, then GoBack(3, 7) keeps the first two and appends back 3 7. What remains
    // has no step above nStep, so the new Back passes the reader's order check.
    while (nKept < events.size() && (events[nKept].nStep < nStep ||
                                     (events[nKept].nStep == nStep && events[nKept].kind == JournalEvent::Kind::Back)))
        ++nKept;
    events.resize(nKept);
    events.push_back({JournalEvent::Kind::Back, nStep, {}, {}, 0, 0, nFromStep});
}

const SimParameters* RunJournal::LastRecord() const
{
    // Searches from the newest entry; null only when no record exists at all.
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (it->kind == JournalEvent::Kind::Record)
            return &it->record;
    }
    return nullptr;
}

std::string RunJournal::ToText() const
{
    // Every line, the end line included, ends in a newline, which the reader requires.
    std::string text = std::string(MAGIC) + " " + std::to_string(FORMAT_VERSION) + "\n";
    text += std::string(KEY_RANDOM) + " " + std::to_string(nRandomState) + "\n";
    for (const JournalEvent& event : events) {
        const std::string step = " " + std::to_string(event.nStep);
        switch (event.kind) {
        case JournalEvent::Kind::Record:
            text += std::string(KEY_RECORD) + step + " " + std::string(NameOf(event.change));
            for (const std::int32_t field : FieldsOf(event.record))
                text += " " + std::to_string(field);
            break;
        case JournalEvent::Kind::Start:
            text += std::string(KEY_START) + step + " " + std::to_string(event.nAnimals) + " " +
                    std::to_string(event.nFood);
            break;
        case JournalEvent::Kind::Reset:
            text += std::string(KEY_RESET) + step;
            break;
        case JournalEvent::Kind::Back:
            text += std::string(KEY_BACK) + step + " " + std::to_string(event.nFromStep);
            break;
        }
        text += "\n";
    }
    // The end line is written from nEndSteps and nEndFingerprint as they stand; the reader refuses
    // it if nEndSteps is below the last entry's step.
    return text + std::string(KEY_END) + " " + std::to_string(nEndSteps) + " " + Hex16(nEndFingerprint) + "\n";
}

// A fresh reader per call, since a reader keeps its line count and result.
JournalParse RunJournal::Parse(std::string_view text) { return JournalReader(text).Read(); }

JournalParse RunJournal::ReadFile(const std::string& path)
{
    std::error_code ec;
    // A folder is caught before fopen so that it gets its own sentence rather than an open or read
    // error.
    if (std::filesystem::is_directory(path, ec))
        return ReadFailure(path, "it is a folder");
    std::FILE* pFile = std::fopen(path.c_str(), "rb");
    if (pFile == nullptr)
        return ReadFailure(path, std::error_code(errno, std::generic_category()).message());
    std::string text;
    char buffer[1 << 16];
    std::size_t got = 0;
    // Reading stops as soon as the text passes MAX_FILE_SIZE, so at most one 64 KiB buffer beyond
    // the cap is read; a file of exactly MAX_FILE_SIZE bytes is still accepted.
    while (text.size() <= MAX_FILE_SIZE && (got = std::fread(buffer, 1, sizeof buffer, pFile)) > 0)
        text.append(buffer, got);
    // Checked before fclose, which ends the use of the stream.
    const bool failed = std::ferror(pFile) != 0;
    std::fclose(pFile);
    if (failed)
        return ReadFailure(path, "read error");
    if (text.size() > MAX_FILE_SIZE)
        return ReadFailure(path, "it is larger than " + std::to_string(MAX_FILE_SIZE >> 20) +
                                     " MiB, far more than a run journal holds");
    return Parse(text);
}
