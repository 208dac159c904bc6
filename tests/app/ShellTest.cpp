// The desktop registration of ".sim" files for the current user, in a
// temporary XDG data folder: what is written, that a second start writes
// nothing, the Exec line's quoting, the caches, the New-menu template, and
// whose registration is left alone.
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <memory>

#include "ShellRegistration.h"
#include "QtTestRegistry.h"
#include "ReadAll.h"

namespace {
// The test never creates this file. It is only the program path handed to ShellRegistration, and
// it comes back verbatim in the expected Exec line because it has no space, quote, dollar,
// backslash or percent.
constexpr char EXECUTABLE[] = "/usr/local/bin/zolvane";

// Every file under a folder (hidden ones too) with its content.
std::map<QString, QByteArray> Snapshot(const QString& strFolder)
{
    // The keys are paths relative to the folder, so snapshots of the same folder taken at two
    // times compare equal. The map is ordered, so `operator==` compares the files pairwise, name
    // and content, in one order.
    std::map<QString, QByteArray> files;
    // Without QDir::Hidden, entries whose names start with a dot, such as the templates' .source
    // folder and its empty document, would drop out of the snapshot.
    QDirIterator it(strFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString strPath = it.next();
        files[QDir(strFolder).relativeFilePath(strPath)] = ReadAll(strPath);
    }
    return files;
}

// Turns the absolute paths that RegisterShellFileTypes returns into sorted paths relative to the
// folder, so the compare ignores the temporary root and the writing order. For example,
// "<root>/data/mime/packages/zolvane.xml" becomes "mime/packages/zolvane.xml". The list is taken
// by value, so the caller's copy keeps its absolute paths.
QStringList Relative(const QString& strFolder, QStringList astrPaths)
{
    for (QString& strPath : astrPaths) {
        strPath = QDir(strFolder).relativeFilePath(strPath);
    }
    astrPaths.sort();
    return astrPaths;
}

// The parent folders are made first, and && stops at the first failure. A short write also counts
// as failure, and the callers turn that false into an empty program path or a failed QVERIFY.
bool WriteFile(const QString& strPath, const QByteArray& content)
{
    QFile file(strPath);
    return QDir().mkpath(QFileInfo(strPath).absolutePath()) && file.open(QIODevice::WriteOnly) &&
           file.write(content) == content.size();
}

// Returns the first line that begins with "Exec=", or an empty string when there is none, so a
// missing line fails the compare instead of crashing. Lines are split on '\n' alone.
QString ExecLine(const QString& strEntry)
{
    for (const QString& strLine : strEntry.split(QLatin1Char('\n'))) {
        if (strLine.startsWith(QLatin1String("Exec="))) {
            return strLine;
        }
    }
    return QString();
}
} // namespace

class ShellTest : public QObject {
    Q_OBJECT

private:
    // Replaced in each init, which deletes the previous test's folder tree together with every
    // file the registration wrote there.
    std::unique_ptr<QTemporaryDir> m_pRoot;

    // Read once, before any test touches PATH. init puts it back each time because keepsToItsOwn
    // prepends the owner's bin folder.
    QByteArray m_path = qgetenv("PATH");

    // Layout under the root: "data" is XDG_DATA_HOME, "home" is HOME, "system" is XDG_DATA_DIRS,
    // and "config" is XDG_CONFIG_HOME and the QSettings path.
    QString DataHome() const { return m_pRoot->filePath("data"); }
    QString Home() const { return m_pRoot->filePath("home"); }
    QString SystemData() const { return m_pRoot->filePath("system"); }
    // The user's entry, which the desktop finds before any entry in the system folders.
    QString UserEntry() const { return DataHome() + "/applications/zolvane.desktop"; }

    // A program file of the given kind: "installed" lies in a prefix beside
    // its entry, "build" in a build folder, "gone" does not exist.
    QString MakeProgram(const QString& strKind, const QString& strName)
    {
        // The path of a program that was never created, so an entry naming it points at nothing.
        if (strKind == QLatin1String("gone"))
            return m_pRoot->filePath(strName + "/bin/zolvane");
        const bool bInstalled = strKind == QLatin1String("installed");
        // An installed program lies in <name>/bin with share/applications beside it; a build lies
        // in <name>/app with no entry of its own. Either way the file is named zolvane.
        const QString strProgram = m_pRoot->filePath(strName + (bInstalled ? "/bin/zolvane" : "/app/zolvane"));
        if (!WriteFile(strProgram, "#!/bin/sh\n"))
            return QString();
        // The owner's execute bit is added so the script counts as a runnable program, not merely
        // a file.
        QFile::setPermissions(strProgram, QFile::permissions(strProgram) | QFile::ExeOwner);
        // The prefix's own entry names the program only by its bare name, as installed entries do,
        // so it must be resolved through PATH.
        if (bInstalled && !WriteFile(m_pRoot->filePath(strName + "/share/applications/zolvane.desktop"),
                                     "[Desktop Entry]\nExec=zolvane %f\n"))
            return QString();
        return strProgram;
    }

private slots:
    // A fresh user for every test: data, config and home folders of its own,
    // and system data folders with nothing in them.
    void init()
    {
        // A fresh root for each test, so nothing registered by one test is seen by the next.
        m_pRoot = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(Home()));
        // XDG_DATA_DIRS points at an empty folder, so the machine's own entries, MIME types and
        // icons cannot influence what the registration decides.
        qputenv("XDG_DATA_HOME", DataHome().toLocal8Bit());
        qputenv("XDG_DATA_DIRS", SystemData().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", m_pRoot->filePath("config").toLocal8Bit());
        qputenv("HOME", Home().toLocal8Bit());
        // Undoes the PATH change that a keepsToItsOwn row with a system entry makes.
        qputenv("PATH", m_path);
        // Left unset so the templates folder comes only from user-dirs.dirs, or from nowhere. The
        // tests that need the variable set it themselves.
        qunsetenv("XDG_TEMPLATES_DIR");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_pRoot->filePath("config"));
    }

    void writesEntryTypeIconsAndTemplate()
    {
        const QStringList astrWritten = ShellRegistration(EXECUTABLE).RegisterShellFileTypes();
        // 4 fixed files plus 5 sizes × 2 icons gives 14 expected paths.
        QStringList astrExpected{"applications/zolvane.desktop", "mime/packages/zolvane.xml",
                                 "templates/zolvane.desktop", "templates/.source/Zolvane.sim"};
        for (int nSize : {16, 32, 48, 64, 128}) {
            const QString strTheme = QStringLiteral("icons/hicolor/%1x%1/").arg(nSize);
            astrExpected << strTheme + "apps/zolvane.png" << strTheme + "mimetypes/application-x-zolvane.png";
        }
        // Sorted because Relative sorts its result.
        astrExpected.sort();
        QCOMPARE(Relative(DataHome(), astrWritten), astrExpected);

        const QString strEntry = QString::fromUtf8(ReadAll(DataHome() + "/applications/zolvane.desktop"));
        QVERIFY(strEntry.contains("\nMimeType=application/x-zolvane;\n"));
        QVERIFY(strEntry.contains("\nIcon=zolvane\n"));
        QCOMPARE(ExecLine(strEntry), QStringLiteral("Exec=/usr/local/bin/zolvane %f"));

        const QString strType = QString::fromUtf8(ReadAll(DataHome() + "/mime/packages/zolvane.xml"));
        QVERIFY(strType.contains("<mime-type type=\"application/x-zolvane\">"));
        QVERIFY(strType.contains("<glob pattern=\"*.sim\"/>"));
        QVERIFY(strType.contains("<comment>Zolvane.Document</comment>"));

        for (int nSize : {16, 32, 48, 64, 128}) {
            const QString strTheme = DataHome() + QStringLiteral("/icons/hicolor/%1x%1/").arg(nSize);
            QCOMPARE(QImage(strTheme + "apps/zolvane.png").size(), QSize(nSize, nSize));
            QCOMPARE(QImage(strTheme + "mimetypes/application-x-zolvane.png").size(), QSize(nSize, nSize));
        }

        const QString strLink = QString::fromUtf8(ReadAll(DataHome() + "/templates/zolvane.desktop"));
        QVERIFY(strLink.contains("\nType=Link\n"));
        // The link's URL is relative to the templates folder and points at the hidden empty
        // document beside it.
        QVERIFY(strLink.contains("\nURL=.source/Zolvane.sim\n"));
        QVERIFY(strLink.contains("\nName=Zolvane.Document\n"));
        // The New-menu document is empty, size 0.
        QCOMPARE(QFileInfo(DataHome() + "/templates/.source/Zolvane.sim").size(), 0);
    }

    void secondStartWritesNothing()
    {
        ShellRegistration(EXECUTABLE).RegisterShellFileTypes();
        const auto before = Snapshot(DataHome());
        // The second registration with the same program must report no written file and leave
        // every byte in the data folder as it was.
        QCOMPARE(ShellRegistration(EXECUTABLE).RegisterShellFileTypes(), QStringList());
        QVERIFY(Snapshot(DataHome()) == before);
    }

    // A program started from elsewhere updates the entry and nothing else;
    // a damaged file is put right.
    void rewritesWhatDiffers_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("damaged");
        QTest::addColumn<QString>("rewritten");
        QTest::newRow("program moved") << "/opt/zolvane/bin/zolvane"
                                       << ""
                                       << "applications/zolvane.desktop";
        QTest::newRow("type damaged") << EXECUTABLE << "mime/packages/zolvane.xml"
                                      << "mime/packages/zolvane.xml";
        QTest::newRow("icon damaged") << EXECUTABLE << "icons/hicolor/48x48/apps/zolvane.png"
                                      << "icons/hicolor/48x48/apps/zolvane.png";
    }

    void rewritesWhatDiffers()
    {
        QFETCH(QString, executable);
        QFETCH(QString, damaged);
        QFETCH(QString, rewritten);
        ShellRegistration(EXECUTABLE).RegisterShellFileTypes();
        // In the two damage rows the damaged file is the one expected to be rewritten, so this is
        // the content it must get back.
        const QByteArray original = ReadAll(DataHome() + "/" + rewritten);
        if (!damaged.isEmpty()) {
            QFile file(DataHome() + "/" + damaged);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("damaged");
        }
        // For "program moved" the executable differs from the one registered, so only the entry's
        // Exec line is out of date. In the other rows only the damaged file differs.
        const QStringList astrWritten = ShellRegistration(executable).RegisterShellFileTypes();
        // Exactly one file may be written; any unchanged file rewritten as well would appear here.
        QCOMPARE(Relative(DataHome(), astrWritten), QStringList{rewritten});
        if (!damaged.isEmpty()) {
            // The damaged file must come back byte for byte as the first registration wrote it.
            QCOMPARE(ReadAll(DataHome() + "/" + damaged), original);
        }
    }

    void execLine_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << "/usr/bin/zolvane"
                               << "Exec=/usr/bin/zolvane %f";
        // A space makes the whole path quoted in the expected Exec line.
        QTest::newRow("space") << "/home/u/My Programs/zolvane"
                               << "Exec=\"/home/u/My Programs/zolvane\" %f";
        // The C++ literal "\\\\$" puts two backslashes before the $ in the expected line: one
        // escapes the $ inside the quotes, and that backslash is itself escaped in the entry's
        // string.
        QTest::newRow("dollar") << "/opt/a$b/zolvane"
                                << "Exec=\"/opt/a\\\\$b/zolvane\" %f";
        // A quote inside the path gets the same doubled backslash as the dollar.
        QTest::newRow("quote") << "/opt/a\"b/zolvane"
                               << "Exec=\"/opt/a\\\\\"b/zolvane\" %f";
        // Each backslash in the path becomes four in the line.
        QTest::newRow("backslash") << "/opt/a\\b/zolvane"
                                   << "Exec=\"/opt/a\\\\\\\\b/zolvane\" %f";
        // Without a space there are no quotes, but the % is doubled so that it is not read as a
        // field code like %f.
        QTest::newRow("percent") << "/opt/100%/zolvane"
                                 << "Exec=/opt/100%%/zolvane %f";
    }

    void execLine()
    {
        QFETCH(QString, executable);
        QFETCH(QString, line);
        QCOMPARE(ExecLine(ShellRegistration(executable).DesktopEntry()), line);
    }

    // What an entry starts is read back from its Exec line, however quoted.
    void programOfEntry_data() { execLine_data(); }

    // Runs the execLine rows in reverse: reading the program back from each entry must undo every
    // kind of quoting and give the original path.
    void programOfEntry()
    {
        QFETCH(QString, executable);
        QCOMPARE(ShellRegistration::ProgramOfEntry(ShellRegistration(executable).DesktopEntry()), executable);
    }

    // Who may write the entry, the type and the icons. The desktop finds the
    // user's entry first, then the system's; an entry given by name is found
    // on $PATH.
    void keepsToItsOwn_data()
    {
        QTest::addColumn<QString>("running"); // the kind of program that starts
        QTest::addColumn<QString>("owner");   // the kind of program the entry found names, "self" for the running one
        QTest::addColumn<QString>("place");   // "user" or "system": where that entry lies
        QTest::addColumn<bool>("registers");  // whether the running program writes its registration

        QTest::newRow("build after build") << "build"
                                           << "build"
                                           << "user" << false;
        QTest::newRow("build after installed") << "build"
                                               << "installed"
                                               << "user" << false;
        QTest::newRow("installed after build") << "installed"
                                               << "build"
                                               << "user" << true;
        QTest::newRow("installed after installed") << "installed"
                                                   << "installed"
                                                   << "user" << false;
        // The entry found names a program file that does not exist, so the running build takes the
        // registration over.
        QTest::newRow("program gone") << "build"
                                      << "gone"
                                      << "user" << true;
        QTest::newRow("own entry") << "build"
                                   << "self"
                                   << "user" << true;
        // The system entry names "zolvane", which PATH resolves to the installed owner, so a build
        // leaves it alone.
        QTest::newRow("build, installed system entry") << "build"
                                                       << "installed"
                                                       << "system" << false;
        QTest::newRow("installed, its own system entry") << "installed"
                                                         << "self"
                                                         << "system" << false;
        QTest::newRow("system entry's program gone") << "build"
                                                     << "gone"
                                                     << "system" << true;
    }

    void keepsToItsOwn()
    {
        QFETCH(QString, running);
        QFETCH(QString, owner);
        QFETCH(QString, place);
        QFETCH(bool, registers);

        // The running program and the owner get folders of their own, so their paths differ unless
        // the owner is "self".
        const QString strRunning = MakeProgram(running, "running");
        const QString strOwner = owner == QLatin1String("self") ? strRunning : MakeProgram(owner, "owner");
        QVERIFY(!strRunning.isEmpty() && !strOwner.isEmpty());
        const QString strIcon = DataHome() + "/icons/hicolor/48x48/apps/zolvane.png";
        QByteArray ownerEntry;
        // The owner registers fully. Its 48-pixel icon is then overwritten with text, which shows
        // whether the running program rewrites it.
        if (place == QLatin1String("user")) {
            // The owner's whole registration, with one icon of its own.
            ShellRegistration(strOwner).RegisterShellFileTypes();
            QVERIFY(WriteFile(strIcon, "the owner's icon"));
            ownerEntry = ReadAll(UserEntry());
        } else {
            // An installed entry names its program, found on $PATH.
            QVERIFY(WriteFile(SystemData() + "/applications/zolvane.desktop", "[Desktop Entry]\nExec=zolvane %f\n"));
            // The owner's bin folder goes first on PATH, so the bare name in the system entry
            // resolves to the owner.
            qputenv("PATH", QFileInfo(strOwner).absolutePath().toLocal8Bit() + ":" + m_path);
        }

        const QStringList astrWritten = ShellRegistration(strRunning).RegisterShellFileTypes();
        // Checked by absolute path, which is the form RegisterShellFileTypes returns.
        const bool bEntryWritten = astrWritten.contains(UserEntry());
        if (registers) {
            // A registration taken over names the running program and has a real 48×48 icon again
            // in place of the owner's text.
            QCOMPARE(ShellRegistration::ProgramOfEntry(QString::fromUtf8(ReadAll(UserEntry()))), strRunning);
            QVERIFY(QImage(strIcon).size() == QSize(48, 48));
            // When the entry already named the running program it is not rewritten, though the
            // icon still is.
            QCOMPARE(bEntryWritten, owner != QLatin1String("self"));
        } else {
            QVERIFY(!bEntryWritten);
            QCOMPARE(ReadAll(UserEntry()), ownerEntry);
            // Where no registration was made, the test expects empty bytes for the icon path.
            QCOMPARE(ReadAll(strIcon), QByteArray(place == QLatin1String("user") ? "the owner's icon" : ""));
            // The MIME type may exist only when the owner wrote it in the user folder.
            QVERIFY(!QFile::exists(DataHome() + "/mime/packages/zolvane.xml") || place == QLatin1String("user"));
        }
    }

    // Each template is made once; one the user has removed is not made again,
    // while the rest of the registration is kept up.
    void removedTemplatesStayAway()
    {
        const QString strFolder = m_pRoot->filePath("tpl");
        qputenv("XDG_TEMPLATES_DIR", strFolder.toLocal8Bit());
        const QStringList astrTemplates{strFolder + "/Zolvane.sim", DataHome() + "/templates/zolvane.desktop",
                                        DataHome() + "/templates/.source/Zolvane.sim"};
        // The first run must make all three templates. Each is then removed, and so is the entry.
        const QStringList astrFirst = ShellRegistration(EXECUTABLE).RegisterShellFileTypes();
        for (const QString& strTemplate : astrTemplates) {
            QVERIFY2(astrFirst.contains(strTemplate), qPrintable(strTemplate));
            QVERIFY(QFile::remove(strTemplate));
        }
        QVERIFY(QFile::remove(UserEntry()));

        // The second run writes the missing entry and nothing else. This shows that it ran and
        // restored the registration, yet made no template again.
        QCOMPARE(ShellRegistration(EXECUTABLE).RegisterShellFileTypes(), QStringList{UserEntry()});
        for (const QString& strTemplate : astrTemplates)
            QVERIFY2(!QFile::exists(strTemplate), qPrintable(strTemplate));
    }

    // The written entry passes the desktop's own validator, quoting included.
    void entryIsValid_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::newRow("plain") << EXECUTABLE;
        QTest::newRow("space and dollar") << "/home/u/My $Programs/zolvane";
    }

    void entryIsValid()
    {
        QFETCH(QString, executable);
        const QString strValidator = QStandardPaths::findExecutable("desktop-file-validate");
        // Skipped rather than failed where the validator is not installed.
        if (strValidator.isEmpty()) {
            QSKIP("desktop-file-validate is not installed");
        }
        ShellRegistration(executable).RegisterShellFileTypes();
        QProcess validator;
        validator.start(strValidator, {DataHome() + "/applications/zolvane.desktop"});
        QVERIFY(validator.waitForFinished());
        const QByteArray report = validator.readAllStandardOutput() + validator.readAllStandardError();
        // Both the exit code and any "error" in its output count. The output is shown on failure.
        QVERIFY2(validator.exitCode() == 0 && !report.contains("error"), report.constData());
    }

    // The desktop's caches are brought up to date: the glob reaches the MIME
    // database and the entry the table of programs per type.
    void cachesKnowTheType()
    {
        if (QStandardPaths::findExecutable("update-mime-database").isEmpty() ||
            QStandardPaths::findExecutable("update-desktop-database").isEmpty()) {
            QSKIP("the shared-mime-info and desktop-file-utils tools are not installed");
        }
        ShellRegistration(EXECUTABLE).RegisterShellFileTypes();
        // globs2 is generated by update-mime-database from the package XML, and mimeinfo.cache by
        // update-desktop-database from the entry.
        QVERIFY(ReadAll(DataHome() + "/mime/globs2").contains("application/x-zolvane:*.sim"));
        QVERIFY(
            ReadAll(DataHome() + "/applications/mimeinfo.cache").contains("application/x-zolvane=zolvane.desktop;"));
    }

    // Where the empty document for the file managers' New menu goes.
    void templatesFolder_data()
    {
        QTest::addColumn<QString>("variable"); // XDG_TEMPLATES_DIR, {root} for the test's folder
        QTest::addColumn<QString>("userDirs"); // a line for user-dirs.dirs, or empty for no file
        QTest::addColumn<QString>("folder");   // relative to the test's folder, empty for none
        QTest::newRow("variable") << "{root}/tpl"
                                  << ""
                                  << "tpl";
        // $HOME in the file stands for the test's home folder, so the expected folder is
        // home/Vorlagen.
        QTest::newRow("user-dirs.dirs") << ""
                                        << "XDG_TEMPLATES_DIR=\"$HOME/Vorlagen\""
                                        << "home/Vorlagen";
        QTest::newRow("variable wins") << "{root}/tpl"
                                       << "XDG_TEMPLATES_DIR=\"$HOME/Vorlagen\""
                                       << "tpl";
        // A templates folder equal to the home folder counts as none, so no template is placed
        // there.
        QTest::newRow("set to the home folder") << ""
                                                << "XDG_TEMPLATES_DIR=\"$HOME/\""
                                                << "";
        // A user-dirs.dirs file without a templates line gives no folder either.
        QTest::newRow("not configured") << ""
                                        << "XDG_DESKTOP_DIR=\"$HOME/Desktop\""
                                        << "";
    }

    void templatesFolder()
    {
        QFETCH(QString, variable);
        QFETCH(QString, userDirs);
        QFETCH(QString, folder);
        if (!variable.isEmpty()) {
            // {root} becomes the temporary root, so the variable names the test's own tpl folder.
            qputenv("XDG_TEMPLATES_DIR", variable.replace("{root}", m_pRoot->path()).toLocal8Bit());
        }
        if (!userDirs.isEmpty()) {
            // This is the file under XDG_CONFIG_HOME, which init set to the root's config folder.
            QVERIFY(QDir().mkpath(m_pRoot->filePath("config")));
            QFile file(m_pRoot->filePath("config/user-dirs.dirs"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("# written by xdg-user-dirs-update\n" + userDirs.toUtf8() + "\n");
        }
        const QStringList astrWritten = ShellRegistration(EXECUTABLE).RegisterShellFileTypes();
        // No folder is expected as an empty string from TemplatesFolder.
        const QString strExpected = folder.isEmpty() ? QString() : m_pRoot->filePath(folder);
        QCOMPARE(ShellRegistration::TemplatesFolder(), strExpected);
        if (!folder.isEmpty()) {
            const QString strTemplate = strExpected + "/Zolvane.sim";
            // Wherever a folder is found, the empty document must be among the written files.
            QVERIFY(astrWritten.contains(strTemplate));
            QCOMPARE(QFileInfo(strTemplate).size(), 0);
        }
    }

    // The templates folder is the user's: an existing Zolvane.sim stays.
    void userTemplateIsKept()
    {
        const QString strFolder = m_pRoot->filePath("tpl");
        qputenv("XDG_TEMPLATES_DIR", strFolder.toLocal8Bit());
        QVERIFY(QDir().mkpath(strFolder));
        QFile file(strFolder + "/Zolvane.sim");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the user's own");
        file.close();
        // The user's Zolvane.sim already in the folder must not be overwritten.
        ShellRegistration(EXECUTABLE).RegisterShellFileTypes();
        QCOMPARE(ReadAll(strFolder + "/Zolvane.sim"), QByteArray("the user's own"));
    }
};

ZOLVANE_QTEST_GUILESS_MAIN(ShellTest)
#include "ShellTest.moc"
