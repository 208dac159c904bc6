/*
 * Tests the output writers against a population built by hand: BufferedWriter's buffering and
 * sticky failure, CsvWriter's count and fingerprint columns, and JsonLinesDumper's one-line
 * snapshots. The HandBuiltList fixture constructs lifeforms and their nodes in the list's own
 * memory and pushes each at the head, so the newest lifeform is listed first. WrittenText creates
 * a file, lets a lambda fill it through a BufferedWriter, closes it and returns the bytes, so each
 * test compares exact text.
 */
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "BufferedWriter.h"
#include "CAnimal.h"
#include "CFood.h"
#include "CLifeformList.h"
#include "OwnedList.h"
#include "PopulationCount.h"
#include "CsvWriter.h"
#include "JsonLinesDumper.h"
#include "ScratchFolder.h"
#include "SimRandom.h"
#include "SimulationStep.h"
#include "StateFingerprint.h"

namespace {

// A population built by hand; emptied when the test ends.
class HandBuiltList : public testing::Test {
protected:
    // Runs before the members are destroyed, so the lifeforms are cleared while the list and its
    // memory still exist.
    ~HandBuiltList() override { ClearPopulation(list); }

    template <class T>
    T* AddAtHead(T* pLifeform)
    {
        // Each new node goes at the head, so lifeforms appear in reverse order of adding, as the
        // snapshot test expects.
        list.PushFront(new (list.Memory()) LifeformNode{pLifeform, nullptr});
        return pLifeform;
    }

    CFood* AddFood(double x, double y, std::int32_t energy, std::int32_t age, double size)
    {
        CFood* pFood = AddAtHead(new (list.Memory()) CFood(&list));
        pFood->m_dX = x;
        pFood->m_dY = y;
        pFood->m_nEnergy = energy;
        pFood->m_nAge = age;
        pFood->m_dSize = size;
        return pFood;
    }

    CAnimal* AddAnimal(std::int32_t kind, double x, double heading, double speed)
    {
        CAnimal* pAnimal = AddAtHead(new (list.Memory()) CAnimal(&list));
        pAnimal->m_nKind = kind;
        pAnimal->m_dX = x;
        // These fixed values appear as 2, 300, 12 and 1.5 in the expected JSON rows.
        pAnimal->m_dY = 2.0;
        pAnimal->m_nEnergy = 300;
        pAnimal->m_nAge = 12;
        pAnimal->m_dSize = 1.5;
        pAnimal->m_dHeading = heading;
        pAnimal->m_dSpeed = speed;
        return pAnimal;
    }

    // What a writer puts into a file, read back after closing it.
    template <typename Fill>
    std::string WrittenText(Fill fill)
    {
        const std::string path = folder.PathOf("out.txt");
        auto created = BufferedWriter::CreateFile(path);
        EXPECT_TRUE(created.Ok()) << created.strError;
        const auto writer = std::move(created.value);
        fill(*writer);
        // Close flushes the buffer, so the file holds everything before it is read back.
        EXPECT_TRUE(writer->Close()) << writer->ErrorText();
        return ScratchFolder::ReadFile(path);
    }

    std::string SnapshotText(std::int64_t step)
    {
        return WrittenText([this, step](BufferedWriter& writer) { JsonLinesDumper(writer).WriteSnapshot(step, list); });
    }

    OwnedList list;
    ScratchFolder folder;
};

using BufferedWriterTest = HandBuiltList;

TEST_F(BufferedWriterTest, KeepsEveryByteInOrderAcrossFullBuffers)
{
    std::string expected;
    const std::string text = WrittenText([&expected](BufferedWriter& writer) {
        // Small writes and single-character Puts of varying lengths cross the buffer boundary at
        // many different offsets.
        for (int i = 0; i < 30000; ++i) {
            const std::string piece = std::to_string(i) + ";";
            writer.Write(piece);
            writer.Put('|');
            expected += piece + "|";
        }
        // More than two buffers plus 17 bytes, so this large write is not a multiple of the
        // capacity.
        const std::string large(BufferedWriter::CAPACITY * 2 + 17, 'L');
        writer.Write(large);
        writer.Put('!');
        expected += large + "!";
    });
    EXPECT_GT(expected.size(), 3 * BufferedWriter::CAPACITY);
    // EXPECT_TRUE on == keeps a failure from printing both multi-buffer strings.
    EXPECT_TRUE(text == expected);
}

// /dev/full opens fine, but every write to it fails with ENOSPC; this shows the failure appears
// only at the flush and then persists through Close.
TEST_F(BufferedWriterTest, AFullDeviceFailsAndStaysFailed)
{
    auto created = BufferedWriter::CreateFile("/dev/full");
    ASSERT_TRUE(created.Ok()) << created.strError;
    const auto writer = std::move(created.value);
    writer->Write("a line\n");
    EXPECT_FALSE(writer->Failed()); // still in the buffer
    EXPECT_FALSE(writer->Flush());
    EXPECT_TRUE(writer->Failed());
    writer->Write("more\n");
    EXPECT_FALSE(writer->Close());
    EXPECT_EQ(writer->ErrorText(), "cannot write to \"/dev/full\": No space left on device");
}

TEST_F(BufferedWriterTest, AFileInAMissingFolderCannotBeCreated)
{
    const auto created = BufferedWriter::CreateFile(folder.PathOf("missing/out.txt"));
    EXPECT_FALSE(created.value);
    EXPECT_EQ(created.strError, "No such file or directory");
}

using CsvWriterTest = HandBuiltList;

// Two food and three animals of either kind give "3,2"; the largest 32-bit step is printed in
// full.
TEST_F(CsvWriterTest, CountsFoodByKindAndEverythingElseAsAnimals)
{
    AddFood(1, 1, 5, 0, 1);
    AddAnimal(KIND_SEX_A, 1, 0, 2);
    AddFood(1, 1, 5, 0, 1);
    AddAnimal(KIND_SEX_B, 1, 0, 2);
    AddAnimal(KIND_SEX_A, 1, 0, 2);
    const std::string text = WrittenText([this](BufferedWriter& writer) {
        CsvWriter csv(writer);
        csv.WriteHeader();
        csv.WriteStep(2147483647, PopulationCount::Of(list), list);
    });
    EXPECT_EQ(text, "step,animals,food\n2147483647,3,2\n");
}

TEST_F(CsvWriterTest, AnEmptyPopulationCountsZero)
{
    const std::string text = WrittenText(
        [this](BufferedWriter& writer) { CsvWriter(writer).WriteStep(0, PopulationCount::Of(list), list); });
    EXPECT_EQ(text, "0,0,0\n");
}

TEST_F(CsvWriterTest, TheHashColumnIsTheFingerprintInSixteenLowercaseDigits)
{
    AddAnimal(KIND_SEX_B, 3, 0.5, 2);
    // A random state whose fingerprint starts with a zero digit, to see the padding.
    std::uint32_t state = 0;
    // Tries random states from 0 upward until the fingerprint's top four bits, its first hex
    // digit, are zero.
    while (list.Random().SetState(state), StateFingerprint(list) >> 60 != 0)
        ++state;
    const std::uint64_t fingerprint = StateFingerprint(list);
    const std::string text = WrittenText([this](BufferedWriter& writer) {
        // The second argument adds the hash column, as the header below shows.
        CsvWriter csv(writer, true);
        csv.WriteHeader();
        csv.WriteStep(12, PopulationCount::Of(list), list);
    });
    char hex[17];
    // %016llx gives sixteen lowercase zero-padded digits; the 17th byte holds the terminator.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fingerprint));
    EXPECT_EQ(text, "step,animals,food,hash\n12,1,0," + std::string(hex) + "\n");
    EXPECT_EQ(hex[0], '0');
}

using JsonLinesDumperTest = HandBuiltList;

// Rows run from the head, so the last lifeform added comes first. Food rows have six fields and
// animal rows add heading and speed; the expected text shows KIND_SEX_A written as 2, KIND_SEX_B
// as 3, -0.0 as "-0" and 1e21 as "1e+21".
TEST_F(JsonLinesDumperTest, ListsLifeformsFromTheHeadWithAnimalsLonger)
{
    AddAnimal(KIND_SEX_B, -0.0, 1e21, 0.1);
    AddFood(123, 0.1, 5, 0, 1);
    AddAnimal(KIND_SEX_A, 639.5, -1.5707963267948966, 2);
    EXPECT_EQ(SnapshotText(42), "{\"step\":42,\"lifeforms\":["
                                "[2,639.5,2,300,12,1.5,-1.5707963267948966,2],"
                                "[1,123,0.1,5,0,1],"
                                "[3,-0,2,300,12,1.5,1e+21,0.1]]}\n");
}

TEST_F(JsonLinesDumperTest, AnEmptyPopulationIsAnEmptyArray)
{
    EXPECT_EQ(SnapshotText(0), "{\"step\":0,\"lifeforms\":[]}\n");
}

TEST_F(JsonLinesDumperTest, NumbersJsonCannotHoldBecomeNull)
{
    // Infinities and NaN become null, while the integer energy and age stay as numbers.
    AddFood(std::numeric_limits<double>::infinity(), std::nan(""), -5, 3, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(SnapshotText(1), "{\"step\":1,\"lifeforms\":[[1,null,null,-5,3,null]]}\n");
}

TEST_F(JsonLinesDumperTest, EveryDoubleReadsBackBitForBit)
{
    CFood* pFood = AddFood(0, 0, 1, 0, 1);
    // A fixed seed keeps the random bit patterns the same on every run.
    std::mt19937_64 bits(20240611);
    for (int i = 0; i < 2000; ++i) {
        double value = std::bit_cast<double>(bits());
        if (!std::isfinite(value))
            continue;
        pFood->m_dX = value;
        const std::string text = SnapshotText(0);
        // The x value sits between "[[1," and the next comma of the single food row.
        const std::size_t start = text.find("[[1,") + 4;
        const std::size_t end = text.find(',', start);
        double readBack = 0.0;
        const auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + end, readBack);
        // from_chars must consume the whole field, and the bits must match exactly, so the dumper
        // has to print enough digits to round-trip every finite double.
        ASSERT_TRUE(ec == std::errc() && ptr == text.data() + end) << text;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(readBack), std::bit_cast<std::uint64_t>(value)) << text;
    }
}

} // namespace
