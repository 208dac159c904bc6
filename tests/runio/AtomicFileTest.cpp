/*
 * Tests AtomicFile, which collects writes through its Writer() and makes them appear at the final
 * path only when Commit succeeds; Discard, destruction without a commit, or any failure leaves the
 * old file as it was. Each test works in a ScratchFolder and checks with Names() that nothing but
 * the intended name is left behind. A parameterised suite drives AtomicFile::WriteWhole over new
 * files, missing folders, folders, FIFOs and devices, and checks both the reason text and that the
 * kind of node at the path is unchanged.
 */
#include <csignal>
#include <filesystem>
#include <pwd.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "AtomicFile.h"
#include "ScratchFolder.h"

namespace {

// Holds one scratch folder per test; Names and Create are shared by the plain tests and by the
// parameterised suite derived from it.
class AtomicFileTest : public testing::Test {
protected:
    // Every name in the folder, hidden ones too.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        // directory_iterator skips only "." and "..", so dot-prefixed leftovers show up here; its
        // order is unspecified, which is harmless because every comparison below expects a single
        // name.
        for (const auto& entry : std::filesystem::directory_iterator(folder.PathOf("")))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::unique_ptr<AtomicFile> Create(const std::string& path)
    {
        // EXPECT rather than ASSERT, so a failed creation is reported with its reason text and the
        // test still receives the possibly empty pointer.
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
    // Three full buffers' worth forces several writes to disk before the commit, so the missing
    // path below shows those bytes went somewhere other than the final name.
    file->Writer().Write(std::string(3 * BufferedWriter::CAPACITY, 'x'));
    file->Writer().Write("end\n");
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_TRUE(file->Commit()) << file->ErrorText();
    EXPECT_EQ(ScratchFolder::ReadFile(path), std::string(3 * BufferedWriter::CAPACITY, 'x') + "end\n");
    // A single entry shows the written bytes took the final name rather than being copied, with
    // nothing left under another name.
    EXPECT_EQ(Names(), std::vector<std::string>{"run.csv"});
}

TEST_F(AtomicFileTest, AnOldFileStaysUntilTheNewOneIsCommitted)
{
    const std::string path = folder.WriteFile("run.csv", {'o', 'l', 'd'});
    auto file = Create(path);
    file->Writer().Write("new");
    // Flush pushes "new" to disk, yet the path still reads "old" until Commit.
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
        // After Discard, further writes are accepted but reach no file, and Commit reports
        // failure.
        file->Writer().Write("written after the discard goes nowhere");
        EXPECT_FALSE(file->Commit());
    }
    {
        auto dropped = Create(path); // destroyed without a commit
        dropped->Writer().Write("lost");
    }
    EXPECT_EQ(ScratchFolder::ReadFile(path), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"run.csv"});
}

// Each object writes its own data, and the last Commit wins: second commits first, so the path
// ends with "first".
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
    // strError carries the bare system error text, with no path prefix.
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
    // rfind(..., 0) == 0 checks that ErrorText starts with the prefix naming the final path,
    // whatever system reason follows.
    EXPECT_EQ(file->ErrorText().rfind("cannot write to \"" + path + "\": ", 0), 0u) << file->ErrorText();
    EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
    // The failed commit also removes whatever it had written under another name.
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
    // The link itself stays a link; only the file it points to gets the new bytes.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ScratchFolder::ReadFile(target), "new");
}

TEST_F(AtomicFileTest, AReplacedFilePassesItsPermissionBitsOn)
{
    const std::string path = folder.WriteFile("run.csv", {'o', 'l', 'd'});
    // Bits a umask would take away, to show they are copied, not asked for.
    std::filesystem::permissions(path, std::filesystem::perms(0604));
    auto file = Create(path);
    file->Writer().Write("new");
    ASSERT_TRUE(file->Commit()) << file->ErrorText();
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0604));
}

// The folder is open to everyone, so that only the file's own bits can
// stand in the way; root, who may write any file, takes on nobody's identity.
TEST_F(AtomicFileTest, AFileTheUserMayNotWriteIsNotReplaced)
{
    std::filesystem::permissions(folder.PathOf(""), std::filesystem::perms::all);
    const std::string path = folder.WriteFile("run.csv", {'o', 'l', 'd'});
    // Read-only for everyone, so only a process that ignores permission bits could replace it.
    std::filesystem::permissions(path, std::filesystem::perms(0444));
    OutcomeOf<std::unique_ptr<AtomicFile>> created;
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        // The fixed uid is tried when no "nobody" entry exists; if seteuid still fails the test is
        // skipped rather than run with root's rights.
        if (::seteuid(nobody ? nobody->pw_uid : 65534) != 0)
            GTEST_SKIP() << "running as root, which may write any file, and no ordinary user to take on";
        created = AtomicFile::Create(path);
        // Root is restored before any further assertion so later tests do not run as the other
        // user.
        ASSERT_EQ(::seteuid(0), 0);
    } else {
        created = AtomicFile::Create(path);
    }
    EXPECT_EQ(created.strError, "Permission denied");
    EXPECT_EQ(ScratchFolder::ReadFile(path), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"run.csv"});
}

// A file may grow to a few bytes only, as on a disk that fills up: the
// write fails at the commit's flush, and the old file keeps its bytes.
TEST_F(AtomicFileTest, AWriteCutShortFailsTheCommitAndKeepsTheOldFile)
{
    const std::string path = folder.WriteFile("run.sim", std::vector<std::uint8_t>(32, 'o'));
    auto file = Create(path);
    file->Writer().Write(std::string(32, 'n'));
    // Starts true so that only Commit's own result can make the expectation pass.
    bool committed = true;
    {
        // With SIGXFSZ ignored, exceeding the size limit makes the write fail with EFBIG ("File
        // too large") instead of terminating the test process.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
        rlimit limit = previous;
        // A 16-byte limit lets the 32 new bytes only partly reach disk, so the flush inside Commit
        // fails.
        limit.rlim_cur = 16;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        committed = file->Commit();
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    EXPECT_FALSE(committed);
    // Reason() is the bare system text; ErrorText() adds the final path in front of it.
    EXPECT_EQ(file->Reason(), "File too large");
    EXPECT_EQ(file->ErrorText(), "cannot write to \"" + path + "\": File too large");
    EXPECT_EQ(ScratchFolder::ReadFile(path), std::string(32, 'o'));
    EXPECT_EQ(Names(), std::vector<std::string>{"run.sim"});
}

// WriteWhole over every kind of target: a device is written in place when
// asked for, anything else that is not a regular file is refused, and the
// reason is the clause alone.
struct WholeFileCase {
    enum class Make { Nothing, Fifo, Folder };
    const char* name;
    const char* target; // a path, or a name in the scratch folder
    Make make;          // what the test puts at that name first
    AtomicFile::Devices devices;
    const char* reason; // empty when the write succeeds
};

// Reuses the scratch folder and Names() from AtomicFileTest while taking one WholeFileCase per
// instance.
class AtomicFileWholeTest : public AtomicFileTest, public testing::WithParamInterface<WholeFileCase> {};

TEST_P(AtomicFileWholeTest, WritesOrSaysWhyNot)
{
    const WholeFileCase& target = GetParam();
    std::string path = target.target;
    // Absolute targets such as /dev/null are used as given; anything else is placed in the scratch
    // folder.
    if (path.front() != '/')
        path = folder.PathOf(path);
    if (target.make == WholeFileCase::Make::Fifo) {
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    }
    if (target.make == WholeFileCase::Make::Folder) {
        ASSERT_TRUE(std::filesystem::create_directory(path));
    }
    // Recorded before the write so the check below can show that a device, pipe or folder was not
    // swapped for a regular file.
    const auto kindBefore = std::filesystem::status(path).type();

    const Outcome written = AtomicFile::WriteWhole(path, "0123456789abcdef", target.devices);

    EXPECT_EQ(written.strError, target.reason);
    // Content is read back only for regular files; devices such as /dev/null have nothing to read
    // back.
    if (written.Ok() && std::filesystem::is_regular_file(path)) {
        EXPECT_EQ(ScratchFolder::ReadFile(path), "0123456789abcdef");
    }
    if (kindBefore != std::filesystem::file_type::not_found) {
        EXPECT_EQ(std::filesystem::status(path).type(), kindBefore); // no device or pipe replaced
    }
    for (const std::string& name : Names()) {
        // A dot-prefixed name is taken as a leftover temporary file.
        EXPECT_NE(name.front(), '.') << "a temporary file was left: " << name;
    }
}

using Devices = AtomicFile::Devices;
using Make = WholeFileCase::Make;
// The lambda turns each case's name into the test name. A folder is refused with the system reason
// even when devices may be written in place, a FIFO is refused with "it is not a regular file",
// and /dev/full is written in place and fails with ENOSPC's text.
INSTANTIATE_TEST_SUITE_P(
    Targets, AtomicFileWholeTest,
    testing::Values(
        WholeFileCase{"new_file", "run.sim", Make::Nothing, Devices::Refuse, ""},
        WholeFileCase{"missing_folder", "missing/run.sim", Make::Nothing, Devices::Refuse, "No such file or directory"},
        WholeFileCase{"folder", "folder.sim", Make::Folder, Devices::WriteInPlace, "Is a directory"},
        WholeFileCase{"fifo", "pipe.sim", Make::Fifo, Devices::WriteInPlace, "it is not a regular file"},
        WholeFileCase{"null_in_place", "/dev/null", Make::Nothing, Devices::WriteInPlace, ""},
        WholeFileCase{"full_in_place", "/dev/full", Make::Nothing, Devices::WriteInPlace, "No space left on device"}),
    [](const testing::TestParamInfo<WholeFileCase>& row) { return std::string(row.param.name); });

TEST_F(AtomicFileTest, ADeviceOrAFolderIsNotReplaced)
{
    // Create refuses both a character device and a folder, handing back no object.
    for (const std::string& path : {std::string("/dev/null"), folder.PathOf("")}) {
        const auto created = AtomicFile::Create(path);
        EXPECT_FALSE(created.Ok()) << path;
        EXPECT_FALSE(created.value) << path;
    }
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

} // namespace
