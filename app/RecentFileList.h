#pragma once
#include <QString>
#include <QStringList>

// The files opened or saved last, newest first, kept in the program's
// settings (group "Recent File List", values File1 to File4) so that the
// list survives a restart. Every change is written back at once.
class RecentFileList {
public:
    static constexpr int MAX_FILES = 4;

    RecentFileList(); // reads the list from the settings

    // Puts the file at the head, dropping an older entry for the same file
    // and whatever falls off the end.
    void Add(const QString& strPath);
    void Remove(int nIndex); // an index out of range is ignored

    int GetSize() const { return static_cast<int>(m_astrPaths.size()); }
    QString GetPath(int nIndex) const { return m_astrPaths.value(nIndex); }
    const QStringList& GetPaths() const { return m_astrPaths; }

    // The menu label "&1 name": the file name, or the whole path where two
    // entries share a name; ampersands doubled so they show as themselves.
    QString GetDisplayName(int nIndex) const;

private:
    void ReadList();
    void WriteList() const;

    QStringList m_astrPaths;
};
