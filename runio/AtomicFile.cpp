#include "AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "Quoted.h"

namespace {

// Unique within the process; O_EXCL settles clashes with other processes
// (other machines sharing the folder may have the same process id).
std::atomic<unsigned> g_nextTempNumber{0};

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

Created AtomicFile::Create(const std::string& path)
{
    if (path.empty() || std::filesystem::path(path).filename().empty())
        return Created::Refused(std::strerror(EISDIR));
    // The rename replaces a name, so a link is followed to the file it names,
    // and a device or pipe is refused rather than replaced by a file.
    std::string target = path;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::exists(status)) {
        if (!std::filesystem::is_regular_file(status))
            return Created::Refused("it is not a regular file");
        const std::filesystem::path resolved = std::filesystem::canonical(path, error);
        if (!error)
            target = resolved.string();
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string tempPath = TempPathFor(target, g_nextTempNumber++);
        // 0666 less the umask, as for any file the user creates.
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return Created::Done(std::unique_ptr<AtomicFile>(new AtomicFile(fd, target, tempPath)));
        if (errno != EEXIST)
            return Created::Refused(std::strerror(errno));
    }
    return Created::Refused(std::strerror(EEXIST));
}

bool AtomicFile::Commit()
{
    if (m_finished)
        return m_errno == 0;
    if (!m_writer->Flush())
        return Fail(0);
    if (::fsync(m_fd) != 0)
        return Fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return Fail(errno);
    if (std::rename(m_tempPath.c_str(), m_path.c_str()) != 0)
        return Fail(errno);
    m_finished = true;
    return true;
}

void AtomicFile::Discard()
{
    if (m_finished)
        return;
    m_writer->Detach();
    CloseDescriptor();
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

std::string AtomicFile::ErrorText() const
{
    if (m_errno == 0)
        return m_writer->ErrorText();
    return "cannot write to " + Quoted(m_path) + ": " + std::strerror(m_errno);
}
