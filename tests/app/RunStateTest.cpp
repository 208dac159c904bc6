// "Zustand speichern..." and "Zustand öffnen..." on the real main window: a
// run saved, opened in a new window and stepped on is the run that was
// never interrupted, fingerprint for fingerprint, and its journal exported
// afterwards still replays from step 0; a file refused changes nothing.
// "Gehe zu Schritt..." and a click on the diagram: the run goes back to the
// state the window showed after that step, and continuing from there makes
// a branch whose exported journal replays to the bit.
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "CLifeformList.h"
#include "CMainFrame.h"
#include "CvivarixDoc.h"
#include "CvivarixView.h"
#include "FrameCommands.h"
#include "FrameTestSupport.h"
#include "QtTestRegistry.h"
#include "RunJournal.h"
#include "RunKeyframes.h"
#include "Simulation.h"
#include "StateFile.h"

namespace {

QString FingerprintText(std::uint64_t nValue) { return QStringLiteral("%1").arg(nValue, 16, 16, QLatin1Char('0')); }

// A main window with the few moves these tests make in it.
class Window {
public:
    Window() : m_pFrame(std::make_unique<CMainFrame>()), m_pView(m_pFrame->GetView())
    {
        m_pView->SetWarningHandler([this](const QString& strText) { m_astrWarnings << strText; });
        m_pFrame->OnFileNew();
        m_pFrame->show();
    }

    // The fingerprint after each step as the window showed it (index: the
    // step), from the first Start on.
    const QStringList& FingerprintsShown() const { return m_astrShown; }

    CMainFrame& Frame() { return *m_pFrame; }
    CvivarixView& View() { return *m_pView; }
    Simulation& Run() { return m_pFrame->GetDocument()->GetSimulation(); }
    QString Fingerprint() { return FingerprintText(Run().Fingerprint()); }
    std::int64_t Steps() const { return m_pView->GetRunRecorder().Steps(); }
    QAction* Command(const char* pszId) const { return m_pFrame->GetCommand(QString::fromLatin1(pszId)); }
    const QStringList& Warnings() const { return m_astrWarnings; }

    // A run started with a rate of 0, so that only single steps (F10) step it.
    void Start(const QString& strAnimals, const QString& strFood, const QString& strRate = QStringLiteral("0"))
    {
        if (!m_pView->GetRunRecorder().IsRunning())
            QObject::connect(m_pView, &CvivarixView::StepTaken, m_pView, [this] { m_astrShown << Fingerprint(); });
        m_pView->findChild<QLineEdit*>(QStringLiteral("IDC_STEPS_PER_SECOND"))->setText(strRate);
        m_pView->findChild<QLineEdit*>(QStringLiteral("IDC_ANIMAL_POPULATION"))->setText(strAnimals);
        m_pView->findChild<QLineEdit*>(QStringLiteral("IDC_FOOD_POPULATION"))->setText(strFood);
        m_pView->findChild<QPushButton*>(QStringLiteral("IDC_START"))->click();
        Settle();
        if (m_astrShown.isEmpty())
            m_astrShown << Fingerprint();
    }
    void MoveSlider(const char* pszName, int nValue)
    {
        auto* pSlider = m_pView->findChild<QSlider*>(QString::fromLatin1(pszName));
        pSlider->setValue(nValue);
        emit pSlider->sliderReleased();
        Settle();
    }
    // "Gehe zu Schritt..." answered with the step.
    bool GoToStepThroughMenu(int nStep)
    {
        ModalAnswer<QInputDialog> answer([nStep](QInputDialog* pDialog) {
            pDialog->setIntValue(nStep);
            pDialog->accept();
        });
        Command(CommandId::SIMULATION_GO_TO_STEP)->trigger();
        Settle();
        return answer.WasAnswered();
    }
    // A click on the diagram's column that plotted the step.
    bool GoToStepThroughDiagram(int nStep)
    {
        CDiagram& diagram = m_pView->GetDiagram();
        for (int x = 0; x < diagram.width(); ++x) {
            if (diagram.StepAt(x) == nStep) {
                QTest::mouseClick(&diagram, Qt::LeftButton, {}, QPoint(x, diagram.height() / 2));
                Settle();
                return true;
            }
        }
        return false;
    }
    void Step(int nCount)
    {
        for (int i = 0; i < nCount; ++i) {
            Command(CommandId::SIMULATION_STEP)->trigger();
            Settle();
        }
    }
    void Settle()
    {
        while (m_pView->IsStepRunning() || m_pView->IsWaitingForStep())
            m_pView->FinishStep();
    }
    // The file dialog of a command, answered with the path.
    bool ThroughMenu(const char* pszId, const QString& strPath)
    {
        const bool bAnswered = TriggerWithFileAnswer(Command(pszId), strPath);
        Settle();
        return bAnswered;
    }

private:
    std::unique_ptr<CMainFrame> m_pFrame;
    CvivarixView* m_pView;
    QStringList m_astrWarnings;
    QStringList m_astrShown;
};

int ReplayStatus(const QString& strJournal, QByteArray* pLastLine)
{
    QProcess process;
    process.start(QStringLiteral(ZOLVANE_SIM_EXECUTABLE), {"--replay", strJournal, "--hash", "--quiet"});
    process.waitForFinished(60000);
    const QList<QByteArray> aLines = process.readAllStandardOutput().trimmed().split('\n');
    *pLastLine = aLines.last();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

class RunStateTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_pDir;
    QString Path(const QString& strName) const { return m_pDir->filePath(strName); }

private slots:
    void init() { m_pDir = std::make_unique<QTemporaryDir>(); }

    // Saved at step 6 of a run with a second Start and a slider change on
    // the way, opened in another window: held at step 6 with the counts of
    // every step, and 5 more steps there give what 5 more steps gave here.
    void aSavedRunGoesOnInAnotherWindowAsItWouldHave()
    {
        Window original;
        original.Start(QStringLiteral("15"), QStringLiteral("60"));
        original.Step(3);
        original.Start(QStringLiteral("4"), QStringLiteral("10"));
        auto* pSlider = original.View().findChild<QSlider*>(QStringLiteral("IDC_FOOD_RAISE_SPEED"));
        QVERIFY(pSlider != nullptr);
        pSlider->setValue(70);
        emit pSlider->sliderReleased();
        original.Step(3);
        QVERIFY(original.Command(CommandId::FILE_SAVE_STATE)->isEnabled());
        QVERIFY(original.ThroughMenu(CommandId::FILE_SAVE_STATE, Path("run.state")));
        const QString strSaved = original.Fingerprint();
        original.Step(5);

        Window opened;
        QVERIFY2(!opened.Command(CommandId::FILE_SAVE_STATE)->isEnabled(), "no run to save yet");
        QVERIFY(opened.ThroughMenu(CommandId::FILE_OPEN_STATE, Path("run.state")));
        QCOMPARE(opened.Warnings(), QStringList());
        QCOMPARE(opened.Steps(), 6);
        QCOMPARE(opened.Fingerprint(), strSaved);
        QVERIFY(opened.View().IsPaused());
        QCOMPARE(opened.View().GetRunRecorder().History().Size(), std::size_t{7});
        QCOMPARE(opened.View().GetDiagram().GetAnimalCounts().size(), std::size_t{7});
        QCOMPARE(opened.View().findChild<QSlider*>(QStringLiteral("IDC_FOOD_RAISE_SPEED"))->value(), 70);

        opened.Step(5);
        QCOMPARE(opened.Fingerprint(), original.Fingerprint());
        QCOMPARE(opened.View().GetRunRecorder().Counts(), original.View().GetRunRecorder().Counts());

        // The journal exported after the state still starts at step 0.
        QVERIFY(opened.ThroughMenu(CommandId::FILE_EXPORT_RUN, Path("run.txt")));
        QByteArray lastLine;
        QCOMPARE(ReplayStatus(Path("run.txt"), &lastLine), 0);
        QCOMPARE(QString::fromLatin1(lastLine.split(',').last()), original.Fingerprint());
    }

    // A run of 40 single steps with a second Start after step 10, slider
    // changes after steps 10 and 16 (16 is the first step a state is kept
    // at), gone back to a table of steps through the menu or the diagram:
    // the fingerprint, counts and record are those the window had right
    // after that step, the run is held there, and the journal ends there.
    void goingBackShowsTheStateAfterThatStep_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("throughDiagram");
        QTest::addColumn<int>("slider"); // the food raise speed then
        QTest::newRow("step 0") << 0 << false << 0;
        QTest::newRow("a Start and a slider after it") << 10 << false << 0;
        QTest::newRow("a kept state, a slider after it") << 16 << false << 40;
        QTest::newRow("between kept states") << 21 << false << 70;
        QTest::newRow("the current step") << 40 << false << 70;
        QTest::newRow("clicked on the diagram") << 13 << true << 40;
    }
    void goingBackShowsTheStateAfterThatStep()
    {
        QFETCH(int, step);
        QFETCH(bool, throughDiagram);
        QFETCH(int, slider);
        Window window;
        QVERIFY(QTest::qWaitForWindowExposed(&window.Frame())); // the diagram samples as it paints
        QVERIFY(!window.Command(CommandId::SIMULATION_GO_TO_STEP)->isEnabled());
        window.Start(QStringLiteral("15"), QStringLiteral("60"));
        window.Step(10);
        window.Start(QStringLiteral("4"), QStringLiteral("10"));
        window.MoveSlider("IDC_FOOD_RAISE_SPEED", 40);
        window.Step(6);
        window.MoveSlider("IDC_FOOD_RAISE_SPEED", 70);
        window.Step(24);
        QCOMPARE(window.FingerprintsShown().size(), 41);
        QVERIFY2(!window.View().GetKeyframes().Keyframes().empty(), "the step thread keeps states");
        const std::vector<PopulationCount> counts = window.View().GetRunRecorder().Counts();

        QVERIFY(window.Command(CommandId::SIMULATION_GO_TO_STEP)->isEnabled());
        QVERIFY(throughDiagram ? window.GoToStepThroughDiagram(step) : window.GoToStepThroughMenu(step));
        QCOMPARE(window.Warnings(), QStringList());
        QCOMPARE(window.Steps(), step);
        QCOMPARE(window.Fingerprint(), window.FingerprintsShown()[step]);
        QCOMPARE(window.Run().Steps(), step);
        QCOMPARE(window.View().GetRunRecorder().Counts(),
                 std::vector<PopulationCount>(counts.begin(), counts.begin() + step + 1));
        QCOMPARE(window.View().findChild<QSlider*>(QStringLiteral("IDC_FOOD_RAISE_SPEED"))->value(), slider);
        QCOMPARE(window.Run().Record().nFoodRaiseSpeed, slider);
        QVERIFY(!window.View().IsStepTimerActive());
        for (const RunKeyframes::Keyframe& keyframe : window.View().GetKeyframes().Keyframes())
            QVERIFY2(keyframe.nStep <= step, "the states of the branch left behind go");
        const RunJournal& journal = window.View().GetRunRecorder().Journal();
        QCOMPARE(journal.events.back().kind, JournalEvent::Kind::Back);
        QCOMPARE(journal.events.back().nStep, step);
        QCOMPARE(journal.events.back().nFromStep, 40);
    }

    // Gone back to step 30 (nothing happened after it) the run steps on as
    // it did; gone back to 21 it branches: a slider on the way, exported,
    // the journal says where the branch began and replays to the bit.
    void aBranchGoesOnAndReplays()
    {
        Window window;
        window.Start(QStringLiteral("20"), QStringLiteral("50"));
        window.Step(12);
        window.MoveSlider("IDC_HUNGRY_LEVEL", 35);
        window.Step(28);
        const QStringList astrFirst = window.FingerprintsShown();

        QVERIFY(window.GoToStepThroughMenu(30));
        window.Step(5);
        QCOMPARE(window.Fingerprint(), astrFirst[35]);

        QVERIFY(window.GoToStepThroughMenu(21));
        window.Step(4);
        window.MoveSlider("IDC_FOOD_RAISE_SPEED", 90);
        window.Step(9);
        QCOMPARE(window.Steps(), 34);
        QVERIFY(window.ThroughMenu(CommandId::FILE_EXPORT_RUN, Path("branch.txt")));
        QFile file(Path("branch.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray journal = file.readAll();
        QVERIFY2(journal.contains("\nrecord 12 slider 0 350 ") &&
                     journal.contains("\nback 21 35\nrecord 25 slider 90 ") && !journal.contains("back 30"),
                 journal.constData()); // the branch at 30 was left behind
        QByteArray lastLine;
        QCOMPARE(ReplayStatus(Path("branch.txt"), &lastLine), 0);
        QCOMPARE(QString::fromLatin1(lastLine.split(',').last()), window.Fingerprint());
    }

    // A run opened from a state file at step 20 goes back before that step
    // (made again from step 0) and after it, to the states the run that
    // saved it showed.
    void aRunOpenedFromAFileGoesBackBeforeAndAfterItsStep()
    {
        Window original;
        original.Start(QStringLiteral("12"), QStringLiteral("40"));
        original.Step(8);
        original.MoveSlider("IDC_FOOD_RAISE_SPEED", 55);
        original.Step(12);
        QVERIFY(original.ThroughMenu(CommandId::FILE_SAVE_STATE, Path("run.state")));
        original.Step(10);

        Window opened;
        QVERIFY(opened.ThroughMenu(CommandId::FILE_OPEN_STATE, Path("run.state")));
        opened.Step(10);
        for (const int nStep : {25, 20, 5}) {
            QVERIFY(opened.GoToStepThroughMenu(nStep));
            QCOMPARE(opened.Steps(), nStep);
            QCOMPARE(opened.Fingerprint(), original.FingerprintsShown()[nStep]);
        }
        QCOMPARE(opened.Warnings(), QStringList());
    }

    // Going back while the timer steps holds the run at that step; the
    // step in progress, if any, is taken first and then undone.
    void goingBackWhileSteppingHoldsTheRun()
    {
        Window window;
        window.Start(QStringLiteral("10"), QStringLiteral("40"), QStringLiteral("1000"));
        QTRY_VERIFY(window.Steps() >= 20);
        QVERIFY(window.View().IsStepTimerActive());
        QVERIFY(window.GoToStepThroughMenu(5));
        QCOMPARE(window.Steps(), 5);
        QCOMPARE(window.Fingerprint(), window.FingerprintsShown()[5]);
        QVERIFY(window.View().IsPaused());
        QVERIFY(!window.View().IsStepTimerActive());
        QCOMPARE(window.Frame().GetCommand(QString::fromLatin1(CommandId::SIMULATION_PAUSE))->isChecked(), true);
        window.View().OnReset();
        window.Settle();
        QVERIFY2(!window.Command(CommandId::SIMULATION_GO_TO_STEP)->isEnabled(), "nothing to go back in after Reset");
    }

    // A damaged file, a journal's text and a state with no journal are
    // refused with a sentence, and the run on screen goes on unchanged.
    void aRefusedFileLeavesTheRunAsItWas_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("damaged") << QByteArray("ZOLVSTAT\x01\0\0\0garbage", 19) << QStringLiteral("damaged");
        QTest::newRow("a journal") << QByteArray("zolvane-run 1\nrandom 1\n") << QStringLiteral("not a state");
        Simulation bare;
        bare.Start(2, 3);
        const std::string noJournal = StateFile::Encode(bare, StateExtras{{bare.Count()}, {}});
        QTest::newRow("no journal") << QByteArray::fromStdString(noJournal) << QStringLiteral("no run journal");
    }
    void aRefusedFileLeavesTheRunAsItWas()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QFile file(Path("bad.state"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        Window window;
        window.Start(QStringLiteral("10"), QStringLiteral("30"));
        window.Step(2);
        const QString strBefore = window.Fingerprint();
        QString strError;
        window.View().OpenState(Path("bad.state"), [&strError](const QString& strText) { strError = strText; });
        window.Settle();
        QVERIFY2(strError.contains(reason), qPrintable(strError));
        QCOMPARE(window.Fingerprint(), strBefore);
        QCOMPARE(window.Steps(), 2);
        window.Step(1);
        QCOMPARE(window.Steps(), 3);
    }
};

ZOLVANE_QTEST_MAIN(RunStateTest)
#include "RunStateTest.moc"
