/*
 * Tests how RunSettings::Resolve combines command-line SimOptions with an optional stored ".sim"
 * parameter file into a SimParameters record plus animal count, food count, steps and seed. Files
 * are built from a record with StoredRecord and written into a scratch folder. The file is read
 * first, and each option given on the command line then overrides its field. The counts come from
 * the record's population fields unless the options give them, and a bad count in the file is
 * refused only when it is actually used. Resolve reports failure as a non-empty strError.
 */
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RunSettings.h"
#include "ScratchFolder.h"
#include "StoredRecord.h"

namespace {

class RunSettingsTest : public testing::Test {
protected:
    // Returns only the error text: empty means success, and the call fills the settings fields as
    // a side effect.
    std::string Resolve(const SimOptions& options) { return settings.Resolve(options).strError; }

    ScratchFolder folder;
    RunSettings settings;
};

TEST_F(RunSettingsTest, WithoutAFileTheDefaultRecordDecides)
{
    SimOptions options;
    options.steps = 12;
    options.seed = 99;
    ASSERT_EQ(Resolve(options), "");
    // With no file the record stays at SimParameters defaults, and these give 25 animals and 25
    // food.
    EXPECT_EQ(settings.record, SimParameters{});
    EXPECT_EQ(settings.animals, 25u);
    EXPECT_EQ(settings.food, 25u);
    EXPECT_EQ(settings.steps, 12);
    EXPECT_EQ(settings.seed, 99u);
}

TEST_F(RunSettingsTest, AWholeFileSetsEveryFieldAndTheCounts)
{
    // Eight fields in declaration order. The expectations below show the sixth and seventh are
    // read as the animal and food counts, here 3 and the accepted maximum of 1000000.
    const SimParameters stored{-3, 150, 400, 90, 7, 3, 1000000, 5};
    SimOptions options;
    options.paramsPath = folder.WriteFile("full.sim", StoredRecord(stored));
    ASSERT_EQ(Resolve(options), "");
    EXPECT_EQ(settings.record, stored);
    EXPECT_EQ(settings.animals, 3u);
    EXPECT_EQ(settings.food, 1000000u);
}

TEST_F(RunSettingsTest, AFourByteFileReplacesOnlyTheFirstField)
{
    SimOptions options;
    // The bytes 60,0,0,0 read as the value 60, so a field is stored least significant byte first.
    // A file may end after any whole field, and the fields it lacks keep their defaults.
    options.paramsPath = folder.WriteFile("short.sim", {60, 0, 0, 0});
    ASSERT_EQ(Resolve(options), "");
    SimParameters expected;
    expected.nFoodRaiseSpeed = 60;
    EXPECT_EQ(settings.record, expected);
}

TEST_F(RunSettingsTest, AnEmptyFileKeepsTheDefaults)
{
    SimOptions options;
    options.paramsPath = folder.WriteFile("empty.sim", {});
    ASSERT_EQ(Resolve(options), "");
    EXPECT_EQ(settings.record, SimParameters{});
}

TEST_F(RunSettingsTest, CommandLineValuesOverrideTheFile)
{
    // The record keeps the file's 6 in its animal field even though the option sets the resolved
    // animal count to 100. Food is not given on the command line, so it stays the file's 7.
    const SimParameters stored{11, 22, 33, 44, 55, 6, 7, 0};
    SimOptions options;
    options.paramsPath = folder.WriteFile("base.sim", StoredRecord(stored));
    options.foodRaiseSpeed = -1;
    options.hungryLevel = 2;
    options.reproductionLevel = 3;
    options.segmentationLevel = 4;
    options.randomize = 9;
    options.animals = 100u;
    ASSERT_EQ(Resolve(options), "");
    EXPECT_EQ(settings.record, (SimParameters{-1, 2, 3, 4, 55, 6, 7, 9}));
    EXPECT_EQ(settings.animals, 100u);
    EXPECT_EQ(settings.food, 7u);
}

struct RefusedFileCase {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::string mentions;
};

void PrintTo(const RefusedFileCase& c, std::ostream* os) { *os << c.name; }

class RunSettingsRefusesFile : public testing::TestWithParam<RefusedFileCase> {};

TEST_P(RunSettingsRefusesFile, NamingTheOptionAndWhy)
{
    // This parameterized fixture does not derive from RunSettingsTest, so each case makes its own
    // folder and settings.
    ScratchFolder folder;
    SimOptions options;
    options.paramsPath = folder.WriteFile("bad.sim", GetParam().bytes);
    RunSettings settings;
    const std::string error = settings.Resolve(options).strError;
    // Only checks that the message contains the case's fragment, so unrelated wording can change
    // freely.
    EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
}

// Builds file bytes from a default record with only the two count fields changed.
std::vector<std::uint8_t> WithCounts(std::int32_t animals, std::int32_t food)
{
    SimParameters record;
    record.nAnimalPopulation = animals;
    record.nFoodPopulation = food;
    return StoredRecord(record);
}

// 3 and 31 bytes both end partway through a field. The count cases show that the message names the
// field and the file, prints the value as a signed number (INT32_MIN included), and gives the
// option's range together with how to override it.
INSTANTIATE_TEST_SUITE_P(
    Files, RunSettingsRefusesFile,
    testing::Values(RefusedFileCase{"ThreeBytes", {1, 2, 3}, "The file holds 3 bytes"},
                    RefusedFileCase{"ThirtyOneBytes", std::vector<std::uint8_t>(31, 0), "31 bytes"},
                    RefusedFileCase{"NegativeAnimals", WithCounts(-1, 25), "nAnimalPopulation in \""},
                    RefusedFileCase{"TooManyAnimals", WithCounts(1000001, 25),
                                    "is 1000001, but --animals takes a whole number from 0 to 1000000"},
                    RefusedFileCase{"NegativeFood", WithCounts(25, INT32_MIN), "is -2147483648, but --food"},
                    RefusedFileCase{"TooMuchFood", WithCounts(25, 1000001),
                                    "but --food takes a whole number from 0 to 1000000 (give --food to override it)"}),
    [](const testing::TestParamInfo<RefusedFileCase>& tested) { return tested.param.name; });

TEST_F(RunSettingsTest, AMissingFileIsRefusedWithItsPath)
{
    SimOptions options;
    // PathOf only names a path inside the folder; no file is created there.
    options.paramsPath = folder.PathOf("absent.sim");
    const std::string error = Resolve(options);
    // rfind(..., 0) == 0 is a starts-with test on the message.
    EXPECT_EQ(error.rfind("--params takes a readable \".sim\" parameter file, not \"" + *options.paramsPath + "\"", 0),
              0u)
        << error;
}

TEST_F(RunSettingsTest, ABadCountInTheFileIsFineWhenTheCommandLineGivesTheCount)
{
    SimOptions options;
    // -5 and 2000000 would each be refused, but both counts come from the options, so the file's
    // values are never checked.
    options.paramsPath = folder.WriteFile("counts.sim", WithCounts(-5, 2000000));
    options.animals = 4u;
    options.food = 0u;
    ASSERT_EQ(Resolve(options), "");
    EXPECT_EQ(settings.animals, 4u);
    EXPECT_EQ(settings.food, 0u);
}

} // namespace
