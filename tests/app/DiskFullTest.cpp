// Saving onto a disk that is full, for real: a file system of two pages,
// mounted in a mount namespace of the test's own, holds the old file and a
// filler that takes the rest. The save is refused with the system's reason,
// the old file keeps its bytes, and the main window is unchanged.
//
// Mounting needs CAP_SYS_ADMIN (root outside a restricted container) or, for
// an ordinary user, unprivileged user namespaces; where neither is allowed the
// test is skipped with the reason.
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include "AppNames.h"
#include "FileFaultSupport.h"
#include "FrameTestSupport.h"
#include "QtTestRegistry.h"

namespace {

bool WriteProcFile(const char* pszPath, const QByteArray& text)
{
    const int fd = ::open(pszPath, O_WRONLY);
    if (fd < 0)
        return false;
    const bool bWritten = ::write(fd, text.constData(), static_cast<size_t>(text.size())) == text.size();
    ::close(fd);
    return bWritten;
}

// Leaves the machine's mounts behind: from here on a mount or an unmount is
// seen by this process alone. Returns an empty string, or why it could not.
// A new user namespace must be entered while the process has one thread, so
// this runs before the application object exists.
QString EnterPrivateMountNamespace()
{
    if (::unshare(CLONE_NEWNS) != 0) {
        const QByteArray uidMap = "0 " + QByteArray::number(::geteuid()) + " 1";
        const QByteArray gidMap = "0 " + QByteArray::number(::getegid()) + " 1";
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return QStringLiteral("no mount namespace of our own: %1")
                .arg(QString::fromLocal8Bit(std::strerror(errno)));
        if (!WriteProcFile("/proc/self/setgroups", "deny") || !WriteProcFile("/proc/self/uid_map", uidMap) ||
            !WriteProcFile("/proc/self/gid_map", gidMap))
            return QStringLiteral("cannot map our user into the new user namespace");
    }
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QStringLiteral("cannot make the mounts private: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return QString();
}

QString g_strNoNamespace;

// Writes zeros until the file system says it is full.
bool FillUp(const QString& strPath)
{
    const int fd = ::open(QFile::encodeName(strPath).constData(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0)
        return false;
    const QByteArray block(512, '\0');
    while (::write(fd, block.constData(), static_cast<size_t>(block.size())) > 0) {
    }
    const bool bFull = errno == ENOSPC;
    ::close(fd);
    return bFull;
}

} // namespace

class DiskFullTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_settingsDir;
    std::unique_ptr<QTemporaryDir> m_pMountPoint;
    bool m_bMounted = false;

private slots:
    void initTestCase() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path()); }

    void init()
    {
        if (!g_strNoNamespace.isEmpty())
            QSKIP(qPrintable(g_strNoNamespace));
        m_pMountPoint = std::make_unique<QTemporaryDir>();
        const QByteArray mountPoint = QFile::encodeName(m_pMountPoint->path());
        if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=8k,mode=0755") != 0)
            QSKIP(qPrintable(QStringLiteral("cannot mount a small file system: %1")
                                 .arg(QString::fromLocal8Bit(std::strerror(errno)))));
        m_bMounted = true;
    }

    void cleanup()
    {
        if (m_bMounted)
            ::umount(QFile::encodeName(m_pMountPoint->path()).constData());
        m_bMounted = false;
        m_pMountPoint.reset();
    }

    void saveOntoAFullDiskKeepsTheOldFile()
    {
        const QDir disk(m_pMountPoint->path());
        const QString strOld = disk.filePath("run.sim");
        QVERIFY(WriteRecord(strOld, OLD_RECORD));
        const QByteArray oldBytes = ReadAll(strOld);
        QVERIFY(FillUp(disk.filePath("filler")));
        const QStringList astrFiles = disk.entryList(QDir::AllEntries | QDir::Hidden);

        CMainFrame frame;
        frame.OnFileNew();
        QCoreApplication::processEvents();
        QVERIFY(frame.OpenDocumentFile(strOld));
        QCoreApplication::processEvents();
        frame.GetDocument()->GetParams()->nHungryLevel = 430; // the change the user wants to keep
        const FrameState before = FrameState::Of(frame);

        MessageBoxCatcher message;
        QVERIFY(!frame.SaveDocumentFile(strOld));

        QVERIFY(message.WasShown());
        QCOMPARE(message.Text(), QStringLiteral("Cannot save \"%1\": No space left on device.").arg(strOld));
        QCOMPARE(FrameState::Of(frame), before);
        QCOMPARE(ReadAll(strOld), oldBytes);
        QCOMPARE(disk.entryList(QDir::AllEntries | QDir::Hidden), astrFiles);

        // With room again, the same command saves.
        QVERIFY(QFile::remove(disk.filePath("filler")));
        QVERIFY(frame.SaveDocumentFile(strOld));
        const QByteArray newBytes = ReadAll(strOld);
        QCOMPARE(newBytes.size(), 32);
        QCOMPARE(newBytes.mid(4, 4), QByteArray::fromHex("ae010000")); // the hungry level, 430
    }
};

ZOLVANE_TEST_PROGRAM(DiskFullTest)
{
    g_strNoNamespace = EnterPrivateMountNamespace();
    QApplication app(argc, argv);
    DiskFullTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DiskFullTest.moc"
