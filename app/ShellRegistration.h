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
//
// It keeps to what is its own. The entry, the type and the icons are
// written only while the entry the desktop finds first (the user's, then
// those of $XDG_DATA_DIRS) is missing, is this program's, or names a
// program that no longer exists; an installed program also takes over an
// entry of a program in a build folder, never the other way round. An
// entry installed beside this program serves as it is. Each template is
// made once: the settings remember it, and one the user removed stays away.
class ShellRegistration {
public:
    // strExecutable: the program the desktop entry starts.
    explicit ShellRegistration(QString strExecutable);

    // Writes each file that is missing or differs from what it should hold,
    // as far as the rules above allow, refreshes the desktop's caches when
    // something changed, and returns the paths written (empty when
    // everything was already in place).
    QStringList RegisterShellFileTypes();

    static QString DataHome();
    static QStringList DataDirs();    // $XDG_DATA_DIRS, the system's folders
    static QString TemplatesFolder(); // empty when none is configured

    // Installed programs come with their entry: PREFIX/bin/zolvane beside
    // PREFIX/share/applications/zolvane.desktop, as `cmake --install` and
    // the packages lay them out. Any other place, a build folder above all,
    // is not an installation.
    static bool IsInstalledProgram(const QString& strProgram);
    // The program a desktop entry's Exec line starts, found on $PATH when
    // given by name; empty when the entry has no Exec line.
    static QString ProgramOfEntry(const QString& strEntry);

    // The desktop entry for this executable, with its Exec line quoted as
    // desktop entries require.
    QString DesktopEntry() const;

private:
    enum class Part { Registration, Template };
    struct FileToWrite {
        QString strPath;
        QByteArray content;
        Part part = Part::Registration;
        bool bKeepExisting = false; // a file of the user's own folders is never overwritten
    };
    QList<FileToWrite> FilesToWrite() const;
    bool MayRegister() const;
    static bool WriteIfChanged(const FileToWrite& file);
    static void RefreshCaches(const QStringList& astrWritten);

    QString m_strExecutable;
};
