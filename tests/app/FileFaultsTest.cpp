// File faults met through the main window's own open and save: each is
// reported in a message box that names the file and says why, and nothing
// changes: not the record, the path, the caption, the recent list or the
// controls, and an old file on disk keeps its bytes.
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <memory>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AppNames.h"
#include "CMainFrame.h"
#include "CvivarixDoc.h"
#include "CvivarixView.h"
#include "FileFaultSupport.h"
#include "FrameTestSupport.h"
#include "SimParameters.h"
#include "QtTestRegistry.h"

namespace {

// Root reads and writes whatever the permission bits say. A root test run
// takes on an ordinary user's identity for the one call that must be refused.
class UnprivilegedScope {
public:
    UnprivilegedScope()
    {
        if (::geteuid() != 0)
            return;
        const passwd* pUser = ::getpwnam("nobody");
        // The group too: a file's group bits come before the others' bits.
        m_bGroupDropped = ::setegid(pUser ? pUser->pw_gid : 65534) == 0;
        m_bUserDropped = m_bGroupDropped && ::seteuid(pUser ? pUser->pw_uid : 65534) == 0;
    }
    ~UnprivilegedScope()
    {
        if (m_bUserDropped)
            (void)::seteuid(0);
        if (m_bGroupDropped)
            (void)::setegid(0);
    }
    UnprivilegedScope(const UnprivilegedScope&) = delete;
    UnprivilegedScope& operator=(const UnprivilegedScope&) = delete;

    bool IsUnprivileged() const { return ::geteuid() != 0; }

private:
    bool m_bGroupDropped = false;
    bool m_bUserDropped = false;
};

// A file may grow to nBytes only; writing past that fails with "File too
// large" (the signal that would end the process instead is ignored).
class FileSizeLimitScope {
public:
    explicit FileSizeLimitScope(rlim_t nBytes)
    {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = nBytes;
        m_bSet = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimitScope()
    {
        if (m_bSet)
            ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimitScope(const FileSizeLimitScope&) = delete;
    FileSizeLimitScope& operator=(const FileSizeLimitScope&) = delete;

    bool IsSet() const { return m_bSet; }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
    bool m_bSet = false;
};

bool IsCharDevice(const QString& strPath)
{
    struct stat info {};
    return ::stat(QFile::encodeName(strPath).constData(), &info) == 0 && S_ISCHR(info.st_mode);
}

bool IsFifo(const QString& strPath)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(strPath).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

} // namespace

class FileFaultsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_settingsDir;
    std::unique_ptr<QTemporaryDir> m_pDir;
    std::unique_ptr<CMainFrame> m_pFrame;

    QString FilePath(const QString& strName) const { return m_pDir->filePath(strName); }

private slots:
    void initTestCase() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path()); }

    void init()
    {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, AppNames::ORGANIZATION, AppNames::APPLICATION).clear();
        m_pDir = std::make_unique<QTemporaryDir>();
        // An ordinary user must be able to walk in, as far as the bits allow.
        QVERIFY(QFile::setPermissions(m_pDir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                          QFile::ReadOther | QFile::ExeOther));
        // What the user had before the fault: a file opened (so a path, a
        // caption and a recent entry), then a level changed on the panel.
        m_pFrame = std::make_unique<CMainFrame>();
        m_pFrame->OnFileNew();
        QCoreApplication::processEvents();
        QVERIFY(WriteRecord(FilePath("before.sim"), OLD_RECORD));
        QVERIFY(m_pFrame->OpenDocumentFile(FilePath("before.sim")));
        QCoreApplication::processEvents();
        m_pFrame->GetDocument()->GetParams()->nHungryLevel = 430;
    }

    void cleanup()
    {
        m_pFrame.reset();
        // Give back the bits a case took away, so the folder can be removed.
        for (const QString& strName : {QStringLiteral("locked"), QStringLiteral("unreadable.sim")})
            QFile::setPermissions(FilePath(strName), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_pDir.reset();
    }

    void openFaults_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why"); // the message's end, after the quoted path

        QTest::newRow("missing file") << "missing.sim"
                                      << "missing"
                                      << "No such file or directory.";
        QTest::newRow("a folder") << "folder.sim"
                                  << "folder"
                                  << "it is a folder.";
        QTest::newRow("no read permission") << "unreadable.sim"
                                            << "unreadable"
                                            << "Permission denied.";
        QTest::newRow("3 bytes long") << "short.sim"
                                      << "3 bytes"
                                      << "The file holds 3 bytes; a parameter file holds 32 bytes, "
                                         "or a multiple of 4 bytes below that.";
        // Reading a pipe would wait for a writer that never comes.
        QTest::newRow("a named pipe") << "pipe.sim"
                                      << "fifo"
                                      << "it is not a regular file.";
    }

    void openFaults()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, why);
        const QString strPath = FilePath(name);
        if (kind == "folder") {
            QVERIFY(QDir().mkpath(strPath));
        } else if (kind == "unreadable") {
            QVERIFY(WriteRecord(strPath, SimParameters()));
            QVERIFY(QFile::setPermissions(strPath, QFile::WriteOwner));
        } else if (kind == "3 bytes") {
            QVERIFY(WriteBytes(strPath, QByteArray::fromHex("0a0000")));
        } else if (kind == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(strPath).constData(), 0644), 0);
        }
        const FrameState before = FrameState::Of(*m_pFrame);

        MessageBoxCatcher message;
        bool bOpened = true;
        if (kind == "unreadable") {
            UnprivilegedScope user;
            if (!user.IsUnprivileged())
                QSKIP("running as root, which reads any file, and no ordinary user to take on");
            bOpened = m_pFrame->OpenDocumentFile(strPath);
        } else {
            bOpened = m_pFrame->OpenDocumentFile(strPath);
        }

        QVERIFY(!bOpened);
        QVERIFY(message.WasShown());
        QCOMPARE(message.Title(), QStringLiteral("Zolvane"));
        QCOMPARE(message.Text(), QStringLiteral("Cannot open \"%1\": %2").arg(strPath, why));
        QCOMPARE(FrameState::Of(*m_pFrame), before);
    }

    void saveFaults_data()
    {
        QTest::addColumn<QString>("name"); // below the test's folder, or an absolute path
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");

        QTest::newRow("folder without write permission") << "locked/run.sim"
                                                         << "locked"
                                                         << "Permission denied.";
        // The device is written in place: a file put beside it and renamed
        // over it would replace the device itself.
        QTest::newRow("onto /dev/full") << "/dev/full"
                                        << "device"
                                        << "No space left on device.";
        // The write of the new file fails half-way, as on a disk that fills.
        QTest::newRow("write cut short") << "limited.sim"
                                         << "size limit"
                                         << "File too large.";
        QTest::newRow("onto a named pipe") << "pipe.sim"
                                           << "fifo"
                                           << "it is not a regular file.";
        // The folder would let a new file take its name; the file's own bits say no.
        QTest::newRow("onto a read-only file") << "read-only.sim"
                                               << "read-only"
                                               << "Permission denied.";
    }

    void saveFaults()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, why);
        const QString strPath = QDir::isAbsolutePath(name) ? name : FilePath(name);
        const QByteArray oldBytes = ReadAll(FilePath("before.sim"));
        if (kind == "locked") {
            QVERIFY(QDir().mkpath(FilePath("locked")));
            QVERIFY(WriteRecord(strPath, OLD_RECORD));
            QVERIFY(QFile::setPermissions(FilePath("locked"),
                                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
        } else if (kind == "size limit") {
            QVERIFY(WriteRecord(strPath, OLD_RECORD));
        } else if (kind == "read-only") {
            QVERIFY(WriteRecord(strPath, OLD_RECORD));
            QVERIFY(QFile::setPermissions(strPath, QFile::ReadOwner | QFile::ReadOther));
            QVERIFY(QFile::setPermissions(m_pDir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                              QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
        } else if (kind == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(strPath).constData(), 0644), 0);
        } else if (kind == "device") {
            QVERIFY(IsCharDevice(strPath));
        }
        const QString strFolder = QFileInfo(strPath).absolutePath();
        const QStringList astrFilesBefore = QDir(strFolder).entryList(QDir::AllEntries | QDir::Hidden);
        const FrameState before = FrameState::Of(*m_pFrame);

        MessageBoxCatcher message;
        bool bSaved = true;
        if (kind == "locked" || kind == "read-only") {
            UnprivilegedScope user;
            if (!user.IsUnprivileged())
                QSKIP("running as root, which writes into any folder, and no ordinary user to take on");
            bSaved = m_pFrame->SaveDocumentFile(strPath);
        } else if (kind == "size limit") {
            FileSizeLimitScope limit(16);
            QVERIFY(limit.IsSet());
            bSaved = m_pFrame->SaveDocumentFile(strPath);
        } else {
            bSaved = m_pFrame->SaveDocumentFile(strPath);
        }

        QVERIFY(!bSaved);
        QVERIFY(message.WasShown());
        QCOMPARE(message.Text(), QStringLiteral("Cannot save \"%1\": %2").arg(strPath, why));
        QCOMPARE(FrameState::Of(*m_pFrame), before);
        if (kind == "locked" || kind == "size limit" || kind == "read-only")
            QCOMPARE(ReadAll(strPath), oldBytes);
        if (kind == "device")
            QVERIFY(IsCharDevice(strPath));
        if (kind == "fifo")
            QVERIFY(IsFifo(strPath));
        // No temporary file left behind.
        QCOMPARE(QDir(strFolder).entryList(QDir::AllEntries | QDir::Hidden), astrFilesBefore);
    }
};

ZOLVANE_QTEST_MAIN(FileFaultsTest)
#include "FileFaultsTest.moc"
