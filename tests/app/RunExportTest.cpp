// Pause, single step and the run's exports on the real main window, and the
// run taken from the window to zolvane-sim: its CSV and, through the
// journal, its fingerprint at every step.
#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

#include "CLifeformList.h"
#include "CMainFrame.h"
#include "CvivarixDoc.h"
#include "CvivarixView.h"
#include "FrameCommands.h"
#include "FrameTestSupport.h"
#include "PaintCounter.h"
#include "RunExport.h"
#include "SimParameters.h"
#include "SimRandom.h"
#include "StateFingerprint.h"
#include "StepLatch.h"
#include "ViewPanel.h"
#include "QtTestRegistry.h"
#include "ReadAll.h"

namespace {

struct SimResult {
    int nStatus = -1;
    QByteArray out;
    QByteArray err;
};

SimResult RunSim(const QStringList& astrArguments)
{
    QProcess process;
    process.start(QStringLiteral(ZOLVANE_SIM_EXECUTABLE), astrArguments + QStringList{"--quiet"});
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

// The last column of zolvane-sim's --hash output, one entry per step.
QStringList HashColumn(const QByteArray& csv)
{
    QStringList astrHashes;
    const QList<QByteArray> aLines = csv.split('\n');
    for (qsizetype i = 1; i < aLines.size(); ++i) {
        if (!aLines[i].isEmpty())
            astrHashes.append(QString::fromLatin1(aLines[i].split(',').last()));
    }
    return astrHashes;
}

QString Hex(std::uint64_t nValue) { return QStringLiteral("%1").arg(nValue, 16, 16, QLatin1Char('0')); }

} // namespace

class RunExportTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CMainFrame> m_pFrame;
    CvivarixView* m_pView = nullptr;
    std::unique_ptr<QTemporaryDir> m_pDir;
    QStringList m_astrWarnings;
    // The window's fingerprint at each step of the current run: step 0 right
    // after its first Start, then after every step, whatever took it.
    QStringList m_astrFingerprints;

    Simulation& Run() { return m_pFrame->GetDocument()->GetSimulation(); }
    CLifeformList& List() { return Run().List(); }
    QString Fingerprint() { return Hex(StateFingerprint(List())); }
    std::int64_t Steps() const { return m_pView->GetRunRecorder().Steps(); }
    QAction* Command(const char* pszId) const { return m_pFrame->GetCommand(QString::fromLatin1(pszId)); }
    QString Path(const QString& strName) const { return m_pDir->filePath(strName); }
    QString StatusText() const { return m_pFrame->GetIdleMessage(); }

    template <class Widget>
    Widget* Child(const char* pszName) const
    {
        return m_pView->findChild<Widget*>(QString::fromLatin1(pszName));
    }

    void SetTexts(const QString& strRate, const QString& strAnimals, const QString& strFood) const
    {
        Child<QLineEdit>("IDC_STEPS_PER_SECOND")->setText(strRate);
        Child<QLineEdit>("IDC_ANIMAL_POPULATION")->setText(strAnimals);
        Child<QLineEdit>("IDC_FOOD_POPULATION")->setText(strFood);
    }

    void Start(const QString& strRate, const QString& strAnimals, const QString& strFood)
    {
        const bool bNewRun = !m_pView->GetRunRecorder().IsRunning();
        SetTexts(strRate, strAnimals, strFood);
        Child<QPushButton>("IDC_START")->click();
        if (bNewRun)
            m_astrFingerprints = {Fingerprint()};
    }

    void Key(Qt::Key key) { QTest::keyClick(m_pFrame.get(), key); }
    // F10 answers at once and the step follows on the step thread: taken
    // note of here, with whatever waited for it.
    void StepKey()
    {
        Key(Qt::Key_F10);
        Settle();
    }
    void Settle()
    {
        while (m_pView->IsStepRunning() || m_pView->IsWaitingForStep())
            m_pView->FinishStep();
    }

    // The file dialog of an export command, answered with the path.
    bool ExportThroughMenu(const char* pszId, const QString& strPath)
    {
        return TriggerWithFileAnswer(Command(pszId), strPath);
    }

    bool ExportJournal(const QString& strPath)
    {
        QString strError;
        return RunExport::WriteJournal(m_pView->GetRunRecorder(), Run().Fingerprint(), strPath, &strError);
    }

private slots:
    void init()
    {
        m_pDir = std::make_unique<QTemporaryDir>();
        m_pFrame = std::make_unique<CMainFrame>();
        m_pView = m_pFrame->GetView();
        m_pView->SetWarningHandler([this](const QString& strText) { m_astrWarnings << strText; });
        connect(m_pView, &CvivarixView::StepTaken, this, [this] { m_astrFingerprints << Fingerprint(); });
        m_pFrame->OnFileNew();
        m_pFrame->show();
        QVERIFY(QTest::qWaitForWindowActive(m_pFrame.get()));
        QCoreApplication::processEvents();
    }

    void cleanup()
    {
        m_pFrame.reset();
        m_astrWarnings.clear();
        m_astrFingerprints.clear();
    }

    // F5 holds the steps while the field and the diagram go on repainting;
    // F10 then takes exactly one step, the one zolvane-sim takes there; F5
    // again resumes at the rate the run had.
    void pauseHoldsTheStepsAndSingleStepTakesOne()
    {
        Start("100", "20", "40");
        QCOMPARE(m_pView->GetStepInterval(), 10);
        QVERIFY(!Command(CommandId::SIMULATION_STEP)->isEnabled());
        QTRY_VERIFY(Steps() >= 3);

        Key(Qt::Key_F5);
        Settle(); // the step in progress is the last before the pause
        QVERIFY(m_pView->IsPaused());
        QVERIFY(Command(CommandId::SIMULATION_PAUSE)->isChecked());
        QVERIFY(Command(CommandId::SIMULATION_STEP)->isEnabled());
        QVERIFY(!m_pView->IsStepTimerActive());
        QVERIFY(m_pView->IsRedrawTimerActive());
        QCOMPARE(StatusText(), QStringLiteral("Simulation angehalten"));
        const std::int64_t nPausedAt = Steps();
        const QString strPaused = Fingerprint();
        const std::size_t nSamples = m_pView->GetDiagram().GetAnimalCounts().size();
        QTest::qWait(200);
        QCOMPARE(Steps(), nPausedAt);
        QCOMPARE(Fingerprint(), strPaused);
        QVERIFY(m_pView->GetDiagram().GetAnimalCounts().size() > nSamples);

        const std::size_t nSamplesBeforeStep = m_pView->GetDiagram().GetAnimalCounts().size();
        StepKey();
        QCOMPARE(Steps(), nPausedAt + 1);
        QVERIFY(Fingerprint() != strPaused);
        QCOMPARE(m_pView->GetDiagram().GetAnimalCounts().size(), nSamplesBeforeStep + 1);
        QVERIFY(m_pView->IsPaused());

        QVERIFY(ExportJournal(Path("run.txt")));
        const SimResult replay = RunSim({"--replay", Path("run.txt"), "--hash"});
        QCOMPARE(replay.nStatus, 0);
        const QStringList astrHashes = HashColumn(replay.out);
        QCOMPARE(astrHashes.size(), nPausedAt + 2);
        QCOMPARE(astrHashes[nPausedAt], strPaused);
        QCOMPARE(astrHashes.last(), Fingerprint());

        Key(Qt::Key_F5);
        QVERIFY(!m_pView->IsPaused());
        QVERIFY(m_pView->IsStepTimerActive());
        QCOMPARE(m_pView->GetStepInterval(), 10);
        QCOMPARE(StatusText(), QStringLiteral("Bereit"));
        QTRY_VERIFY(Steps() > nPausedAt + 1);
    }

    // Where no step timer runs, F10 steps: before any Start (an empty field,
    // no run to record) and in a run started with a rate of 0.
    void singleStepWithoutAStepTimer()
    {
        QVERIFY(!Command(CommandId::SIMULATION_PAUSE)->isEnabled());
        QVERIFY(!Command(CommandId::FILE_EXPORT_RUN)->isEnabled());
        StepKey();
        QCOMPARE(List().m_nCount, 0);
        QVERIFY(!m_pView->GetRunRecorder().HasRun());

        Start("0", "10", "10");
        QVERIFY(!Command(CommandId::SIMULATION_PAUSE)->isEnabled());
        QVERIFY(Command(CommandId::FILE_EXPORT_RUN)->isEnabled());
        // The step is shown on the field even where the timer would spare it.
        Child<QCheckBox>("IDC_DISABLE_VIEW")->click();
        PaintCounter worldPaints(&m_pView->GetWorld());
        for (int i = 0; i < 3; ++i)
            StepKey();
        QCOMPARE(Steps(), 3);
        QCOMPARE(m_astrFingerprints.size(), 4);
        QCOMPARE(worldPaints.nPaints, 3);
        QVERIFY(!m_pView->IsStepTimerActive());
    }

    // Start ends a pause (a rate of 0 gives back the held period), Reset
    // ends it with the run, New and Open leave it, and the population limit
    // ends it because stepping is over.
    void pauseAndTheOtherCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<int>("stepInterval"); // -1: no step timer
        QTest::newRow("Start at a new rate") << "start 50" << false << 20;
        QTest::newRow("Start at rate 0") << "start 0" << false << 10;
        QTest::newRow("Reset") << "reset" << false << -1;
        QTest::newRow("File New") << "new" << true << -1;
        QTest::newRow("File Open") << "open" << true << -1;
        QTest::newRow("population limit") << "limit" << false << -1;
    }

    void pauseAndTheOtherCommands()
    {
        QFETCH(QString, command);
        QFETCH(bool, paused);
        QFETCH(int, stepInterval);
        Start("100", "5", "5");
        Key(Qt::Key_F5);
        QVERIFY(m_pView->IsPaused());
        const std::int64_t nSteps = Steps();

        if (command.startsWith(QStringLiteral("start"))) {
            Start(command.section(u' ', 1), "1", "1");
        } else if (command == QStringLiteral("reset")) {
            Child<QPushButton>("IDC_RESET")->click();
        } else if (command == QStringLiteral("new")) {
            m_pFrame->OnFileNew();
        } else if (command == QStringLiteral("open")) {
            QVERIFY(WriteRecord(Path("levels.sim"), MakeRecord(9, 500, 600, 700, 25, 25, 25, 1)));
            QVERIFY(m_pFrame->OpenDocumentFile(Path("levels.sim")));
            const RunJournal& journal = m_pView->GetRunRecorder().Journal();
            QCOMPARE(journal.events.back().change, RecordChange::File);
            QCOMPARE(journal.events.back().nStep, nSteps);
        } else if (command == QStringLiteral("limit")) {
            m_pView->SetPopulationLimit(List().m_nCount);
            StepKey();
            QCOMPARE(Steps(), nSteps);
        }
        QCoreApplication::processEvents();
        QCOMPARE(m_pView->IsPaused(), paused);
        QCOMPARE(Command(CommandId::SIMULATION_PAUSE)->isChecked(), paused);
        QCOMPARE(StatusText(), paused ? QStringLiteral("Simulation angehalten") : QStringLiteral("Bereit"));
        QCOMPARE(m_pView->IsStepTimerActive() ? m_pView->GetStepInterval() : -1, stepInterval);
        QCOMPARE(Command(CommandId::SIMULATION_PAUSE)->isEnabled(), paused || stepInterval != -1);
    }

    // The same seeding and steps in zolvane-sim give the same bytes as
    // "Populationsdaten exportieren...".
    void exportedCsvEqualsZolvaneSim()
    {
        Run().Random().SetState(4242);
        Start("0", "20", "30");
        for (int i = 0; i < 40; ++i)
            StepKey();
        QVERIFY(ExportThroughMenu(CommandId::FILE_EXPORT_POPULATION, Path("counts")));
        const QByteArray exported = ReadAll(Path("counts.csv"));
        QVERIFY(exported.startsWith("step,animals,food\n0,20,30\n"));
        const SimResult sim = RunSim({"--seed", "4242", "--animals", "20", "--food", "30", "--steps", "40"});
        QCOMPARE(sim.nStatus, 0);
        QCOMPARE(exported, sim.out);
    }

    // A run with everything that steers it, made in the window while the
    // timer ticks, exported and replayed: the same fingerprint at every step
    // and the same CSV.
    void windowRunReplaysBitForBit()
    {
        Start("200", "15", "40");
        QTRY_VERIFY(Steps() >= 10);
        Child<QSlider>("IDC_HUNGRY_LEVEL")->setValue(35);
        PressAndReleaseHandle(Child<QSlider>("IDC_HUNGRY_LEVEL"));
        QTRY_VERIFY(Steps() >= 20);
        SetTexts("200", "30", "30");
        Child<QPushButton>("IDC_REFRESH")->click();
        Child<QCheckBox>("IDC_RANDOMIZE")->click();
        QTRY_VERIFY(Steps() >= 35);
        QVERIFY(WriteRecord(Path("mid.sim"), MakeRecord(40, 300, 150, 120, 200, 30, 30, 1)));
        QVERIFY(m_pFrame->OpenDocumentFile(Path("mid.sim")));
        QTRY_VERIFY(Steps() >= 45);
        Key(Qt::Key_F5);
        StepKey();
        StepKey();
        Child<QSlider>("IDC_SEGMENTATION_LEVEL")->setValue(8);
        PressAndReleaseHandle(Child<QSlider>("IDC_SEGMENTATION_LEVEL"));
        Key(Qt::Key_F5);
        Start("200", "5", "10");
        const std::int64_t nSecondStart = Steps();
        QTRY_VERIFY(Steps() >= nSecondStart + 10);
        Key(Qt::Key_F5);

        QVERIFY(ExportThroughMenu(CommandId::FILE_EXPORT_RUN, Path("run.txt")));
        QVERIFY(ExportThroughMenu(CommandId::FILE_EXPORT_POPULATION, Path("run.csv")));
        const RunJournal& journal = m_pView->GetRunRecorder().Journal();
        QStringList astrCauses;
        for (const JournalEvent& event : journal.events) {
            if (event.kind == JournalEvent::Kind::Start)
                astrCauses << QStringLiteral("start %1").arg(event.nStep == 0 ? "first" : "second");
            else if (event.kind == JournalEvent::Kind::Record && event.change != RecordChange::Start)
                astrCauses << QString::number(int(event.change));
        }
        const QStringList astrExpected{"start first",
                                       QString::number(int(RecordChange::Slider)),
                                       QString::number(int(RecordChange::Refresh)),
                                       QString::number(int(RecordChange::Randomize)),
                                       QString::number(int(RecordChange::File)),
                                       QString::number(int(RecordChange::Slider)),
                                       "start second"};
        QCOMPARE(astrCauses, astrExpected);

        const SimResult replay = RunSim({"--replay", Path("run.txt"), "--hash"});
        QCOMPARE(replay.nStatus, 0);
        QCOMPARE(HashColumn(replay.out), m_astrFingerprints);
        QCOMPARE(m_astrFingerprints.size(), Steps() + 1);
        QCOMPARE(RunSim({"--replay", Path("run.txt")}).out, ReadAll(Path("run.csv")));
    }

    // Reset ends the run, which stays there to export until the next Start
    // begins a new one from the random state of that moment.
    void resetEndsTheRunAndKeepsItForExport()
    {
        Start("0", "8", "8");
        for (int i = 0; i < 5; ++i)
            StepKey();
        Child<QPushButton>("IDC_RESET")->click();
        StepKey();
        QVERIFY(Command(CommandId::FILE_EXPORT_RUN)->isEnabled());
        QVERIFY(ExportJournal(Path("reset.txt")));
        QVERIFY(ReadAll(Path("reset.txt")).contains("\nreset 5\nend 5 " + Fingerprint().toLatin1() + "\n"));
        QCOMPARE(RunSim({"--replay", Path("reset.txt")}).nStatus, 0);

        const std::uint32_t nState = Run().Random().State();
        Start("0", "3", "3");
        QCOMPARE(Steps(), 0);
        QCOMPARE(m_pView->GetRunRecorder().Journal().nRandomState, nState);
        QCOMPARE(m_pView->GetRunRecorder().History().Size(), std::size_t{1});
    }

    // "Bild speichern..." writes the field, 640 x 480, above the diagram's
    // drawing, 640 x 220.
    void savePictureHoldsTheFieldAboveTheDiagram()
    {
        Start("0", "10", "30");
        QVERIFY(ExportThroughMenu(CommandId::FILE_SAVE_PICTURE, Path("field")));
        const QImage picture = QImage(Path("field.png")).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(picture.size(), QSize(640, 480 + 220));
        const QImage field =
            m_pView->GetWorld().grab(QRect(0, 0, 640, 480)).toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(picture.copy(0, 0, 640, 480), field);
        // The diagram's legend is black text on white.
        QCOMPARE(QColor(picture.pixel(639, 480 + 219)), QColor(Qt::white));
        bool bHasBlack = false;
        for (int y = 480; y < 700 && !bHasBlack; ++y)
            for (int x = 0; x < 640 && !bHasBlack; ++x)
                bHasBlack = QColor(picture.pixel(x, y)) == QColor(Qt::black);
        QVERIFY(bHasBlack);
    }

    // Stepping that stops at the limit leaves nothing to pause; F10 is free.
    void limitWhileRunningGreysThePause()
    {
        Start("100", "5", "5");
        QVERIFY(Command(CommandId::SIMULATION_PAUSE)->isEnabled());
        m_pView->SetPopulationLimit(List().m_nCount);
        QTRY_VERIFY(!m_pView->IsStepTimerActive());
        QVERIFY(!Command(CommandId::SIMULATION_PAUSE)->isEnabled());
        QVERIFY(Command(CommandId::SIMULATION_STEP)->isEnabled());
        QCOMPARE(m_astrWarnings.size(), 1);
    }

    void commandsAnswerWhileAStepIsHeld_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("export waits for the step") << false;
        QTest::newRow("export given up") << true;
    }

    // With a step held on the step thread, the file commands answer at once:
    // Ctrl+N changes the caption, an opened file's values show in the
    // controls (the record takes them after the step), and "Lauf
    // exportieren..." waits beside the window with a progress dialog, then
    // writes the journal with the step that was taken, or nothing when
    // given up.
    void commandsAnswerWhileAStepIsHeld()
    {
        QFETCH(bool, cancel);
        QFile file(Path("levels.sim"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const char levels[8] = {77, 0, 0, 0, 60, 0, 0, 0}; // food raise speed 77, hungry level 60
        file.write(levels, sizeof levels);
        file.close();
        Start("0", "10", "30");
        StepKey();
        StepLatch latch(*m_pView);
        Key(Qt::Key_F10);
        QVERIFY(latch.WaitUntilHeld());

        QTest::keyClick(m_pFrame.get(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(m_pFrame->statusBar()->currentMessage(), QString()); // nothing waits for the step yet
        QCOMPARE(m_pFrame->windowTitle(), QStringLiteral("Untitled - Zolvane"));
        QString strError;
        QVERIFY(m_pFrame->OpenDocument(Path("levels.sim"), &strError));
        QCOMPARE(m_pFrame->windowTitle(), QStringLiteral("levels.sim - Zolvane"));
        QCOMPARE(Child<QSlider>("IDC_FOOD_RAISE_SPEED")->value(), 77);
        QCOMPARE(Child<QSlider>("IDC_HUNGRY_LEVEL")->value(), 6);
        QCOMPARE(Run().Record().nFoodRaiseSpeed, 0);
        QCOMPARE(m_pFrame->statusBar()->currentMessage(),
                 QStringLiteral("Warte auf den laufenden Simulationsschritt ..."));
        QVERIFY(ExportThroughMenu(CommandId::FILE_EXPORT_RUN, Path("run.txt")));
        auto* pProgress = m_pFrame->findChild<QProgressDialog*>(QStringLiteral("ExportProgress"));
        QVERIFY(pProgress != nullptr && pProgress->isVisible());
        if (cancel)
            pProgress->cancel();
        QVERIFY(latch.IsHolding());
        QVERIFY(!QFile::exists(Path("run.txt")));

        latch.Release();
        latch.Settle();
        QCOMPARE(Steps(), 2);
        QCOMPARE(Run().Record().nFoodRaiseSpeed, 77);
        QCOMPARE(m_pFrame->statusBar()->currentMessage(), QString());
        QTRY_VERIFY(m_pFrame->findChild<QProgressDialog*>(QStringLiteral("ExportProgress")) == nullptr);
        QCOMPARE(QFile::exists(Path("run.txt")), !cancel);
        if (!cancel) {
            const QByteArray journal = ReadAll(Path("run.txt"));
            QVERIFY(journal.contains("\nend 2 " + Fingerprint().toLatin1() + "\n"));
            const SimResult replay = RunSim({"--replay", Path("run.txt"), "--hash"});
            QCOMPARE(replay.nStatus, 0);
            QCOMPARE(HashColumn(replay.out), m_astrFingerprints);
        }
    }

    // A file that cannot be written is reported, and nothing is left.
    void failedExportIsReported()
    {
        Start("0", "1", "1");
        MessageBoxCatcher box;
        QVERIFY(ExportThroughMenu(CommandId::FILE_EXPORT_POPULATION, Path("missing/counts.csv")));
        QTRY_VERIFY(box.WasShown());
        QVERIFY(box.Text().contains(QStringLiteral("missing/counts.csv")));
        QVERIFY(!QFile::exists(Path("missing/counts.csv")));
    }
};

ZOLVANE_QTEST_MAIN(RunExportTest)
#include "RunExportTest.moc"
