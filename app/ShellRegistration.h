#pragma once
#include <QString>
#include <QStringList>

// Makes the desktop know the ".sim" document type for the current user: a
// desktop entry that opens the files with this program, the MIME type with
// its glob, the icons, and an empty "Zolvane.sim" for the file managers'
// "New" menus. Everything goes under $XDG_DATA_HOME (default
// ~/.local/share); the empty document also goes into the user's templates
// folder when one is configured ($XDG_TEMPLATES_DIR, or XDG_TEMPLATES_DIR
// in $XDG_CONFIG_HOME/user-dirs.dirs). Failures are ignored: the program
// runs on without the registration.
class ShellRegistration {
public:
    // strExecutable: the program the desktop entry starts.
    explicit ShellRegistration(QString strExecutable);

    // Writes each file that is missing or differs from what it should hold,
    // refreshes the desktop's caches when something changed, and returns
    // the paths written (empty when everything was already in place).
    QStringList RegisterShellFileTypes();

    static QString DataHome();
    static QString TemplatesFolder(); // empty when none is configured

    // The desktop entry for this executable, with its Exec line quoted as
    // desktop entries require.
    QString DesktopEntry() const;

private:
    struct FileToWrite {
        QString strPath;
        QByteArray content;
        bool bKeepExisting = false; // a file of the user's own folders is never overwritten
    };
    QList<FileToWrite> FilesToWrite() const;
    static bool WriteIfChanged(const FileToWrite& file);
    static void RefreshCaches(const QStringList& astrWritten);

    QString m_strExecutable;
};
