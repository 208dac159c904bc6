#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AtomicFile.h"
#include "ScratchFolder.h"

namespace {

class AtomicFileTest : public testing::Test {
protected:
    // Every name in the folder, hidden ones too.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.PathOf("")))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::unique_ptr<AtomicFile> Create(const std::string& path)
    {
        auto created = AtomicFile::Create(path);
        EXPECT_TRUE(created.Ok()) << created.strError;
        return std::move(created.value);
    }

    ScratchFolder folder;
};

TEST_F(AtomicFileTest, TheFileAppearsOnlyAtCommitAndNothingElseStays)
{
    const std::string path = folder.PathOf("run.csv");
    auto file = Create(path);
    file->Writer().Write(std::string(3 * BufferedWriter::CAPACITY, 'x'));
    file->Writer().Write("end\n");
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_TRUE(file->Commit()) << file->ErrorText();
    EXPECT_EQ(ScratchFolder::ReadFile(path), std::string(3 * BufferedWriter::CAPACITY, 'x') + "end\n");
    EXPECT_EQ(Names(), std::vector<std::string>{"run.csv"});
}

TEST_F(AtomicFileTest, AnOldFileStaysUntilTheNewOneIsCommitted)
{
    const std::string path = folder.WriteFile("run.csv", {'o', 'l', 'd'});
    auto file = Create(path);
    file->Writer().Write("new");
    file->Writer().Flush();
    EXPECT_EQ(ScratchFolder::ReadFile(path), "old");
    ASSERT_TRUE(file->Commit());
    EXPECT_EQ(ScratchFolder::ReadFile(path), "new");
}

TEST_F(AtomicFileTest, DiscardingLeavesTheOldFileAndNoTemporaryFile)
{
    const std::string path = folder.WriteFile("run.csv", {'o', 'l', 'd'});
    {
        auto file = Create(path);
        file->Writer().Write("half a run");
        file->Writer().Flush();
        file->Discard();
        file->Writer().Write("written after the discard goes nowhere");
    }
    {
        auto dropped = Create(path); // destroyed without a commit
        dropped->Writer().Write("lost");
    }
    EXPECT_EQ(ScratchFolder::ReadFile(path), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"run.csv"});
}

TEST_F(AtomicFileTest, TwoFilesForTheSameNameDoNotShareATemporaryFile)
{
    const std::string path = folder.PathOf("run.csv");
    auto first = Create(path);
    auto second = Create(path);
    first->Writer().Write("first");
    second->Writer().Write("second");
    ASSERT_TRUE(second->Commit());
    ASSERT_TRUE(first->Commit());
    EXPECT_EQ(ScratchFolder::ReadFile(path), "first");
}

TEST_F(AtomicFileTest, AMissingFolderIsRefusedAtCreation)
{
    const auto created = AtomicFile::Create(folder.PathOf("missing/run.csv"));
    EXPECT_FALSE(created.value);
    EXPECT_EQ(created.strError, "No such file or directory");
}

TEST_F(AtomicFileTest, AFailedRenameIsReportedWithTheFinalName)
{
    const std::string path = folder.PathOf("taken");
    auto file = Create(path);
    file->Writer().Write("text");
    // Something else takes the name meanwhile, and a file cannot replace it.
    std::filesystem::create_directories(path + "/inside");
    EXPECT_FALSE(file->Commit());
    EXPECT_EQ(file->ErrorText().rfind("cannot write to \"" + path + "\": ", 0), 0u) << file->ErrorText();
    EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
    EXPECT_EQ(Names(), std::vector<std::string>{"taken"});
}

TEST_F(AtomicFileTest, ALinkIsFollowedToTheFileItNames)
{
    const std::string target = folder.WriteFile("target.csv", {'o', 'l', 'd'});
    const std::string link = folder.PathOf("link.csv");
    std::filesystem::create_symlink(target, link);
    auto file = Create(link);
    file->Writer().Write("new");
    ASSERT_TRUE(file->Commit()) << file->ErrorText();
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ScratchFolder::ReadFile(target), "new");
}

TEST_F(AtomicFileTest, ADeviceOrAFolderIsNotReplaced)
{
    for (const std::string& path : {std::string("/dev/null"), folder.PathOf("")}) {
        const auto created = AtomicFile::Create(path);
        EXPECT_FALSE(created.Ok()) << path;
        EXPECT_FALSE(created.value) << path;
    }
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

} // namespace
