#pragma once
#include <QLockFile>
#include <QString>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "StateFile.h"

// Keeps the window's run on disk while it goes on, so that a run is not lost
// when the program is killed, loses its display or is quit during a run:
// the run's whole state, with its counts and journal, replaced atomically
// in the state folder ($XDG_STATE_HOME/zolvane, by default
// ~/.local/state/zolvane) as "run-PID-TIME.state", beside a lock that this
// window holds while it is open. A state whose lock nobody holds is of a
// session that ended without ending its run: the next start offers it.
//
// States are kept at most every MIN_INTERVAL, and no oftener than it takes
// fifty times as long as taking the last one did, so that keeping costs
// the steps at most 2 % of their time. The writing itself (the check over
// every byte and the file) is done beside the window, on a thread of its
// own; one write at a time.
class RunKeeper {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds MIN_INTERVAL{2000};
    static constexpr int COST_FACTOR = 50;

    // Works in strFolder, created if missing (private to the user); an
    // empty folder, or one that cannot be made, keeps nothing.
    explicit RunKeeper(const QString& strFolder = DefaultFolder());
    // Waits for the write in progress.
    ~RunKeeper();
    RunKeeper(const RunKeeper&) = delete;
    RunKeeper& operator=(const RunKeeper&) = delete;

    static QString DefaultFolder();

    bool IsEnabled() const { return m_pLock != nullptr; }
    const QString& OwnPath() const { return m_strOwnPath; }
    // Tests keep every step.
    void SetMinInterval(std::chrono::milliseconds interval) { m_minInterval = interval; }

    // The newest state of a session that ended during a run, if any; the
    // older ones are removed. The state stays until Discard.
    std::optional<QString> FindLeftBehind();
    // Removes a state found left behind, with its lock.
    void Discard(const QString& strPath);

    // A state is due: enough time has passed since the last one, and none
    // is being written.
    bool IsDue();
    // Keeps a run: taken (EncodeRun) in takeCost, finished and written
    // beside the window.
    void Keep(std::string run, StateExtras extras, Clock::duration takeCost);
    // The run ended: its state goes, once any write in progress is done.
    void Forget();
    // Waits for the write in progress; false when the last write failed.
    bool WaitForWrite();

private:
    QString LockPathOf(const QString& strStatePath) const;

    QString m_strFolder;
    QString m_strOwnPath;
    std::unique_ptr<QLockFile> m_pLock;
    std::future<bool> m_write;
    bool m_bLastWriteOk = true;
    std::optional<Clock::time_point> m_lastKept;
    Clock::duration m_lastCost{};
    std::chrono::milliseconds m_minInterval = MIN_INTERVAL;
};
