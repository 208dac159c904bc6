/*
 * Keeps the recent-file list in memory and mirrors it into the user's settings: the constructor
 * loads it once, and Add and Remove rewrite the whole group after each change, so the stored
 * values always match m_astrPaths in order.
 */
#include "RecentFileList.h"

#include <QFileInfo>
#include <QSettings>

#include "AppNames.h"

namespace {
constexpr char GROUP[] = "Recent File List";

// Indexes start at 0 but keys at 1: index 0 is "File1", index 3 is "File4".
QString KeyOf(int nIndex) { return QStringLiteral("File%1").arg(nIndex + 1); }

QSettings OpenSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, AppNames::ORGANIZATION, AppNames::APPLICATION);
}

// One spelling per file, so that "a/../b.sim" and "b.sim" are one entry.
QString NormalPath(const QString& strPath) { return QFileInfo(strPath).absoluteFilePath(); }
} // namespace

RecentFileList::RecentFileList() { ReadList(); }

void RecentFileList::Add(const QString& strPath)
{
    const QString strNormal = NormalPath(strPath);
    // Removing before prepending moves an entry already listed to the front instead of listing it
    // twice: adding the second of [a, b, c] gives [b, a, c].
    m_astrPaths.removeAll(strNormal);
    m_astrPaths.prepend(strNormal);
    while (m_astrPaths.size() > MAX_FILES) {
        m_astrPaths.removeLast();
    }
    WriteList();
}

void RecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetSize()) {
        return;
    }
    m_astrPaths.removeAt(nIndex);
    WriteList();
}

QString RecentFileList::GetDisplayName(int nIndex) const
{
    const QString strPath = GetPath(nIndex);
    const QString strName = QFileInfo(strPath).fileName();
    int nSameName = 0;
    for (const QString& strOther : m_astrPaths) {
        nSameName += QFileInfo(strOther).fileName() == strName ? 1 : 0;
    }
    // The count includes this entry itself, so only a second entry with the same file name makes
    // the whole path show.
    QString strShown = nSameName > 1 ? strPath : strName;
    strShown.replace(QLatin1Char('&'), QLatin1String("&&"));
    return QStringLiteral("&%1 %2").arg(nIndex + 1).arg(strShown);
}

void RecentFileList::ReadList()
{
    QSettings settings = OpenSettings();
    settings.beginGroup(GROUP);
    for (int i = 0; i < MAX_FILES; ++i) {
        const QString strPath = settings.value(KeyOf(i)).toString();
        // Stored values are taken as written, not normalized; empty and repeated values are
        // skipped and the order kept.
        if (!strPath.isEmpty() && !m_astrPaths.contains(strPath)) {
            m_astrPaths.append(strPath);
        }
    }
}

void RecentFileList::WriteList() const
{
    QSettings settings = OpenSettings();
    // Clearing the group first drops keys past the new size, so after a Remove shrinks four
    // entries to three, no stale File4 remains.
    settings.remove(GROUP);
    settings.beginGroup(GROUP);
    for (int i = 0; i < GetSize(); ++i) {
        settings.setValue(KeyOf(i), m_astrPaths.at(i));
    }
}
