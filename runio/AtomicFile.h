#pragma once
#include <memory>
#include <string>

#include "BufferedWriter.h"
#include "Outcome.h"

// A file that appears whole or not at all: written under a hidden temporary
// name in the same folder, then synced and renamed over the final name.
// Readers (a resumed sweep, a batch system) never see half a file, and a
// failed run leaves the previous file, if any, untouched.
class AtomicFile {
public:
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file; refused, saying why, when that fails.
    static OutcomeOf<std::unique_ptr<AtomicFile>> Create(const std::string& path);

    // The writer names the final path in its messages.
    BufferedWriter& Writer() { return *m_writer; }

    // Flushes, syncs and closes the temporary file and renames it to the
    // final name. False when any of that failed; the temporary file is gone.
    bool Commit();
    // Removes the temporary file; the final name is left as it was.
    void Discard();

    // "cannot write to "PATH": REASON", for the user.
    std::string ErrorText() const;

private:
    AtomicFile(int fd, std::string path, std::string tempPath);
    bool Fail(int error);
    void CloseDescriptor();

    int m_fd;
    std::string m_path;
    std::string m_tempPath;
    std::unique_ptr<BufferedWriter> m_writer;
    int m_errno = 0;
    bool m_finished = false;
};
