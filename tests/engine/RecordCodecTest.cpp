/*
 * Tests RecordCodec, which turns a SimParameters record into a fixed little-endian block of 32-bit
 * fields and back. Encode is pinned against exact bytes and per-field byte positions. Decode is
 * checked by round trips over edge values, by a table of input lengths that says which inputs are
 * accepted and how many leading fields they replace, and by its handling of empty input. ReadFile
 * is exercised through a fixture that writes byte files into a per-test temporary folder, and is
 * also pointed at a missing path and at a folder.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <vector>

#include "RecordCodec.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(RecordCodec, DefaultRecordEncodesAsTheDocumentedBytes)
{
    const auto bytes = RecordCodec::Encode(SimParameters{});
    const Bytes expected = {0x00, 0x00, 0x00, 0x00, 0xC8, 0x00, 0x00, 0x00, 0xC8, 0x00, 0x00,
                            0x00, 0xC8, 0x00, 0x00, 0x00, 0x19, 0x00, 0x00, 0x00, 0x19, 0x00,
                            0x00, 0x00, 0x19, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), expected);
}

TEST(RecordCodec, FieldsAreLittleEndianTwosComplementInOrder)
{
    SimParameters record;
    // In two's complement, -2 has every bit set except the lowest, so the first field reads FE FF
    // FF FF.
    record.nFoodRaiseSpeed = -2;
    record.nSegmentationLevel = 0x12345678;
    record.bRandomize = INT_MIN;
    const auto bytes = RecordCodec::Encode(record);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
    // The fourth field occupies bytes 12 to 15; 0x12345678 stored lowest byte first gives 78 56 34
    // 12.
    EXPECT_EQ(Bytes(bytes.begin() + 12, bytes.begin() + 16), (Bytes{0x78, 0x56, 0x34, 0x12}));
    // INT_MIN has only the sign bit set, so the last field, bytes 28 to 31, ends in 0x80.
    EXPECT_EQ(Bytes(bytes.begin() + 28, bytes.end()), (Bytes{0x00, 0x00, 0x00, 0x80}));
}

class RoundTrip : public ::testing::TestWithParam<SimParameters> {};

TEST_P(RoundTrip, DecodingTheEncodedBytesGivesTheSameRecord)
{
    const auto bytes = RecordCodec::Encode(GetParam());
    SimParameters decoded;
    decoded.nStepsPerSecond = 99; // every field must be overwritten
    const DecodeResult result = RecordCodec::Decode(bytes, decoded);
    EXPECT_TRUE(result.Ok());
    // Decode reports how many fields it replaced; a whole 32-byte record replaces all eight.
    EXPECT_EQ(result.nFieldsReplaced, 8);
    EXPECT_EQ(decoded, GetParam());
}

// Each record is encoded, decoded and compared, covering negatives, both int limits, and values on
// either side of the 0x7F, 0xFF and 0x100 byte boundaries.
INSTANTIATE_TEST_SUITE_P(Records, RoundTrip,
                         ::testing::Values(SimParameters{}, SimParameters{-1, -200, -300, -5, 0, 0, 0, 1},
                                           SimParameters{INT_MIN, INT_MAX, INT_MIN, INT_MAX, INT_MIN, INT_MAX, INT_MIN,
                                                         INT_MAX},
                                           SimParameters{1, 2, 3, 4, 5, 6, 7, 8},
                                           SimParameters{0x7F, 0x80, 0xFF, 0x100, -0x80, -0x81, -0x100, 2}));

// Bytes of the record 1, 2, ..., 8 followed by eight bytes of 0xEE, cut to a length.
Bytes NumberedFileOfLength(std::size_t nLength)
{
    const auto record = RecordCodec::Encode(SimParameters{1, 2, 3, 4, 5, 6, 7, 8});
    Bytes bytes(record.begin(), record.end());
    // Pads the 32 record bytes with 0xEE up to 40, then cuts the result to nLength; for example,
    // 13 keeps three whole fields plus one byte of the fourth.
    bytes.resize(40, 0xEE);
    bytes.resize(nLength);
    return bytes;
}

struct LengthCase {
    std::size_t nLength;
    bool bOk;
    // The expected Ok() result and count of replaced fields for an input of nLength bytes.
    int nFieldsReplaced;
};

class LengthTable : public ::testing::TestWithParam<LengthCase> {};

// The record starts as the defaults; a file replaces its leading whole fields.
TEST_P(LengthTable, ReplacesWholeLeadingFieldsOrNothing)
{
    const LengthCase& c = GetParam();
    SimParameters record;
    const DecodeResult result = RecordCodec::Decode(NumberedFileOfLength(c.nLength), record);
    EXPECT_EQ(result.Ok(), c.bOk);
    EXPECT_EQ(result.nFieldsReplaced, c.nFieldsReplaced);
    EXPECT_EQ(result.strError.empty(), c.bOk) << "a refusal explains itself, success says nothing";

    const auto numbered = RecordCodec::Encode(SimParameters{1, 2, 3, 4, 5, 6, 7, 8});
    auto expected = RecordCodec::Encode(SimParameters{});
    // Expected bytes are the defaults with the first nFieldsReplaced fields taken from the
    // numbered record; for 28 bytes, seven fields are numbered and bRandomize keeps its default.
    std::copy_n(numbered.begin(), 4 * c.nFieldsReplaced, expected.begin());
    EXPECT_EQ(RecordCodec::Encode(record), expected);
}

// Whole fields up to 32 bytes are accepted, any other length below 32 is refused with nothing
// replaced, and bytes past 32 are ignored, so 33 and 40 both replace eight fields.
INSTANTIATE_TEST_SUITE_P(Lengths, LengthTable,
                         ::testing::Values(LengthCase{0, true, 0}, LengthCase{1, false, 0}, LengthCase{2, false, 0},
                                           LengthCase{3, false, 0}, LengthCase{4, true, 1}, LengthCase{5, false, 0},
                                           LengthCase{8, true, 2}, LengthCase{27, false, 0}, LengthCase{28, true, 7},
                                           LengthCase{31, false, 0}, LengthCase{32, true, 8}, LengthCase{33, true, 8},
                                           LengthCase{40, true, 8}),
                         [](const ::testing::TestParamInfo<LengthCase>& testInfo) {
                             return std::to_string(testInfo.param.nLength) + "Bytes";
                         });

TEST(RecordCodec, FourBytesHoldingTenChangeOnlyTheFoodRaiseSpeed)
{
    SimParameters record{3, 150, 250, 350, 10, 20, 30, 1};
    const DecodeResult result = RecordCodec::Decode(Bytes{10, 0, 0, 0}, record);
    EXPECT_TRUE(result.Ok());
    // Only the first field changes; the other seven keep the caller's values rather than falling
    // back to defaults.
    EXPECT_EQ(record, (SimParameters{10, 150, 250, 350, 10, 20, 30, 1}));
}

TEST(RecordCodec, EmptyFileIsNotAnError)
{
    SimParameters record{3, 150, 250, 350, 10, 20, 30, 1};
    const DecodeResult result = RecordCodec::Decode(Bytes{}, record);
    EXPECT_TRUE(result.Ok());
    // Empty input succeeds with its own Empty status and leaves the record untouched.
    EXPECT_EQ(result.status, DecodeResult::Status::Empty);
    EXPECT_EQ(record, (SimParameters{3, 150, 250, 350, 10, 20, 30, 1}));
}

class RecordFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own folder, named after the test, under the gtest temporary folder,
        // so tests never read each other's files.
        m_dir = std::filesystem::path(::testing::TempDir()) /
                ("zolvane-codec-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Removing the folder first clears any files left by an earlier run that did not reach
        // TearDown.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string Write(const std::string& strName, const Bytes& bytes) const
    {
        const std::filesystem::path path = m_dir / strName;
        // The ofstream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is returned to ReadFile.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    std::filesystem::path m_dir;
};

TEST_F(RecordFile, ReadsTheFirst32BytesOfALongFile)
{
    SimParameters record;
    // A 40-byte file yields the numbered record; the trailing 0xEE bytes reach no field.
    const DecodeResult result = RecordCodec::ReadFile(Write("long.sim", NumberedFileOfLength(40)), record);
    EXPECT_TRUE(result.Ok());
    EXPECT_EQ(record, (SimParameters{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(RecordFile, ShortFilesFollowTheLengthRules)
{
    SimParameters record;
    EXPECT_TRUE(RecordCodec::ReadFile(Write("four.sim", Bytes{10, 0, 0, 0}), record).Ok());
    EXPECT_EQ(record.nFoodRaiseSpeed, 10);
    EXPECT_FALSE(RecordCodec::ReadFile(Write("odd.sim", NumberedFileOfLength(13)), record).Ok());
    EXPECT_TRUE(RecordCodec::ReadFile(Write("empty.sim", Bytes{}), record).Ok());
    // The refused 13-byte file and the empty file both left in place the 10 set by the four-byte
    // file; the other fields are the SimParameters defaults.
    EXPECT_EQ(record, (SimParameters{10, 200, 200, 200, 25, 25, 25, 0}));
}

TEST_F(RecordFile, WrittenBytesReadBack)
{
    const SimParameters written{-17, INT_MIN, 0, INT_MAX, 1, -1, 65536, 3};
    const auto bytes = RecordCodec::Encode(written);
    SimParameters record;
    EXPECT_TRUE(RecordCodec::ReadFile(Write("saved.sim", Bytes(bytes.begin(), bytes.end())), record).Ok());
    EXPECT_EQ(record, written);
}

TEST_F(RecordFile, MissingFileOrFolderChangesNothing)
{
    const SimParameters before{3, 150, 250, 350, 10, 20, 30, 1};
    // A path that does not exist and a path that names a folder must both fail with ReadError.
    for (const std::filesystem::path& path : {m_dir / "missing.sim", m_dir}) {
        SimParameters record = before;
        const DecodeResult result = RecordCodec::ReadFile(path.string(), record);
        EXPECT_FALSE(result.Ok()) << path;
        EXPECT_EQ(result.status, DecodeResult::Status::ReadError) << path;
        EXPECT_FALSE(result.strError.empty()) << path;
        // A failed read leaves every field as it was.
        EXPECT_EQ(record, before) << path;
    }
}

} // namespace
