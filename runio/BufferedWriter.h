#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Outcome.h"

// Collects output in a large buffer and hands it to the file descriptor in
// big writes, so that printing a line per step costs next to nothing. The
// first failed write is remembered; later output is dropped and Failed()
// stays true, so a run can stop and report instead of claiming success.
class BufferedWriter {
public:
    static constexpr std::size_t CAPACITY = 1 << 16;

    // Writes to a descriptor the caller keeps open (standard output).
    BufferedWriter(int fd, std::string name);
    ~BufferedWriter();
    BufferedWriter(const BufferedWriter&) = delete;
    BufferedWriter& operator=(const BufferedWriter&) = delete;

    // Creates or truncates the file; refused, saying why, when that fails.
    static OutcomeOf<std::unique_ptr<BufferedWriter>> CreateFile(const std::string& path);

    void Write(std::string_view text);
    void Put(char c);

    // Writes out what is buffered; false once any write has failed.
    bool Flush();
    // Flushes and closes a file this writer created; false on any failure.
    bool Close();

    // Drops what is buffered and everything written later, for output that
    // is being thrown away; the writer counts as failed from then on.
    void Detach();

    bool Failed() const { return m_errno != 0; }
    // "cannot write to NAME: REASON", for the user.
    std::string ErrorText() const;
    // REASON alone: the system's word for the first failed write.
    std::string Reason() const;

private:
    BufferedWriter(int fd, std::string name, bool ownsFd);
    void WriteAll(const char* data, std::size_t size);

    int m_fd;
    std::string m_name;
    bool m_ownsFd;
    int m_errno = 0;
    std::vector<char> m_buffer;
};
