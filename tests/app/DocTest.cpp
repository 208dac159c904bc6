// The document: its records, File New, and the ".sim" file read and written
// through it, with and without the control panel attached.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <climits>

#include "CLifeform.h"
#include "PopulationSeeding.h"
#include "RecordCodec.h"
#include "ViewPanel.h"
#include "QtTestRegistry.h"

namespace {

const SimParameters SOME_RECORD = MakeRecord(1, 2, 3, 4, 5, 6, 7, 8);
const SimParameters NEGATIVE_RECORD = MakeRecord(-1, -200, INT_MIN, -15, -25, -7, INT_MAX, -3);

// Returns true only if the file opened and every byte went in; a path whose folder is missing, or
// that names a folder, gives false.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Any file that cannot be opened reads as an empty array, so a missing file compares equal to an
// empty one.
QByteArray ReadWholeFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Copies the codec's byte container into a QByteArray, so test files are built with
// RecordCodec::Encode; openByFileLength's rows show a full record encodes to 32 bytes.
QByteArray Encoded(const SimParameters& record)
{
    const auto bytes = RecordCodec::Encode(record);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// A lifeform that counts its own deletions.
class CountedLifeform : public CLifeform {
public:
    // Holds a reference to the caller's counter, so that counter must outlive every instance; the
    // test declares it before the scopes that create lifeforms.
    explicit CountedLifeform(int& nDeleted) : m_nDeleted(nDeleted) {}
    // One increment per destructor run: a leak leaves the count short and a double delete pushes
    // it over, so the exact totals at the end catch both.
    ~CountedLifeform() override { ++m_nDeleted; }

private:
    int& m_nDeleted;
};

} // namespace

class DocTest : public QObject {
    Q_OBJECT

private slots:
    void newDocumentHoldsTheDefaults();
    void newDocumentKeepsRecordAndPopulation();
    void saveWritesExactlyTheRecord_data();
    void saveWritesExactlyTheRecord();
    void saveThenOpenReloadsTheControls();
    void openByFileLength_data();
    void openByFileLength();
    void refusedOpenChangesNothing_data();
    void refusedOpenChangesNothing();
    void openWhileRunningKeepsTheRun();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void destructionFreesALeftoverPopulationOnce();

private:
    // Shared by every case of this object, so files from earlier cases stay in it;
    // failedSaveKeepsTheOldFile counts files in a folder and makes its own.
    QTemporaryDir m_dir;
};

void DocTest::newDocumentHoldsTheDefaults()
{
    CvivarixDoc doc;
    QCOMPARE(*doc.GetParams(), MakeRecord(0, 200, 200, 200, 25, 25, 25, 0));
    QCOMPARE(doc.GetList()->m_nCount, 0);
    QCOMPARE(doc.GetList()->m_pHead, nullptr);
    QCOMPARE(doc.GetTitle(), "Untitled");
    QVERIFY(doc.GetPathName().isEmpty());
    QVERIFY(!doc.IsModified());
}

void DocTest::newDocumentKeepsRecordAndPopulation()
{
    ViewPanel panel;
    QVERIFY(panel.ShowAndLoad());
    panel.pView->OnStart();
    panel.Slider("IDC_HUNGRY_LEVEL")->setValue(70);
    // The record takes the slider's value only on release, at ten times its position: 70 becomes
    // nHungryLevel 700, as checked below.
    panel.pView->OnReleasedCaptureHungryLevel();
    QVERIFY(panel.doc.OnSaveDocument(m_dir.filePath("kept.sim"), nullptr));
    QCOMPARE(panel.doc.GetTitle(), "kept.sim");
    const SimParameters changed = *panel.doc.GetParams();
    const LifeformNode* pHead = panel.doc.GetList()->m_pHead;
    // Created after the save, so only File New's path change is counted, which must happen exactly
    // once.
    QSignalSpy pathChanges(&panel.doc, &CvivarixDoc::PathChanged);

    // File New must keep the record and the very same list head with its 50 lifeforms and the
    // running timer; only the title, the path and the modified flag are reset.
    QVERIFY(panel.doc.OnNewDocument());
    panel.pView->OnInitialUpdate();
    QCoreApplication::processEvents();

    QCOMPARE(*panel.doc.GetParams(), changed);
    QCOMPARE(changed.nHungryLevel, 700);
    QCOMPARE(panel.Slider("IDC_HUNGRY_LEVEL")->value(), 70);
    QCOMPARE(panel.doc.GetList()->m_pHead, pHead);
    QCOMPARE(panel.Count(), 50);
    QVERIFY(panel.pView->IsStepTimerActive());
    QCOMPARE(panel.doc.GetTitle(), "Untitled");
    QCOMPARE(pathChanges.count(), 1);
    QVERIFY(!panel.doc.IsModified());
}

void DocTest::saveWritesExactlyTheRecord_data()
{
    QTest::addColumn<SimParameters>("record");
    QTest::addColumn<QByteArray>("bytes");

    // Each of the eight fields is a 32-bit little-endian integer, with no header: 200 is c8000000
    // and 25 is 19000000, 32 bytes in all.
    QTest::newRow("defaults") << SimParameters()
                              << QByteArray::fromHex("00000000c8000000c8000000c8000000"
                                                     "19000000190000001900000000000000");
    // Two's complement in little-endian order: -200 is ffffff38, stored 38ffffff; INT_MIN is
    // stored 00000080 and INT_MAX ffffff7f.
    QTest::newRow("negative values") << NEGATIVE_RECORD
                                     << QByteArray::fromHex("ffffffff38ffffff00000080f1ffffff"
                                                            "e7fffffff9ffffffffffff7ffdffffff");
}

void DocTest::saveWritesExactlyTheRecord()
{
    QFETCH(SimParameters, record);
    QFETCH(QByteArray, bytes);

    CvivarixDoc doc;
    *doc.GetParams() = record;
    const QString path = m_dir.filePath("written.sim");
    // Set up before the save so that the one PathChanged it causes is counted.
    QSignalSpy pathChanges(&doc, &CvivarixDoc::PathChanged);
    QString error;
    QVERIFY(doc.OnSaveDocument(path, &error));
    QVERIFY(error.isEmpty());
    QCOMPARE(ReadWholeFile(path), bytes);
    // The stored path is absolute, whatever form the caller passed.
    QCOMPARE(doc.GetPathName(), QFileInfo(path).absoluteFilePath());
    QCOMPARE(pathChanges.count(), 1);
}

void DocTest::saveThenOpenReloadsTheControls()
{
    ViewPanel panel;
    QVERIFY(panel.ShowAndLoad());
    const QString path = m_dir.filePath("negative.sim");
    *panel.doc.GetParams() = NEGATIVE_RECORD;
    QVERIFY(panel.doc.OnSaveDocument(path, nullptr));
    *panel.doc.GetParams() = SimParameters();
    // Puts the defaults on the controls first, so the values checked below can only come from the
    // open's reload.
    panel.pView->OnUpdateControls();

    QVERIFY(panel.doc.OnOpenDocument(path, nullptr));

    // The reload has run when the open returns: nothing was left to the event loop.
    QCOMPARE(*panel.doc.GetParams(), NEGATIVE_RECORD);
    // The three edit boxes show the fifth, sixth and seventh fields, -25, -7 and INT_MAX.
    QCOMPARE(panel.Texts(), QStringList({"-25", "-7", "2147483647"}));
    for (const char* name :
         {"IDC_FOOD_RAISE_SPEED", "IDC_HUNGRY_LEVEL", "IDC_REPRODUCTION_LEVEL", "IDC_SEGMENTATION_LEVEL"})
        QCOMPARE(panel.Slider(name)->value(), 0);
    QVERIFY(panel.Check("IDC_RANDOMIZE")->isChecked());
    QCOMPARE(panel.doc.GetTitle(), "negative.sim");
}

void DocTest::openByFileLength_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<SimParameters>("expected");

    // Fields are read in order, as many as the file holds; fields past the file's end keep the
    // document's values, and bytes past 32 are ignored.
    const QByteArray full = Encoded(NEGATIVE_RECORD);
    QTest::newRow("0 bytes: nothing changes") << QByteArray() << SOME_RECORD;
    // One field replaced: 10 takes the first field's place and 2 to 8 stay from SOME_RECORD.
    QTest::newRow("4 bytes holding 10") << QByteArray::fromHex("0a000000") << MakeRecord(10, 2, 3, 4, 5, 6, 7, 8);
    QTest::newRow("28 bytes: seven fields") << full.left(28) << MakeRecord(-1, -200, INT_MIN, -15, -25, -7, INT_MAX, 8);
    QTest::newRow("32 bytes") << full << NEGATIVE_RECORD;
    QTest::newRow("40 bytes: the first 32") << full + QByteArray::fromHex("0102030405060708") << NEGATIVE_RECORD;
}

void DocTest::openByFileLength()
{
    QFETCH(QByteArray, bytes);
    QFETCH(SimParameters, expected);

    // The length is put in the name, so each row writes a file of its own in the shared folder.
    const QString path = m_dir.filePath(QStringLiteral("length-%1.sim").arg(bytes.size()));
    QVERIFY(WriteFile(path, bytes));
    CvivarixDoc doc;
    *doc.GetParams() = SOME_RECORD;
    QString error;

    QVERIFY(doc.OnOpenDocument(path, &error));
    QCOMPARE(*doc.GetParams(), expected);
    QVERIFY(error.isEmpty());
    QCOMPARE(doc.GetPathName(), QFileInfo(path).absoluteFilePath());
}

void DocTest::refusedOpenChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // written as the file unless name is a folder or missing
    QTest::addColumn<QString>("why");

    // Lengths that are not a multiple of 4, a missing path and a folder must all be refused; why
    // is a piece of text the error must contain.
    QTest::newRow("3 bytes") << "three.sim" << QByteArray::fromHex("0a0000") << "holds 3 bytes";
    QTest::newRow("31 bytes") << "thirty-one.sim" << QByteArray(31, '\x01') << "holds 31 bytes";
    QTest::newRow("missing file") << "missing.sim" << QByteArray() << "No such file";
    QTest::newRow("a folder") << "folder.sim" << QByteArray() << "folder";
}

void DocTest::refusedOpenChangesNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);

    const QString path = m_dir.filePath(name);
    if (name == "folder.sim")
        QVERIFY(QDir(m_dir.path()).mkpath(name));
    else if (name != "missing.sim")
        QVERIFY(WriteFile(path, bytes));

    ViewPanel panel;
    QVERIFY(panel.ShowAndLoad());
    const QString previousPath = m_dir.filePath("previous.sim");
    // Saving first gives the document a path, so the check below can show that a refused open
    // leaves that path alone.
    QVERIFY(panel.doc.OnSaveDocument(previousPath, nullptr));
    *panel.doc.GetParams() = SOME_RECORD; // not shown by the controls until a reload
    QSignalSpy pathChanges(&panel.doc, &CvivarixDoc::PathChanged);
    QString error;

    QVERIFY(!panel.doc.OnOpenDocument(path, &error));
    QCOMPARE(*panel.doc.GetParams(), SOME_RECORD);
    // Still the defaults from the load, since a refused open runs no reload.
    QCOMPARE(panel.Texts(), QStringList({"25", "25", "25"}));
    QCOMPARE(panel.doc.GetPathName(), QFileInfo(previousPath).absoluteFilePath());
    QCOMPARE(pathChanges.count(), 0);
    QVERIFY2(error.contains(path), qPrintable(error));
    QVERIFY2(error.contains(why), qPrintable(error));
}

void DocTest::openWhileRunningKeepsTheRun()
{
    ViewPanel panel;
    QVERIFY(panel.ShowAndLoad());
    // Starts the run first, so the test can show that an open leaves the population and both
    // timers running.
    panel.pView->OnStart();
    const QString path = m_dir.filePath("running.sim");
    QVERIFY(WriteFile(path, Encoded(MakeRecord(20, 500, 600, 700, 3, 4, 5, 1))));

    QVERIFY(panel.doc.OnOpenDocument(path, nullptr));

    QCOMPARE(panel.Count(), 50);
    QVERIFY(panel.pView->IsStepTimerActive());
    QCOMPARE(panel.pView->GetStepInterval(), 40);
    QVERIFY(panel.pView->IsRedrawTimerActive());
    QCOMPARE(panel.Texts(), QStringList({"3", "4", "5"}));
    // The file's 700 appears on the slider as 70, the same factor of ten the hungry-level slider
    // uses.
    QCOMPARE(panel.Slider("IDC_SEGMENTATION_LEVEL")->value(), 70);
    // Walks the list through pNext until it reaches null, so every lifeform is checked.
    for (const LifeformNode* pNode = panel.doc.GetList()->m_pHead; pNode; pNode = pNode->pNext)
        QCOMPARE(pNode->pLifeform->m_pParams, panel.doc.GetParams()); // the same record, now holding the file's values
}

void DocTest::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("oldFile"); // a file of that name exists before

    // The third row's name is 251 characters plus ".sim", 255 in all.
    QTest::newRow("folder missing") << "no-such-folder/new.sim" << false;
    QTest::newRow("target is a folder") << "a-folder.sim" << false;
    // The longest name a file may have: the temporary name beside it is too long.
    QTest::newRow("temporary file impossible") << QString(251, u'n') + ".sim" << true;
}

void DocTest::failedSaveKeepsTheOldFile()
{
    QFETCH(QString, name);
    QFETCH(bool, oldFile);

    // A folder of its own, so the file count at the end sees only this case's files.
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    const QByteArray oldBytes = Encoded(SOME_RECORD);
    if (name == "a-folder.sim")
        QVERIFY(QDir(dir.path()).mkpath(name));
    if (oldFile)
        QVERIFY(WriteFile(path, oldBytes));

    CvivarixDoc doc;
    QString error;
    QVERIFY(!doc.OnSaveDocument(path, &error));
    QVERIFY2(error.contains(name), qPrintable(error));
    // A save that fails gives a new document no path.
    QVERIFY(doc.GetPathName().isEmpty());
    if (oldFile)
        QCOMPARE(ReadWholeFile(path), oldBytes);
    // QDir::Files leaves out the folder row's directory, so that row expects 0.
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(files.size(), oldFile ? 1 : 0); // no temporary file left behind
}

void DocTest::destructionFreesALeftoverPopulationOnce()
{
    int nDeleted = 0;
    {
        CvivarixDoc doc;
        // Nodes and lifeforms come from the list's own memory and are pushed on the front; only
        // the document's destruction frees them, and the count must come to exactly 3.
        CLifeformList& list = *doc.GetList();
        for (int i = 0; i < 3; ++i)
            list.PushFront(new (list.Memory()) LifeformNode{new (list.Memory()) CountedLifeform(nDeleted), nullptr});
    }
    QCOMPARE(nDeleted, 3);

    // With a view, the world display shows the population and the document
    // frees it, after the view has gone.
    nDeleted = 0;
    {
        ViewPanel panel;
        CLifeformList& list = *panel.doc.GetList();
        for (int i = 0; i < 4; ++i)
            list.PushFront(new (list.Memory()) LifeformNode{new (list.Memory()) CountedLifeform(nDeleted), nullptr});
        // The world display now shows the same list; destroying the panel must free each of the 4
        // lifeforms once, not once per holder.
        panel.pView->GetWorld().SetList(&list);
    }
    QCOMPARE(nDeleted, 4);
}

ZOLVANE_QTEST_MAIN(DocTest)
#include "DocTest.moc"
