/*
 * Batches text into a 64 KiB buffer and writes it to a descriptor. The first failed write's errno
 * is kept in m_errno, after which WriteAll writes nothing, so Flush and Close report the failure.
 * Only a writer made by CreateFile owns its descriptor and closes it in Close. The public
 * constructor's descriptor stays open for the caller.
 */
#include "BufferedWriter.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "Quoted.h"

BufferedWriter::BufferedWriter(int fd, std::string name) : BufferedWriter(fd, std::move(name), false) {}

BufferedWriter::BufferedWriter(int fd, std::string name, bool ownsFd)
    : m_fd(fd), m_name(std::move(name)), m_ownsFd(ownsFd)
{
    // Reserving up front means appends within CAPACITY never reallocate.
    m_buffer.reserve(CAPACITY);
}

BufferedWriter::~BufferedWriter()
{
    // Errors here go unreported; callers who care call Close() or Flush() first.
    Close();
}

OutcomeOf<std::unique_ptr<BufferedWriter>> BufferedWriter::CreateFile(const std::string& path)
{
    using Created = OutcomeOf<std::unique_ptr<BufferedWriter>>;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return Created::Refused(std::strerror(errno));
    return Created::Done(std::unique_ptr<BufferedWriter>(new BufferedWriter(fd, Quoted(path), true)));
}

void BufferedWriter::Write(std::string_view text)
{
    // With 60000 bytes buffered, a 10000-byte text (70000 > 65536) first flushes the buffer and is
    // then buffered. A text longer than CAPACITY is written straight through after the flush, so
    // output order is kept.
    if (m_buffer.size() + text.size() > CAPACITY) {
        Flush();
        if (text.size() > CAPACITY) {
            WriteAll(text.data(), text.size());
            return;
        }
    }
    m_buffer.insert(m_buffer.end(), text.begin(), text.end());
}

void BufferedWriter::Put(char c)
{
    if (m_buffer.size() == CAPACITY)
        Flush();
    m_buffer.push_back(c);
}

bool BufferedWriter::Flush()
{
    WriteAll(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    return !Failed();
}

bool BufferedWriter::Close()
{
    Flush();
    if (m_ownsFd && m_fd >= 0) {
        // A close error is recorded only when no earlier one exists, so Reason keeps naming the
        // first failure.
        if (::close(m_fd) != 0 && !Failed())
            m_errno = errno;
        m_fd = -1;
    }
    return !Failed();
}

void BufferedWriter::Detach()
{
    m_buffer.clear();
    if (m_ownsFd && m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    // ECANCELED marks the writer as failed so that later writes do nothing, while an earlier error
    // is kept as the reason.
    if (!Failed())
        m_errno = ECANCELED;
}

void BufferedWriter::WriteAll(const char* data, std::size_t size)
{
    while (size > 0 && !Failed()) {
        const ssize_t written = ::write(m_fd, data, size);
        if (written < 0) {
            // An interrupted write is retried. Any other error ends the loop through the Failed
            // test.
            if (errno != EINTR)
                m_errno = errno;
            continue;
        }
        if (written == 0) { // no progress and no reason: give up rather than spin
            m_errno = EIO;
            break;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

std::string BufferedWriter::ErrorText() const { return "cannot write to " + m_name + ": " + Reason(); }

std::string BufferedWriter::Reason() const { return std::strerror(m_errno); }
