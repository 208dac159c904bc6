/*
 * Keeps one state file for each window in a private folder, and finds the states of sessions that
 * ended during a run. The constructor makes the folder, names the window's own state after the
 * process id and the moment, and takes its lock. Without that lock IsEnabled is false, and
 * FindLeftBehind, IsDue, Keep and Forget do nothing. IsDue and Keep share one pending future: a
 * new write starts only after the last one has been collected, and the time and cost of the last
 * take decide when the next state is due. FindLeftBehind tells ended sessions from live ones by
 * whether their lock can be taken.
 */
#include "RunKeeper.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "AtomicFile.h"

namespace {

constexpr char STATE_PREFIX[] = "run-";
constexpr char STATE_SUFFIX[] = ".state";
constexpr char LOCK_SUFFIX[] = ".lock";

} // namespace

QString RunKeeper::DefaultFolder()
{
    QString strBase = qEnvironmentVariable("XDG_STATE_HOME");
    // XDG base directories: a relative XDG_STATE_HOME is to be ignored.
    if (strBase.isEmpty() || QDir::isRelativePath(strBase))
        strBase = QDir::homePath() + QStringLiteral("/.local/state");
    return strBase + QStringLiteral("/zolvane");
}

RunKeeper::RunKeeper(const QString& strFolder) : m_strFolder(strFolder)
{
    if (m_strFolder.isEmpty() || !QDir().mkpath(m_strFolder))
        return;
    QFile::setPermissions(m_strFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The process and the moment: a session's own name, even for a later
    // window of the same process.
    m_strOwnPath = QDir(m_strFolder)
                       .filePath(QStringLiteral("%1%2-%3%4")
                                     .arg(QLatin1String(STATE_PREFIX))
                                     .arg(QCoreApplication::applicationPid())
                                     .arg(QDateTime::currentMSecsSinceEpoch())
                                     .arg(QLatin1String(STATE_SUFFIX)));
    auto pLock = std::make_unique<QLockFile>(LockPathOf(m_strOwnPath));
    // A lock left by an earlier process of the same number is stale.
    pLock->setStaleLockTime(0);
    if (pLock->tryLock(0))
        m_pLock = std::move(pLock);
}

RunKeeper::~RunKeeper() { WaitForWrite(); }

QString RunKeeper::LockPathOf(const QString& strStatePath) const
{
    // Swaps the state suffix for the lock suffix, so "run-12-345.state" gives "run-12-345.lock".
    // The path must end in STATE_SUFFIX, because a fixed six characters are cut off.
    return strStatePath.chopped(static_cast<qsizetype>(sizeof STATE_SUFFIX - 1)) + QLatin1String(LOCK_SUFFIX);
}

std::optional<QString> RunKeeper::FindLeftBehind()
{
    if (!IsEnabled())
        return std::nullopt;
    QFileInfoList aStates =
        QDir(m_strFolder)
            .entryInfoList({QStringLiteral("%1*%2").arg(QLatin1String(STATE_PREFIX), QLatin1String(STATE_SUFFIX))},
                           QDir::Files, QDir::Time);
    std::optional<QString> newest;
    // Entries come newest first (QDir::Time), so the first state whose lock is free is returned,
    // and each later free one is removed with its lock.
    for (const QFileInfo& state : aStates) {
        const QString strPath = state.absoluteFilePath();
        // The window's own state is never offered or removed.
        if (strPath == QFileInfo(m_strOwnPath).absoluteFilePath())
            continue;
        // A lock that can be taken is of a process that has ended; one of a
        // live process is never taken, however old (no stale time).
        QLockFile lock(LockPathOf(strPath));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        lock.unlock();
        if (!newest)
            newest = strPath;
        else
            Discard(strPath);
    }
    return newest;
}

void RunKeeper::Discard(const QString& strPath)
{
    QFile::remove(strPath);
    QFile::remove(LockPathOf(strPath));
}

bool RunKeeper::IsDue()
{
    if (!IsEnabled())
        return false;
    if (m_write.valid()) {
        if (m_write.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return false;
        // A finished write is collected here, which records its result and leaves the future
        // invalid.
        m_bLastWriteOk = m_write.get();
    }
    if (!m_lastKept)
        return true;
    // With a last take of 100 ms the wait is max(2000 ms, 5000 ms) = 5 s; a take of 10 ms gives
    // 500 ms, so the 2 s minimum holds.
    const Clock::duration wait = std::max<Clock::duration>(m_minInterval, m_lastCost * COST_FACTOR);
    return Clock::now() - *m_lastKept >= wait;
}

void RunKeeper::Keep(std::string run, StateExtras extras, Clock::duration takeCost)
{
    if (!IsEnabled() || run.empty())
        return;
    // One write at a time: the previous future is collected first, which also records whether it
    // succeeded.
    WaitForWrite();
    m_lastKept = Clock::now();
    m_lastCost = takeCost;
    // The path and the data are captured by value, so the thread touches no member of the keeper.
    m_write = std::async(std::launch::async, [path = QFile::encodeName(m_strOwnPath).toStdString(),
                                              run = std::move(run), extras = std::move(extras)]() mutable {
        const std::string bytes = StateFile::Finish(std::move(run), extras);
        return AtomicFile::WriteWhole(path, bytes).Ok();
    });
}

void RunKeeper::Forget()
{
    if (!IsEnabled())
        return;
    WaitForWrite();
    // Waiting first keeps a write in progress from making the file again after its removal.
    // Clearing m_lastKept makes the next IsDue true at once.
    QFile::remove(m_strOwnPath);
    m_lastKept.reset();
}

bool RunKeeper::WaitForWrite()
{
    if (m_write.valid())
        m_bLastWriteOk = m_write.get();
    return m_bLastWriteOk;
}
