/*
 * Tests the binary state format written by StateFile::Encode and read back by StateFile::Decode
 * and ReadFile. A busy seeded run is encoded with extras, decoded into another simulation, and
 * must then step on exactly as the original. The refusal table spoils encoded bytes one way each.
 * For every case Decode must fail, leave the target run and extras as they were, and give an error
 * holding a given phrase. The format is a fixed heading, the lifeforms and an eight-byte check at
 * the end; WithCheck rewrites that check so a structural fault can be tested apart from a bad
 * check.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "OwnedList.h"
#include "RunJournal.h"
#include "Simulation.h"
#include "StateFile.h"

namespace {

// A run with births, deaths, eating and mating, noisy levels, and animals
// whose every field has moved from its start.
void MakeBusyRun(Simulation& simulation, int nSteps)
{
    // The fixed record and seed 4711 make each busy run repeatable.
    simulation.Record() = SimParameters{60, 600, 300, 150, 40, 0, 0, 1};
    simulation.Random().SetState(4711);
    simulation.Start(60, 600);
    for (int i = 0; i < nSteps; ++i)
        simulation.Step();
}

StateExtras SomeExtras()
{
    RunJournal journal;
    journal.Begin(4711, SimParameters{60, 600, 300, 150, 40, 0, 0, 1}, 60, 600);
    journal.nEndSteps = 25;
    // The extras hold a list of number pairs, one of them with values at the ends of the int32
    // range, and the journal's text.
    return {{{60, 600}, {61, 598}, {-7, 2147483647}}, journal.ToText()};
}

// The check over a state's bytes, as the file closes with it: what a test
// needs to make a state damaged in its structure and not in its check.
std::string WithCheck(std::string bytes)
{
    // Drops the old eight-byte check and hashes what remains. Each byte is XORed into the 64-bit
    // value, which is then multiplied by the constant, wrapping modulo 2^64.
    bytes.resize(bytes.size() - 8);
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ull;
    }
    // The check is appended lowest byte first.
    for (int i = 0; i < 8; ++i)
        bytes.push_back(static_cast<char>((hash >> (8 * i)) & 0xFFu));
    return bytes;
}

// Read back and stepped on, a state is the run that was never interrupted:
// the same fingerprint at every later step.
TEST(StateFile, ReadBackAndSteppedOnIsTheUninterruptedRun)
{
    Simulation original;
    MakeBusyRun(original, 25);
    const StateExtras extras = SomeExtras();
    const std::string bytes = StateFile::Encode(original, extras);
    ASSERT_FALSE(bytes.empty());

    Simulation resumed;
    // Starting a run here shows that Decode replaces the target's state rather than adding to it.
    resumed.Start(3, 3); // whatever it held goes
    StateExtras read;
    ASSERT_TRUE(StateFile::Decode(bytes, resumed, read).Ok());
    EXPECT_EQ(read, extras);
    EXPECT_EQ(resumed.Record(), original.Record());
    EXPECT_EQ(resumed.Steps(), original.Steps());
    EXPECT_EQ(resumed.IsRunning(), original.IsRunning());
    EXPECT_EQ(resumed.Count(), original.Count());
    EXPECT_EQ(resumed.Fingerprint(), original.Fingerprint());
    // Encoding is deterministic: the decoded run writes, byte for byte, what was read.
    EXPECT_EQ(StateFile::Encode(resumed, extras), bytes) << "the same state writes the same bytes";
    for (int i = 0; i < 40; ++i) {
        original.Step();
        resumed.Step();
        ASSERT_EQ(resumed.Fingerprint(), original.Fingerprint()) << "step " << i + 1 << " after the state";
    }
    EXPECT_GT(original.Count().animals, 0) << "the run should still hold animals";
}

TEST(StateFile, AnEmptyRunBeforeItsFirstStartReadsBackAsIt)
{
    Simulation original;
    original.Random().SetState(99);
    // Even a run never started encodes to bytes, and Decode then sets the target back to not
    // running.
    const std::string bytes = StateFile::Encode(original, {});
    Simulation resumed;
    MakeBusyRun(resumed, 3);
    StateExtras read = SomeExtras();
    ASSERT_TRUE(StateFile::Decode(bytes, resumed, read).Ok());
    EXPECT_EQ(read, StateExtras{});
    EXPECT_FALSE(resumed.IsRunning());
    EXPECT_EQ(resumed.Fingerprint(), original.Fingerprint());
}

// A run that no state can stand for writes nothing.
TEST(StateFile, WritesNothingForAHalfSteppedRunOrAForeignLifeform)
{
    Simulation halfStepped;
    MakeBusyRun(halfStepped, 2);
    const std::atomic<bool> abandon{true};
    halfStepped.Step(&abandon);
    // Encode signals that it cannot stand for a run by returning an empty string.
    EXPECT_EQ(StateFile::Encode(halfStepped, {}), "");

    // A class derived from CFood that is not itself one of the encoder's classes, so the run
    // holding it encodes to nothing.
    struct Foreign : CFood {
        using CFood::CFood;
    };
    Simulation withForeign;
    CLifeformList& list = withForeign.List();
    list.PushFront(new (list.Memory()) LifeformNode{new (list.Memory()) Foreign(&list), nullptr});
    EXPECT_EQ(StateFile::Encode(withForeign, {}), "");
}

struct Refusal {
    const char* szName;
    std::function<std::string(const std::string&)> spoil;
    const char* szBecause;
};

// Lets gtest print a case by its name instead of trying to print the std::function.
void PrintTo(const Refusal& refusal, std::ostream* pOut) { *pOut << refusal.szName; }

class StateFileRefusal : public ::testing::TestWithParam<Refusal> {};

// A refused state changes neither the run nor the extras.
TEST_P(StateFileRefusal, ChangesNothingAndSaysWhy)
{
    Simulation original;
    MakeBusyRun(original, 10);
    const std::string bytes = GetParam().spoil(StateFile::Encode(original, SomeExtras()));

    Simulation target;
    MakeBusyRun(target, 4);
    // Fingerprint and step count are taken beforehand, and the journal is set to "kept", so a
    // refusal can be shown to change none of them.
    const std::uint64_t nBefore = target.Fingerprint();
    const std::int64_t nStepsBefore = target.Steps();
    StateExtras extras;
    extras.journal = "kept";
    const StateRead read = StateFile::Decode(bytes, target, extras);
    ASSERT_FALSE(read.Ok());
    EXPECT_NE(read.strError.find(GetParam().szBecause), std::string::npos) << read.strError;
    EXPECT_EQ(target.Fingerprint(), nBefore);
    EXPECT_EQ(target.Steps(), nStepsBefore);
    EXPECT_EQ(extras.journal, "kept");
}

std::string SetByte(std::string bytes, std::size_t nAt, char c)
{
    bytes[nAt] = c;
    return bytes;
}

std::string SetUint32(std::string bytes, std::size_t nAt, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[nAt + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFFu);
    return bytes;
}

// Where the heading's fields lie: magic 8, version 4, flags 4, record 32,
// random 4, steps 8, count 4; the first lifeform's class follows.
constexpr std::size_t VERSION_AT = 8;
constexpr std::size_t FLAGS_AT = 12;
constexpr std::size_t COUNT_AT = 60;
// 64 is 8 + 4 + 4 + 32 + 4 + 8 + 4, the sum of the heading fields listed above.
constexpr std::size_t FIRST_CLASS_AT = 64;

// Cases that keep the old check are caught by length, by the check or by the opening bytes.
// UnknownFlag, the two count cases and AnUnknownClass pass through WithCheck, so only the
// structure is at fault. FewerLifeformsThanItHolds expects an empty phrase, which find matches at
// position 0, so only the refusal itself is checked. AByteChangedInALifeform flips the low bit of
// byte 84, twenty bytes into the first lifeform.
INSTANTIATE_TEST_SUITE_P(
    Spoiled, StateFileRefusal,
    ::testing::Values(
        Refusal{"Empty", [](const std::string&) { return std::string(); }, "does not begin"},
        Refusal{"AJournal", [](const std::string&) { return std::string("zolvane-run 1\n"); }, "does not begin"},
        Refusal{"ARecordFile", [](const std::string& b) { return b.substr(20, 32); }, "does not begin"},
        Refusal{"Newer", [](const std::string& b) { return SetUint32(b, VERSION_AT, 2); }, "newer Zolvane"},
        Refusal{"CutShort", [](const std::string& b) { return b.substr(0, b.size() / 2); }, "cut short"},
        Refusal{"CutByOneByte", [](const std::string& b) { return b.substr(0, b.size() - 1); }, "cut short"},
        Refusal{"OneByteMore", [](const std::string& b) { return b + "x"; }, "check does not match"},
        Refusal{"AByteChangedInALifeform",
                [](const std::string& b) { return SetByte(b, FIRST_CLASS_AT + 20, static_cast<char>(b[84] ^ 1)); },
                "check does not match"},
        Refusal{"ACheckChanged",
                [](const std::string& b) { return SetByte(b, b.size() - 1, static_cast<char>(b.back() ^ 0x40)); },
                "check does not match"},
        Refusal{"UnknownFlag", [](const std::string& b) { return WithCheck(SetUint32(b, FLAGS_AT, 4)); }, "heading"},
        Refusal{"MoreLifeformsThanItHolds",
                [](const std::string& b) { return WithCheck(SetUint32(b, COUNT_AT, 100000)); }, "more lifeforms"},
        Refusal{"FewerLifeformsThanItHolds", [](const std::string& b) { return WithCheck(SetUint32(b, COUNT_AT, 3)); },
                ""},
        Refusal{"AnUnknownClass", [](const std::string& b) { return WithCheck(SetByte(b, FIRST_CLASS_AT, 7)); },
                "no class"}),
    [](const ::testing::TestParamInfo<Refusal>& refusal) { return std::string(refusal.param.szName); });

TEST(StateFile, ReadFileNamesTheFileAndRefusesAFolder)
{
    Simulation simulation;
    StateExtras extras;
    const StateRead missing = StateFile::ReadFile("/nonexistent/run.state", simulation, extras);
    // The error for a missing file quotes its path.
    EXPECT_NE(missing.strError.find("\"/nonexistent/run.state\""), std::string::npos) << missing.strError;
    // Opening a directory such as /tmp must be refused, with an error that calls it a folder.
    EXPECT_NE(StateFile::ReadFile("/tmp", simulation, extras).strError.find("folder"), std::string::npos);
}

} // namespace
