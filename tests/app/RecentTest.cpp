// The recent-file list: its order and limit, its menu entries, its place in
// the settings across a restart, and files that can no longer be opened.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "AppNames.h"
#include "CMainFrame.h"
#include "CvivarixDoc.h"
#include "FrameTestSupport.h"
#include "RecentFileList.h"
#include "SimParameters.h"
#include "QtTestRegistry.h"

namespace {
// Opens the settings store read back in settingsKeys under the group "Recent File List"; init
// clears this store before each test function and data row.
QSettings ProgramSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, AppNames::ORGANIZATION, AppNames::APPLICATION);
}

// The texts of the Datei menu's visible recent-file entries.
QStringList RecentEntries(const CMainFrame& frame)
{
    QStringList astrEntries;
    // Walks every recent-file command slot and keeps only the visible ones. With an empty list,
    // one slot stays visible as a placeholder (see emptyListShowsGreyedPlaceholder).
    for (int i = 0; i < FrameCommands::MRU_FILE_COUNT; ++i) {
        QAction* pAction = frame.GetCommand(FrameCommands::MruFileId(i));
        if (pAction->isVisible()) {
            astrEntries.append(pAction->text());
        }
    }
    return astrEntries;
}
} // namespace

class RecentTest : public QObject {
    Q_OBJECT

private:
    // Lives for the whole test case, because initTestCase points the native user-scope settings
    // path at it once.
    QTemporaryDir m_settingsDir;
    // Held by pointer so that init can replace it before each test function and data row; the old
    // folder and its files go away when the pointer is reassigned.
    std::unique_ptr<QTemporaryDir> m_pFilesDir;

    // Needs init to have run, since m_pFilesDir is empty until then.
    QString FilePath(const QString& strName) const { return m_pFilesDir->filePath(strName); }

    // Writes a valid file and returns its path.
    QString SimFile(const QString& strName, std::int32_t nFoodRaiseSpeed = 0)
    {
        // Only nFoodRaiseSpeed differs from a default record, so a test can tell which file is
        // loaded by reading that value back (11 versus 22, or 5).
        SimParameters record;
        record.nFoodRaiseSpeed = nFoodRaiseSpeed;
        const QString strPath = FilePath(strName);
        // Gives an empty path if the write fails, so the caller's QVERIFY on opening the file
        // catches the failure.
        return WriteRecord(strPath, record) ? strPath : QString();
    }

private slots:
    // Runs once before every test, so no test reads or writes the user's real settings at this
    // path.
    void initTestCase() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path()); }

    void init()
    {
        // Clears the store because RecentFileList and CMainFrame read the stored list when they
        // are built, so entries from one test would otherwise show up in the next.
        ProgramSettings().clear();
        m_pFilesDir = std::make_unique<QTemporaryDir>();
    }

    // Sequences of files opened, and the list they leave, newest first.
    void order_data()
    {
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("one") << QStringList{"a"} << QStringList{"a"};
        QTest::newRow("newest first") << QStringList{"a", "b", "c"} << QStringList{"c", "b", "a"};
        QTest::newRow("four kept") << QStringList{"a", "b", "c", "d"} << QStringList{"d", "c", "b", "a"};
        QTest::newRow("fifth drops the oldest")
            << QStringList{"a", "b", "c", "d", "e"} << QStringList{"e", "d", "c", "b"};
        // A path already in the list moves to the head and is not duplicated: a, b, c, a leaves
        // three entries, a, c, b.
        QTest::newRow("again moves to the head") << QStringList{"a", "b", "c", "a"} << QStringList{"a", "c", "b"};
        QTest::newRow("head again changes nothing") << QStringList{"a", "b", "b"} << QStringList{"b", "a"};
    }

    void order()
    {
        QFETCH(QStringList, added);
        QFETCH(QStringList, listed);
        RecentFileList list;
        for (const QString& strName : added) {
            list.Add(FilePath(strName));
        }
        QStringList astrExpected;
        for (const QString& strName : listed) {
            astrExpected.append(FilePath(strName));
        }
        QCOMPARE(list.GetPaths(), astrExpected);
        // A fresh RecentFileList reads the stored list, so the order is checked as it was
        // persisted, not only in memory.
        QCOMPARE(RecentFileList().GetPaths(), astrExpected); // as written to the settings
    }

    // What the settings hold: "Recent File List", File1 to File4, nothing more.
    void settingsKeys()
    {
        RecentFileList list;
        for (const char* pszName : {"a", "b", "c", "d", "e"}) {
            list.Add(FilePath(pszName));
        }
        // After five adds the list is e, d, c, b. Removing index 0 drops e and leaves d, c, b as
        // File1 to File3. No stale File4 key may remain.
        list.Remove(0);
        QSettings settings = ProgramSettings();
        settings.beginGroup(QStringLiteral("Recent File List"));
        QCOMPARE(settings.childKeys(), QStringList({"File1", "File2", "File3"}));
        QCOMPARE(settings.value("File1").toString(), FilePath("d"));
        QCOMPARE(settings.value("File3").toString(), FilePath("b"));
    }

    void displayNames_data()
    {
        QTest::addColumn<QStringList>("paths"); // relative to a fresh folder, added last to first
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("names") << QStringList{"one.sim", "two.sim"} << QStringList{"&1 one.sim", "&2 two.sim"};
        // The "&N " prefix is the menu mnemonic, so an ampersand in the file name is doubled to
        // show as itself.
        QTest::newRow("ampersand shown as itself") << QStringList{"R&D.sim"} << QStringList{"&1 R&&D.sim"};
        // Only names that clash, here the two run.sim files, show their full path. The unique
        // z.sim keeps its short name.
        QTest::newRow("same name in two folders")
            << QStringList{"x/run.sim", "y/run.sim", "z.sim"}
            << QStringList{"&1 {dir}/x/run.sim", "&2 {dir}/y/run.sim", "&3 z.sim"};
    }

    void displayNames()
    {
        QFETCH(QStringList, paths);
        QFETCH(QStringList, labels);
        RecentFileList list;
        // Adds the paths in reverse, so the newest-first list comes out in the column's order.
        for (auto it = paths.crbegin(); it != paths.crend(); ++it) {
            list.Add(FilePath(*it));
        }
        QStringList astrShown;
        for (int i = 0; i < list.GetSize(); ++i) {
            astrShown.append(list.GetDisplayName(i));
        }
        // Swaps the {dir} placeholder for the per-test folder, which is only known at run time.
        labels.replaceInStrings(QStringLiteral("{dir}"), m_pFilesDir->path());
        QCOMPARE(astrShown, labels);
    }

    void emptyListShowsGreyedPlaceholder()
    {
        CMainFrame frame;
        // An empty list still shows one visible entry, the German placeholder, and the check below
        // requires it to be disabled.
        QCOMPARE(RecentEntries(frame), QStringList{"Letzte Datei"});
        QVERIFY(!frame.GetCommand(FrameCommands::MruFileId(0))->isEnabled());
    }

    void entriesShowInTheMenu()
    {
        CMainFrame frame;
        QVERIFY(frame.OpenDocumentFile(SimFile("a.sim")));
        // Saving under a new name also adds that file to the list, so b.sim heads it ahead of the
        // opened a.sim.
        QVERIFY(frame.SaveDocumentFile(FilePath("b.sim")));
        QCOMPARE(RecentEntries(frame), QStringList({"&1 b.sim", "&2 a.sim"}));
        for (int i = 0; i < 2; ++i) {
            QAction* pEntry = frame.GetCommand(FrameCommands::MruFileId(i));
            QVERIFY(pEntry->isEnabled());
            QCOMPARE(pEntry->statusTip(), QStringLiteral("Öffnet das Dokument."));
        }
    }

    // A second window, as after a restart, reads the list back.
    void listSurvivesARestart()
    {
        {
            // The inner scope destroys the first window before the second is built, so the second
            // window can only get its list from the settings.
            CMainFrame first;
            for (const char* pszName : {"a.sim", "b.sim", "c.sim"}) {
                QVERIFY(first.OpenDocumentFile(SimFile(pszName)));
            }
        }
        CMainFrame second;
        QCOMPARE(second.GetRecentFileList().GetPaths(),
                 QStringList({FilePath("c.sim"), FilePath("b.sim"), FilePath("a.sim")}));
        QCOMPARE(RecentEntries(second), QStringList({"&1 c.sim", "&2 b.sim", "&3 a.sim"}));
    }

    void openingAnEntryOpensItsFile()
    {
        CMainFrame frame;
        QVERIFY(frame.OpenDocumentFile(SimFile("a.sim", 11)));
        QVERIFY(frame.OpenDocumentFile(SimFile("b.sim", 22)));
        // Entry 1 is the older a.sim. Its parameter value of 11 shows that its file was really
        // loaded, not only relisted.
        frame.GetCommand(FrameCommands::MruFileId(1))->trigger();
        QCOMPARE(frame.GetDocument()->GetParams()->nFoodRaiseSpeed, 11);
        QCOMPARE(frame.windowTitle(), QStringLiteral("a.sim - Zolvane"));
        QCOMPARE(RecentEntries(frame), QStringList({"&1 a.sim", "&2 b.sim"}));
    }

    // A listed file that can no longer be opened is reported and leaves the
    // list, in the menu and in the settings.
    void unopenableEntryLeavesTheList_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("deleted") << "deleted";
        // Cutting the file to 3 bytes keeps it on disk but makes it unreadable as a record.
        QTest::newRow("cut to 3 bytes") << "cut";
    }

    void unopenableEntryLeavesTheList()
    {
        QFETCH(QString, damage);
        CMainFrame frame;
        const QString strGone = SimFile("gone.sim");
        QVERIFY(frame.OpenDocumentFile(strGone));
        QVERIFY(frame.OpenDocumentFile(SimFile("kept.sim", 5)));
        // Either damage call returning false fails the test before the entry is triggered.
        QVERIFY(damage == QLatin1String("deleted") ? QFile::remove(strGone) : QFile::resize(strGone, 3));

        MessageBoxCatcher message;
        // Entry 1 is gone.sim, because kept.sim was opened after it.
        frame.GetCommand(FrameCommands::MruFileId(1))->trigger();
        QVERIFY(message.WasShown());
        QVERIFY2(message.Text().contains(QStringLiteral("gone.sim")), qPrintable(message.Text()));
        QCOMPARE(RecentEntries(frame), QStringList{"&1 kept.sim"});
        // The failed open leaves the current document, kept.sim with its value of 5, in place.
        QCOMPARE(frame.windowTitle(), QStringLiteral("kept.sim - Zolvane"));
        QCOMPARE(frame.GetDocument()->GetParams()->nFoodRaiseSpeed, 5);
        // A fresh list shows that the removal reached the settings too.
        QCOMPARE(RecentFileList().GetPaths(), QStringList{FilePath("kept.sim")});
    }
};

ZOLVANE_QTEST_MAIN(RecentTest)
#include "RecentTest.moc"
