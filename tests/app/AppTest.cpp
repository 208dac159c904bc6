// Start-up: the application object, "zolvane [FILE]" carried out in this
// process, and the real program's exit status for files it cannot open.
#include <QCheckBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <memory>

#include "AppNames.h"
#include "CMainFrame.h"
#include "CvivarixApp.h"
#include "CvivarixDoc.h"
#include "CvivarixView.h"
#include "FrameTestSupport.h"
#include "GraphicalSession.h"
#include "SimParameters.h"
#include "QtTestRegistry.h"

namespace {
// The controls as the user reads them: four slider positions, three texts,
// two boxes.
QStringList ControlsShown(const CvivarixView& view)
{
    // Order matters, because the expected lists compare position by position: the four sliders
    // first, then the three line edits, then the two boxes as on or off.
    QStringList astrShown;
    for (const char* pszSlider :
         {"IDC_FOOD_RAISE_SPEED", "IDC_SEGMENTATION_LEVEL", "IDC_HUNGRY_LEVEL", "IDC_REPRODUCTION_LEVEL"}) {
        astrShown.append(QString::number(view.findChild<QSlider*>(QString::fromLatin1(pszSlider))->value()));
    }
    for (const char* pszEdit : {"IDC_STEPS_PER_SECOND", "IDC_ANIMAL_POPULATION", "IDC_FOOD_POPULATION"}) {
        astrShown.append(view.findChild<QLineEdit*>(QString::fromLatin1(pszEdit))->text());
    }
    for (const char* pszBox : {"IDC_RANDOMIZE", "IDC_DISABLE_VIEW"}) {
        astrShown.append(view.findChild<QCheckBox*>(QString::fromLatin1(pszBox))->isChecked() ? "on" : "off");
    }
    return astrShown;
}

std::map<QString, QByteArray> Snapshot(const QString& strFolder)
{
    std::map<QString, QByteArray> files;
    // Hidden files and files in subfolders are included, so a file written anywhere under the
    // folder shows up.
    QDirIterator it(strFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // Files are keyed by the path the iterator gives; a file that cannot be read maps to an
        // empty array, so it is still counted.
        files[file.fileName()] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    return files;
}
} // namespace

class AppTest : public QObject {
    Q_OBJECT

private:
    // Settings are redirected to this folder for the whole run, apart from the user's own
    // settings.
    QTemporaryDir m_settingsDir;
    // Remade in init for every test, so each test starts with an empty files folder and home
    // folders.
    std::unique_ptr<QTemporaryDir> m_pFilesDir;

    QString FilePath(const QString& strName) const { return m_pFilesDir->filePath(strName); }

    // This is the application object made in the test program's entry point at the bottom of the
    // file.
    CvivarixApp& App() { return *static_cast<CvivarixApp*>(QCoreApplication::instance()); }

    // Prepares the file a row names: a folder, a refused length, or nothing.
    void MakeUnopenable(const QString& strKind, const QString& strPath)
    {
        // Any other kind, such as missing, leaves nothing at the path.
        if (strKind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(strPath));
        } else if (strKind == QLatin1String("six bytes")) {
            QVERIFY(WriteBytes(strPath, QByteArray(6, '\x01')));
        }
    }

    // The real program in a user account of its own, on the offscreen
    // platform unless the row says otherwise ("" for none chosen), with no
    // display server, started under the path given.
    QProcess* RunProgram(const QStringList& astrArguments, const QString& strPlatform = QStringLiteral("offscreen"),
                         const QString& strProgram = QStringLiteral(ZOLVANE_EXECUTABLE))
    {
        auto* pProcess = new QProcess(this);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child starts from the test's own environment with every display hint removed, so it
        // sees only the platform the row chooses.
        environment.remove("QT_QPA_PLATFORM");
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        if (!strPlatform.isEmpty())
            environment.insert("QT_QPA_PLATFORM", strPlatform);
        // HOME and the XDG folders point into the per-test folder, so whatever the program writes
        // at start stays there and can be checked.
        environment.insert("HOME", m_pFilesDir->filePath("home"));
        environment.insert("XDG_DATA_HOME", m_pFilesDir->filePath("home/data"));
        environment.insert("XDG_CONFIG_HOME", m_pFilesDir->filePath("home/config"));
        // This is the folder init creates with owner-only permissions, the mode Qt expects of a
        // runtime folder.
        environment.insert("XDG_RUNTIME_DIR", m_pFilesDir->filePath("home/runtime"));
        environment.remove("XDG_TEMPLATES_DIR");
        pProcess->setProcessEnvironment(environment);
        // The process is parented to the test object and not waited for here; each caller either
        // waits for it or kills it.
        pProcess->start(strProgram, astrArguments);
        return pProcess;
    }

private slots:
    // QSettings in native format and user scope is redirected once, before any test runs.
    void initTestCase() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path()); }

    void init()
    {
        // Replacing the unique_ptr destroys the previous QTemporaryDir, which removes its folder.
        m_pFilesDir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(m_pFilesDir->filePath("home/runtime")));
        // Owner-only read, write and execute on the runtime folder.
        QVERIFY(QFile::setPermissions(m_pFilesDir->filePath("home/runtime"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    void names()
    {
        // QSettings built without arguments takes its location from these names, so changing them
        // moves where settings are stored.
        QCOMPARE(App().organizationName(), QStringLiteral("Vom lokalen Anwendungs-Assistenten generierte Anwendungen"));
        QCOMPARE(App().applicationName(), QStringLiteral("Zolvane"));
        QCOMPARE(App().applicationVersion(), QStringLiteral("1.0.0.1"));
    }

    // No argument: the untitled document with the default record, no timer.
    void startsWithANewDocument()
    {
        // An empty string stands for no file argument; true means the program goes on, unlike the
        // unopenable cases.
        QVERIFY(App().ProcessShellCommand(QString()));
        CMainFrame* pFrame = App().GetMainFrame();
        QVERIFY(pFrame && pFrame->isVisible());
        // Pending events are run first, so queued updates reach the title and controls before they
        // are read.
        QCoreApplication::processEvents();
        QCOMPARE(pFrame->windowTitle(), QStringLiteral("Untitled - Zolvane"));
        // The default record: food raise speed 0, the three levels at 20, 25 steps per second, 25
        // animals and 25 food, and both boxes off.
        QCOMPARE(ControlsShown(*pFrame->GetView()),
                 QStringList({"0", "20", "20", "20", "25", "25", "25", "off", "off"}));
        QVERIFY(!pFrame->GetView()->IsStepTimerActive());
        QVERIFY(!pFrame->GetView()->IsRedrawTimerActive());
    }

    // A file argument: the form shows the file's values, the caption its name.
    void startsWithAFile()
    {
        QVERIFY(WriteRecord(FilePath("start.sim"), SimParameters{7, 310, 450, 610, 12, 34, 56, 1}));
        QVERIFY(App().ProcessShellCommand(FilePath("start.sim")));
        CMainFrame* pFrame = App().GetMainFrame();
        QCoreApplication::processEvents();
        QCOMPARE(pFrame->windowTitle(), QStringLiteral("start.sim - Zolvane"));
        // The form shows each level at a tenth, in an order other than the record's: 610 shows as
        // 61, 310 as 31 and 450 as 45. The values 12, 34 and 56 fill the three texts, and 1 turns
        // randomize on.
        QCOMPARE(ControlsShown(*pFrame->GetView()),
                 QStringList({"7", "61", "31", "45", "12", "34", "56", "on", "off"}));
        // A file given on the command line also becomes the first entry of the recent file list.
        QCOMPARE(pFrame->GetRecentFileList().GetPath(0), FilePath("start.sim"));
    }

    void unopenableFile_data()
    {
        QTest::addColumn<QString>("kind");
        // Missing creates nothing, folder makes a directory at the path, and six bytes writes a
        // file too short to read.
        QTest::newRow("missing") << "missing";
        QTest::newRow("folder") << "folder";
        QTest::newRow("length 6") << "six bytes";
    }

    // In this process: no window is left and the caller is told to end.
    void unopenableFile()
    {
        QFETCH(QString, kind);
        const QString strPath = FilePath("bad.sim");
        MakeUnopenable(kind, strPath);
        // In this process, all three kinds make ProcessShellCommand return false and leave no main
        // frame behind.
        QVERIFY(!App().ProcessShellCommand(strPath));
        QCOMPARE(App().GetMainFrame(), nullptr);
    }

    // The same three rows, this time against the real program.
    void unopenableFileEndsTheProgram_data() { unopenableFile_data(); }

    // The real program reports the file and ends with a failure status.
    void unopenableFileEndsTheProgram()
    {
        QFETCH(QString, kind);
        const QString strPath = FilePath("bad.sim");
        MakeUnopenable(kind, strPath);
        QProcess* pProgram = RunProgram({strPath});
        // A minute allows for a slow start; the check fails with a message instead of waiting
        // forever.
        QVERIFY2(pProgram->waitForFinished(60000), "zolvane kept running");
        // A normal exit with a nonzero code marks a reported failure rather than a crash.
        QCOMPARE(pProgram->exitStatus(), QProcess::NormalExit);
        QVERIFY(pProgram->exitCode() != 0);
        const QString strError = QString::fromLocal8Bit(pProgram->readAllStandardError());
        // The message must contain the path given; when it does not, the whole of standard error
        // is shown.
        QVERIFY2(strError.contains(strPath), qPrintable(strError));
    }

    void versionOption()
    {
        QProcess* pProgram = RunProgram({"--version"});
        QVERIFY2(pProgram->waitForFinished(60000), "zolvane kept running");
        QCOMPARE(pProgram->exitCode(), 0);
        // The version printed is the applicationVersion that names checks.
        QVERIFY(pProgram->readAllStandardOutput().contains("1.0.0.1"));
    }

    // The command line is read before anything is written: asking for help
    // or the version, a bad option and a file that cannot be opened leave
    // the user's folders as they were.
    void startsThatEndWriteNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("help") << QStringList{"--help"};
        QTest::newRow("version") << QStringList{"--version"};
        QTest::newRow("unknown option") << QStringList{"--no-such-option"};
        QTest::newRow("missing file") << QStringList{"missing.sim"};
    }

    void startsThatEndWriteNothing()
    {
        QFETCH(QStringList, arguments);
        // RunProgram defaults to the offscreen platform, so none of these rows fail for want of a
        // display.
        QProcess* pProgram = RunProgram(arguments);
        QVERIFY2(pProgram->waitForFinished(60000), "zolvane kept running");
        QCOMPARE(pProgram->exitStatus(), QProcess::NormalExit);
        // Each folder must hold no files; a folder that was never created also gives an empty map.
        for (const char* pszFolder : {"home/data", "home/config"})
            QCOMPARE(Snapshot(m_pFilesDir->filePath(pszFolder)), (std::map<QString, QByteArray>{}));
    }

    void withoutADisplay_data()
    {
        QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM, "" for none
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error"); // standard error, whole
        const QString strNoSession = QStringLiteral("zolvane: needs a graphical session (neither DISPLAY nor "
                                                    "WAYLAND_DISPLAY is set); zolvane-sim runs without one\n");
        // With no platform chosen and no display variables, the program refuses with its one line,
        // even when given a file.
        QTest::newRow("no platform chosen") << "" << QStringList() << 1 << strNoSession;
        QTest::newRow("no platform chosen, a file") << "" << QStringList{"run.sim"} << 1 << strNoSession;
        // xcb alone, or a list trying wayland then xcb, still needs a display server, so the same
        // line is expected.
        QTest::newRow("X chosen") << "xcb" << QStringList() << 1 << strNoSession;
        QTest::newRow("Wayland, then X chosen") << "wayland;xcb" << QStringList() << 1 << strNoSession;
        // A platform that needs no display starts: here it prints the version.
        QTest::newRow("offscreen") << "offscreen" << QStringList{"--version"} << 0 << "";
        QTest::newRow("minimal") << "minimal" << QStringList{"--version"} << 0 << "";
        // -platform on the command line counts like QT_QPA_PLATFORM, so the program starts even
        // with no variable set.
        QTest::newRow("-platform offscreen") << "" << QStringList{"-platform", "offscreen", "--version"} << 0 << "";
    }

    // Over ssh or on a console: one line that says why and what else to use,
    // instead of Qt's abort.
    void withoutADisplay()
    {
        QFETCH(QString, platform);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        QProcess* pProgram = RunProgram(arguments, platform);
        QVERIFY2(pProgram->waitForFinished(60000), "zolvane kept running");
        QCOMPARE(pProgram->exitStatus(), QProcess::NormalExit);
        QCOMPARE(pProgram->exitCode(), exitCode);
        QCOMPARE(QString::fromLocal8Bit(pProgram->readAllStandardError()), error);
        // The version must appear on standard output exactly when the row expects the program to
        // start, so it is checked both ways.
        QCOMPARE(pProgram->readAllStandardOutput().contains("1.0.0.1"), exitCode == 0);
    }

    void sessionRule_data()
    {
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<bool>("available");
        // Each row gives DISPLAY, WAYLAND_DISPLAY and the platform list in the order they are
        // passed to IsAvailable below.
        QTest::newRow("X server") << QByteArray(":0") << QByteArray() << QByteArray() << true;
        QTest::newRow("Wayland") << QByteArray() << QByteArray("wayland-0") << QByteArray() << true;
        // A blank platform with neither display set counts as no session.
        QTest::newRow("blank platform") << QByteArray() << QByteArray() << QByteArray(" ") << false;
        // The options after the colon are left aside, so xcb:nograb needs only DISPLAY.
        QTest::newRow("xcb with options") << QByteArray(":0") << QByteArray() << QByteArray("xcb:nograb") << true;
        // A wayland platform is not satisfied by an X display alone.
        QTest::newRow("wayland-egl, X only") << QByteArray(":0") << QByteArray() << QByteArray("wayland-egl") << false;
        // A list is tried in turn, so an offscreen entry at its end makes a session available
        // without a display.
        QTest::newRow("list ending offscreen") << QByteArray() << QByteArray() << QByteArray("xcb;offscreen") << true;
        // The framebuffer platform needs neither display server.
        QTest::newRow("framebuffer") << QByteArray() << QByteArray() << QByteArray("linuxfb") << true;
    }

    // Which chosen platforms need which display server; a list is tried in turn.
    void sessionRule()
    {
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, platform);
        QFETCH(bool, available);
        QCOMPARE(GraphicalSession::IsAvailable({display, wayland, platform}), available);
    }

    void messagesNameTheProgramAsInvoked_data()
    {
        QTest::addColumn<QString>("name"); // of a link to the program; "" for the program itself
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error"); // standard error, the file's path as %1
        // Every row is made twice: once for the program under its own name, and once for a link
        // named vivarium whose name must lead every message.
        for (const QString& strName : {QString(), QStringLiteral("vivarium")}) {
            const QString strShown = strName.isEmpty() ? QStringLiteral("zolvane") : strName;
            QTest::addRow("%s, unknown option", qPrintable(strShown))
                << strName << "offscreen" << QStringList{"--bogus"} << strShown + ": Unknown option 'bogus'.\n";
            QTest::addRow("%s, missing file", qPrintable(strShown))
                << strName << "offscreen" << QStringList{"%1"}
                << strShown + ": Cannot open \"%1\": No such file or directory.\n";
            QTest::addRow("%s, no display", qPrintable(strShown))
                << strName << "" << QStringList()
                << strShown + ": needs a graphical session (neither DISPLAY nor "
                              "WAYLAND_DISPLAY is set); zolvane-sim runs without one\n";
        }
    }

    // Every message on standard error, one form: "NAME: text".
    void messagesNameTheProgramAsInvoked()
    {
        QFETCH(QString, name);
        QFETCH(QString, platform);
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        QString strProgram = QStringLiteral(ZOLVANE_EXECUTABLE);
        if (!name.isEmpty()) {
            strProgram = FilePath(name);
            // QFile::link makes a symbolic link here, so the program is started under the link's
            // name.
            QVERIFY(QFile::link(QStringLiteral(ZOLVANE_EXECUTABLE), strProgram));
        }
        const QString strMissing = FilePath("missing.sim");
        // %1 in the arguments and in the expected text both become the same missing file's path.
        arguments.replaceInStrings(QStringLiteral("%1"), strMissing);
        QProcess* pProgram = RunProgram(arguments, platform, strProgram);
        QVERIFY2(pProgram->waitForFinished(60000), "zolvane kept running");
        // All three cases must end with exit code 1.
        QCOMPARE(pProgram->exitCode(), 1);
        QCOMPARE(QString::fromLocal8Bit(pProgram->readAllStandardError()), error.replace("%1", strMissing));
    }

    // A program that has started registers ".sim" for its user.
    void startRegistersTheFileType()
    {
        QProcess* pProgram = RunProgram({});
        QFile entry(m_pFilesDir->filePath("home/data/applications/zolvane.desktop"));
        // The desktop entry appears only some time after start, so the check polls for up to a
        // minute.
        QTRY_VERIFY_WITH_TIMEOUT(entry.exists(), 60000);
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QByteArray content = entry.readAll();
        // The Exec line must run this very executable with %f, the desktop-entry field code for a
        // single file path.
        QVERIFY2(content.contains("\nExec=" + QByteArray(ZOLVANE_EXECUTABLE) + " %f\n"), content.constData());
        // The started program would keep running, so it is killed and then reaped.
        pProgram->kill();
        pProgram->waitForFinished();
    }
};

ZOLVANE_TEST_PROGRAM(AppTest)
{
    // The application object is created before qExec runs the tests, because App() casts
    // QCoreApplication::instance() to CvivarixApp.
    CvivarixApp app(argc, argv);
    AppTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "AppTest.moc"
