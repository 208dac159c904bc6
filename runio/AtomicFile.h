#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "BufferedWriter.h"
#include "Outcome.h"

// A file that appears whole or not at all: written under a hidden temporary
// name in the same folder, then synced and renamed over the final name.
// Readers (a resumed sweep, a batch system) never see half a file, and a
// failed run leaves the previous file, if any, untouched. Every write is
// checked, the last one at Commit, so a disk that fills up fails the commit
// instead of leaving a short file in the old one's place.
class AtomicFile {
public:
    // What a path naming a character device (/dev/null, /dev/full, a
    // terminal) gets. A file renamed over it would replace the device node
    // itself, and a device has no old contents to keep: it is refused, where
    // a file name was asked for, or written in place.
    enum class Devices { Refuse, WriteInPlace };

    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file; refused, saying why, when that fails, and
    // for a folder, a pipe, a socket or a file the user may not write. A
    // file it will replace passes its permission bits on to the new one.
    static OutcomeOf<std::unique_ptr<AtomicFile>> Create(const std::string& path, Devices devices = Devices::Refuse);
    // The whole file at once: created, written and committed; refused with
    // the reason alone (Reason()), for a caller that words its own sentence.
    static Outcome WriteWhole(const std::string& path, std::string_view bytes, Devices devices = Devices::Refuse);

    // The writer names the final path in its messages.
    BufferedWriter& Writer() { return *m_writer; }

    // Flushes, syncs and closes the temporary file and renames it to the
    // final name. False when any of that failed, or after Discard; the
    // temporary file is gone.
    bool Commit();
    // Removes the temporary file; the final name is left as it was.
    void Discard();

    // "cannot write to "PATH": REASON", for the user.
    std::string ErrorText() const;
    // REASON alone: the system's word for what failed.
    std::string Reason() const;

private:
    AtomicFile(int fd, std::string path, std::string tempPath);
    // keptMode: the permission bits of the file being replaced, if any.
    static OutcomeOf<std::unique_ptr<AtomicFile>> CreateBeside(const std::string& target,
                                                               std::optional<mode_t> keptMode);
    static OutcomeOf<std::unique_ptr<AtomicFile>> OpenInPlace(const std::string& path);
    bool IsInPlace() const { return m_tempPath.empty(); }
    bool Fail(int error);
    void CloseDescriptor();

    int m_fd;
    std::string m_path;
    std::string m_tempPath; // empty for a device written in place
    std::unique_ptr<BufferedWriter> m_writer;
    int m_errno = 0;
    bool m_finished = false;
    bool m_committed = false;
};
