#include "AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "Quoted.h"

namespace {

// Unique within the process; O_EXCL settles clashes with other processes
// (other machines sharing the folder may have the same process id).
std::atomic<unsigned> g_nextTempNumber{0};

// 0666 less the umask, as for any file the user creates.
constexpr mode_t NEW_FILE_MODE = 0666;
// Until it is whole, a file that replaces another is the owner's alone.
constexpr mode_t PRIVATE_MODE = 0600;
constexpr mode_t PERMISSION_BITS = 0777;

std::string TempPathFor(const std::string& path, unsigned number)
{
    const std::filesystem::path target(path);
    const std::string name =
        "." + target.filename().string() + "." + std::to_string(::getpid()) + "." + std::to_string(number) + ".tmp";
    return (target.parent_path() / name).string();
}

using Created = OutcomeOf<std::unique_ptr<AtomicFile>>;

} // namespace

AtomicFile::AtomicFile(int fd, std::string path, std::string tempPath)
    : m_fd(fd), m_path(std::move(path)), m_tempPath(std::move(tempPath)),
      m_writer(std::make_unique<BufferedWriter>(fd, Quoted(m_path)))
{
}

AtomicFile::~AtomicFile() { Discard(); }

Created AtomicFile::Create(const std::string& path, Devices devices)
{
    if (path.empty() || std::filesystem::path(path).filename().empty())
        return Created::Refused(std::strerror(EISDIR));
    struct stat info {};
    // stat follows a link: the rename replaces the file the link names.
    if (::stat(path.c_str(), &info) != 0)
        return CreateBeside(path, std::nullopt);
    if (S_ISDIR(info.st_mode))
        return Created::Refused(std::strerror(EISDIR));
    if (S_ISCHR(info.st_mode) && devices == Devices::WriteInPlace)
        return OpenInPlace(path);
    // A pipe would block or fail, a block device must not be written, and a
    // device or socket must not be replaced by a file.
    if (!S_ISREG(info.st_mode))
        return Created::Refused("it is not a regular file");
    // A rename needs only the folder's permission; a file the user made
    // read-only is not replaced behind their back (judged for the effective
    // user, as open() would).
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return Created::Refused(std::strerror(errno));
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(path, error);
    return CreateBeside(error ? path : resolved.string(), info.st_mode & PERMISSION_BITS);
}

Created AtomicFile::CreateBeside(const std::string& target, std::optional<mode_t> keptMode)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string tempPath = TempPathFor(target, g_nextTempNumber++);
        const int fd =
            ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, keptMode ? PRIVATE_MODE : NEW_FILE_MODE);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return Created::Refused(std::strerror(errno));
        // The old file's bits exactly, without the umask, so that the new
        // file is as readable as the old one was. A file system without
        // permission bits refuses; the file is written all the same.
        if (keptMode)
            (void)::fchmod(fd, *keptMode);
        return Created::Done(std::unique_ptr<AtomicFile>(new AtomicFile(fd, target, tempPath)));
    }
    return Created::Refused(std::strerror(EEXIST));
}

Created AtomicFile::OpenInPlace(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return Created::Refused(std::strerror(errno));
    return Created::Done(std::unique_ptr<AtomicFile>(new AtomicFile(fd, path, std::string())));
}

Outcome AtomicFile::WriteWhole(const std::string& path, std::string_view bytes, Devices devices)
{
    const Created created = Create(path, devices);
    if (!created.Ok())
        return Outcome::Refused(created.strError);
    created.value->Writer().Write(bytes);
    if (!created.value->Commit())
        return Outcome::Refused(created.value->Reason());
    return Outcome::Done();
}

bool AtomicFile::Commit()
{
    if (m_finished)
        return m_committed;
    if (!m_writer->Flush())
        return Fail(0);
    // A device has nothing to sync (/dev/null refuses to) and nothing to rename.
    if (!IsInPlace() && ::fsync(m_fd) != 0)
        return Fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return Fail(errno);
    if (!IsInPlace() && std::rename(m_tempPath.c_str(), m_path.c_str()) != 0)
        return Fail(errno);
    m_finished = true;
    m_committed = true;
    return true;
}

void AtomicFile::Discard()
{
    if (m_finished)
        return;
    m_writer->Detach();
    CloseDescriptor();
    if (!IsInPlace())
        ::unlink(m_tempPath.c_str());
    m_finished = true;
}

bool AtomicFile::Fail(int error)
{
    m_errno = error;
    Discard();
    return false;
}

void AtomicFile::CloseDescriptor()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

std::string AtomicFile::ErrorText() const { return "cannot write to " + Quoted(m_path) + ": " + Reason(); }

std::string AtomicFile::Reason() const
{
    if (m_errno == 0)
        return m_writer->Reason();
    return std::strerror(m_errno);
}
