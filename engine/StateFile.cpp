/*
 * Saves a whole run as bytes and puts it back. Encode writes a heading, the population in list
 * order and the extras, then an 8-byte check over everything before it. Decode reads all of that
 * into temporaries, refusing at the first fault, and only then resets the simulation and rebuilds
 * it. Writer and Reader keep every number little-endian and fixed in width, and WriteLifeform and
 * ReadLifeform must keep one field order. ReadFile reads a file under a size cap and hands its
 * bytes to Decode.
 */
#include "StateFile.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <typeinfo>

#include "CAnimal.h"
#include "CFood.h"
#include "Quoted.h"
#include "RecordCodec.h"
#include "RunJournal.h"
#include "Simulation.h"
#include "SimulationStep.h"

namespace {

constexpr std::string_view MAGIC = StateFile::MAGIC;
// This is the only flag bit; Decode refuses a heading with any other bit set.
constexpr std::uint32_t FLAG_RUNNING = 1;
// A one-byte tag stands in front of each lifeform, and it decides whether the three animal fields
// follow.
constexpr std::uint8_t CLASS_FOOD = 1;
constexpr std::uint8_t CLASS_ANIMAL = 2;
// class, age, energy, size, kind, x, y; an animal adds heading, speed, range.
constexpr std::size_t FOOD_BYTES = 1 + 4 + 4 + 8 + 4 + 8 + 8;
// Food takes 37 bytes and an animal 57.
constexpr std::size_t ANIMAL_BYTES = FOOD_BYTES + 8 + 8 + 4;
constexpr std::size_t CHECK_BYTES = 8;
// A state of the largest population is some 6 GB; anything beyond is no state.
constexpr std::uintmax_t MAX_FILE_SIZE =
    std::uintmax_t{StateFile::MAX_LIFEFORMS} * ANIMAL_BYTES + (std::uintmax_t{1} << 30);

// A 64-bit hash that folds in each byte by xor and then multiplies, wrapping; the result depends
// on every byte and on their order.
std::uint64_t CheckOf(std::string_view bytes)
{
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ull;
    }
    return hash;
}

// Little-endian, whatever the machine.
class Writer {
public:
    explicit Writer(std::string& bytes) : m_bytes(bytes) {}

    // Keeps the low nBytes bytes, lowest first, and drops the rest: 0x0102 with nBytes 4 gives 02
    // 01 00 00. nBytes may be at most 8, the size of the buffer.
    void Unsigned(std::uint64_t value, int nBytes)
    {
        char bytes[8];
        for (int i = 0; i < nBytes; ++i)
            bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
        m_bytes.append(bytes, static_cast<std::size_t>(nBytes));
    }
    // A negative value goes out as its two's complement bits, which Reader::Int32 turns back.
    void Int32(std::int32_t value) { Unsigned(static_cast<std::uint32_t>(value), 4); }
    void Int64(std::int64_t value) { Unsigned(static_cast<std::uint64_t>(value), 8); }
    // The bit pattern is written, so a double reads back bit for bit.
    void Double(double value) { Unsigned(std::bit_cast<std::uint64_t>(value), 8); }
    void Bytes(std::string_view bytes) { m_bytes.append(bytes); }

private:
    std::string& m_bytes;
};

// Reads what a Writer wrote; once it runs past the end every read gives 0
// and Short() tells.
class Reader {
public:
    // Holds a view, so the bytes must outlive the Reader.
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}

    std::uint64_t Unsigned(int nBytes)
    {
        if (Left() < static_cast<std::size_t>(nBytes)) {
            // Jumping to the end makes every later read short as well, so a caller may read a
            // whole heading and test Short() once.
            m_bShort = true;
            m_nAt = m_bytes.size();
            return 0;
        }
        std::uint64_t value = 0;
        for (int i = 0; i < nBytes; ++i)
            value |= std::uint64_t{static_cast<unsigned char>(m_bytes[m_nAt++])} << (8 * i);
        return value;
    }
    std::uint32_t Uint32() { return static_cast<std::uint32_t>(Unsigned(4)); }
    std::int32_t Int32() { return static_cast<std::int32_t>(Uint32()); }
    std::int64_t Int64() { return static_cast<std::int64_t>(Unsigned(8)); }
    double Double() { return std::bit_cast<double>(Unsigned(8)); }
    // The result views the Reader's bytes and is empty on a short read.
    std::string_view Bytes(std::size_t n)
    {
        if (Left() < n) {
            m_bShort = true;
            m_nAt = m_bytes.size();
            return {};
        }
        const std::string_view bytes = m_bytes.substr(m_nAt, n);
        m_nAt += n;
        return bytes;
    }

    std::size_t Left() const { return m_bytes.size() - m_nAt; }
    bool Short() const { return m_bShort; }

private:
    std::string_view m_bytes;
    std::size_t m_nAt = 0;
    bool m_bShort = false;
};

// One lifeform as the file holds it.
struct Saved {
    std::uint8_t nClass = CLASS_FOOD;
    std::int32_t nAge = 0;
    std::int32_t nEnergy = 0;
    double dSize = 0.0;
    std::int32_t nKind = 0;
    double dX = 0.0;
    double dY = 0.0;
    double dHeading = 0.0;
    double dSpeed = 0.0;
    std::int32_t nRange = 0;
};

// Only the exact dynamic type counts: a class derived from CFood or CAnimal gets no tag, and
// EncodeRun then refuses the run.
std::optional<std::uint8_t> ClassOf(const CLifeform& lifeform)
{
    const std::type_info& type = typeid(lifeform);
    if (type == typeid(CFood))
        return CLASS_FOOD;
    if (type == typeid(CAnimal))
        return CLASS_ANIMAL;
    return std::nullopt;
}

// The field order here must match ReadLifeform's.
void WriteLifeform(Writer& out, std::uint8_t nClass, const CLifeform& lifeform)
{
    out.Unsigned(nClass, 1);
    out.Int32(lifeform.m_nAge);
    out.Int32(lifeform.m_nEnergy);
    out.Double(lifeform.m_dSize);
    out.Int32(lifeform.m_nKind);
    out.Double(lifeform.m_dX);
    out.Double(lifeform.m_dY);
    if (nClass == CLASS_ANIMAL) {
        // ClassOf has already matched the exact type, so the static cast holds.
        const auto& animal = static_cast<const CAnimal&>(lifeform);
        out.Double(animal.m_dHeading);
        out.Double(animal.m_dSpeed);
        out.Int32(animal.m_nRange);
    }
}

// Any tag other than the animal one reads as a food-sized lifeform; Decode refuses unknown tags
// right after the read.
Saved ReadLifeform(Reader& in)
{
    Saved saved;
    saved.nClass = static_cast<std::uint8_t>(in.Unsigned(1));
    saved.nAge = in.Int32();
    saved.nEnergy = in.Int32();
    saved.dSize = in.Double();
    saved.nKind = in.Int32();
    saved.dX = in.Double();
    saved.dY = in.Double();
    if (saved.nClass == CLASS_ANIMAL) {
        saved.dHeading = in.Double();
        saved.dSpeed = in.Double();
        saved.nRange = in.Int32();
    }
    return saved;
}

// A lifeform of the list made from what was saved. The constructors draw
// from the list's random source; the state's own is set once all are made.
CLifeform* Made(const Saved& saved, CLifeformList& list, SimParameters* pRecord)
{
    CLifeform* pLifeform = nullptr;
    if (saved.nClass == CLASS_ANIMAL) {
        auto* pAnimal = new (list.Memory()) CAnimal(&list);
        pAnimal->m_dHeading = saved.dHeading;
        pAnimal->m_dSpeed = saved.dSpeed;
        pAnimal->m_nRange = saved.nRange;
        pLifeform = pAnimal;
    } else {
        pLifeform = new (list.Memory()) CFood(&list);
    }
    // Points the lifeform at the run's record, which it then reads live.
    pLifeform->SetParams(pRecord);
    pLifeform->m_nAge = saved.nAge;
    pLifeform->m_nEnergy = saved.nEnergy;
    pLifeform->m_dSize = saved.dSize;
    pLifeform->m_nKind = saved.nKind;
    pLifeform->m_dX = saved.dX;
    pLifeform->m_dY = saved.dY;
    return pLifeform;
}

StateRead Refused(const std::string& why) { return {"it is not a state of a Zolvane run: " + why + "."}; }

} // namespace

// An empty result means EncodeRun refused the run, and no extras are added to it.
std::string StateFile::Encode(const Simulation& simulation, const StateExtras& extras)
{
    std::string run = EncodeRun(simulation);
    return run.empty() ? run : Finish(std::move(run), extras);
}

std::string StateFile::EncodeRun(const Simulation& simulation)
{
    const CLifeformList& list = simulation.List();
    // A half-stepped population is not saved, nor is a count out of range.
    if (simulation.IsHalfStepped() || list.m_nCount < 0 || static_cast<std::uint32_t>(list.m_nCount) > MAX_LIFEFORMS)
        return {};
    std::string bytes;
    bytes.reserve(64 + static_cast<std::size_t>(list.m_nCount) * FOOD_BYTES);
    Writer out(bytes);
    out.Bytes(MAGIC);
    out.Unsigned(FORMAT_VERSION, 4);
    out.Unsigned(simulation.IsRunning() ? FLAG_RUNNING : 0, 4);
    const auto record = RecordCodec::Encode(simulation.Record());
    out.Bytes(std::string_view(reinterpret_cast<const char*>(record.data()), record.size()));
    out.Unsigned(simulation.Random().State(), 4);
    out.Int64(simulation.Steps());
    out.Unsigned(static_cast<std::uint32_t>(list.m_nCount), 4);
    std::int32_t nWritten = 0;
    // The walk is checked against the stored count both ways. A longer list stops at the extra
    // node, and a shorter one fails after the loop, so the count written always matches the
    // lifeforms written.
    for (const LifeformNode* pNode = list.m_pHead; pNode != nullptr; pNode = pNode->pNext, ++nWritten) {
        const std::optional<std::uint8_t> nClass = ClassOf(*pNode->pLifeform);
        if (!nClass || nWritten == list.m_nCount)
            return {};
        WriteLifeform(out, *nClass, *pNode->pLifeform);
    }
    if (nWritten != list.m_nCount)
        return {};
    return bytes;
}

std::string StateFile::Finish(std::string run, const StateExtras& extras)
{
    run.reserve(run.size() + 16 + extras.history.size() * 8 + extras.journal.size() + CHECK_BYTES);
    Writer out(run);
    // History goes out as an 8-byte count and then animals and food per step as 32-bit values; the
    // journal goes out as an 8-byte length and its bytes.
    out.Unsigned(extras.history.size(), 8);
    for (const PopulationCount& count : extras.history) {
        out.Int32(static_cast<std::int32_t>(count.animals));
        out.Int32(static_cast<std::int32_t>(count.food));
    }
    out.Unsigned(extras.journal.size(), 8);
    out.Bytes(extras.journal);
    // The check covers every byte before it, the heading included, and Decode recomputes it the
    // same way.
    out.Unsigned(CheckOf(run), CHECK_BYTES);
    return run;
}

StateRead StateFile::Decode(std::string_view bytes, Simulation& simulation, StateExtras& extras,
                            const ExtrasCheck& check)
{
    // Only the magic and the room for a version are looked at before the check, so that a file of
    // a newer format is reported as such rather than as damaged.
    if (bytes.size() < MAGIC.size() + 4 || bytes.substr(0, MAGIC.size()) != MAGIC)
        return Refused("it does not begin as a state file does");
    // The Reader sees everything but the trailing check.
    Reader in(bytes.substr(0, bytes.size() - CHECK_BYTES));
    in.Bytes(MAGIC.size());
    const std::uint32_t nVersion = in.Uint32();
    if (nVersion > FORMAT_VERSION)
        return {"it was written by a newer Zolvane (state format " + std::to_string(nVersion) +
                "; this one reads format " + std::to_string(FORMAT_VERSION) + ")."};
    // Version 0 is refused too, and the size test makes sure the check bytes lie beyond the magic
    // and the version.
    if (nVersion == 0 || bytes.size() < MAGIC.size() + 4 + CHECK_BYTES ||
        Reader(bytes.substr(bytes.size() - CHECK_BYTES)).Unsigned(CHECK_BYTES) !=
            CheckOf(bytes.substr(0, bytes.size() - CHECK_BYTES)))
        return {"it is damaged or cut short (its check does not match)."};

    const std::uint32_t nFlags = in.Uint32();
    SimParameters record;
    const std::string_view recordBytes = in.Bytes(RecordCodec::RECORD_SIZE);
    RecordCodec::Decode(std::span(reinterpret_cast<const std::uint8_t*>(recordBytes.data()), recordBytes.size()),
                        record);
    const std::uint32_t nRandomState = in.Uint32();
    const std::int64_t nSteps = in.Int64();
    const std::uint32_t nCount = in.Uint32();
    // One Short() test covers a heading cut anywhere, since a short read leaves every later field
    // 0.
    if (in.Short() || (nFlags & ~FLAG_RUNNING) != 0 || nSteps < 0)
        return Refused("its heading is not one a state file has");
    // Every lifeform takes at least FOOD_BYTES: a count the bytes cannot hold
    // is refused before anything is made for it.
    if (nCount > MAX_LIFEFORMS || nCount > in.Left() / FOOD_BYTES)
        return Refused("it counts more lifeforms than it holds");
    // The count was bounded by the bytes left, for example 370 bytes hold at most 370 / 37 = 10
    // lifeforms, so this reserve stays in proportion to the file.
    std::vector<Saved> saved;
    saved.reserve(nCount);
    for (std::uint32_t i = 0; i < nCount; ++i) {
        saved.push_back(ReadLifeform(in));
        if (saved.back().nClass != CLASS_FOOD && saved.back().nClass != CLASS_ANIMAL)
            return Refused("lifeform " + std::to_string(i + 1) + " is of no class a state holds");
    }
    StateExtras read;
    const std::uint64_t nHistory = in.Unsigned(8);
    // Each step of history takes 8 bytes, so its count is bounded the same way.
    if (nHistory > in.Left() / 8)
        return Refused("it counts more steps of history than it holds");
    read.history.reserve(nHistory);
    for (std::uint64_t i = 0; i < nHistory; ++i) {
        const std::int32_t nAnimals = in.Int32();
        // Animals are read before food, in the order Finish wrote them.
        read.history.push_back({nAnimals, in.Int32()});
    }
    const std::uint64_t nJournal = in.Unsigned(8);
    if (nJournal > in.Left())
        return Refused("its journal is cut short");
    read.journal = std::string(in.Bytes(nJournal));
    // The parts must end exactly where the check begins; any trailing bytes are refused.
    if (in.Short() || in.Left() != 0)
        return Refused("its parts do not fill it as a state file's do");
    // The journal is parsed only to refuse a bad one; the text itself is kept as read.
    if (!read.journal.empty()) {
        const JournalParse journal = RunJournal::Parse(read.journal);
        if (!journal.Ok())
            return Refused("its journal is refused at line " + std::to_string(journal.nLine) + ": " + journal.strError);
    }
    // The caller's test runs after every part is read and before the run changes, and its message
    // is returned as it is.
    if (check) {
        const std::string why = check(read, nSteps);
        if (!why.empty())
            return {why};
    }

    // Everything read: now the run is replaced. From the tail, so that the
    // head, made last, lies lowest in the run's memory, as births leave it.
    simulation.Reset();
    // Nothing earlier in Decode touches the simulation, so a refused file leaves the run as it
    // was. The record is assigned in place, because the lifeforms made below keep a pointer to it.
    simulation.Record() = record;
    CLifeformList& list = simulation.List();
    // Pushing from the last saved lifeform to the first leaves the list in file order.
    for (auto it = saved.rbegin(); it != saved.rend(); ++it)
        list.PushFront(new (list.Memory()) LifeformNode{Made(*it, list, &simulation.Record()), nullptr});
    // Set after Made, so the saved state overwrites whatever the constructors drew.
    simulation.Random().SetState(nRandomState);
    simulation.m_nSteps = nSteps;
    simulation.m_bRunning = (nFlags & FLAG_RUNNING) != 0;
    // The caller's extras change only on success.
    extras = std::move(read);
    return {};
}

StateRead StateFile::ReadFile(const std::string& path, Simulation& simulation, StateExtras& extras,
                              const ExtrasCheck& check)
{
    const auto failure = [&path](const std::string& why) {
        return StateRead{"Cannot read " + Quoted(path) + ": " + why + "."};
    };
    std::error_code ec;
    // Checked first so that a folder gets its own message.
    if (std::filesystem::is_directory(path, ec))
        return failure("it is a folder");
    std::FILE* pFile = std::fopen(path.c_str(), "rb");
    // On failure, the errno left by fopen becomes the message.
    if (pFile == nullptr)
        return failure(std::error_code(errno, std::generic_category()).message());
    std::string bytes;
    char buffer[1 << 16];
    std::size_t nGot = 0;
    // Reading stops once the bytes pass the cap, so at most one buffer beyond it is read and the
    // test below refuses the file without reading all of it.
    while (bytes.size() <= MAX_FILE_SIZE && (nGot = std::fread(buffer, 1, sizeof buffer, pFile)) > 0)
        bytes.append(buffer, nGot);
    const bool bFailed = std::ferror(pFile) != 0;
    std::fclose(pFile);
    if (bFailed)
        return failure("read error");
    if (bytes.size() > MAX_FILE_SIZE)
        return failure("it is larger than any state of a run");
    StateRead read = Decode(bytes, simulation, extras, check);
    // Decode's message gets the path in front; its own refusals already say what is wrong.
    if (!read.Ok())
        read.strError = "Cannot open " + Quoted(path) + ": " + read.strError;
    return read;
}
