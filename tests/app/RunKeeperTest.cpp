// The run kept on disk while it goes on: the state kept is the window's run
// at its last step; a session killed with SIGKILL leaves it behind, and the
// next start offers it and takes it up exactly; declined, or once Reset
// ended the run, nothing is left behind.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QAbstractButton>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <memory>

#include "CMainFrame.h"
#include "CvivarixDoc.h"
#include "CvivarixView.h"
#include "FrameCommands.h"
#include "FrameTestSupport.h"
#include "QtTestRegistry.h"
#include "RunCommands.h"
#include "RunKeeper.h"
#include "Simulation.h"
#include "StateFile.h"

namespace {

// Tells the child session where to keep its run; set only by the test that
// starts it, so that the child program does nothing under ctest alone.
constexpr char CHILD_FOLDER_VARIABLE[] = "ZOLVANE_KEEPER_CHILD_FOLDER";
constexpr int CHILD_STEPS = 7;

QString KeptText(std::uint64_t nValue) { return QStringLiteral("%1").arg(nValue, 16, 16, QLatin1Char('0')); }

// A main window whose run is stepped one step at a time, each step kept.
class KeptWindow {
public:
    KeptWindow() : m_pFrame(std::make_unique<CMainFrame>()), m_pView(m_pFrame->GetView())
    {
        m_pFrame->OnFileNew();
        m_pView->GetRunKeeper().SetMinInterval(std::chrono::milliseconds(0));
        QObject::connect(m_pView, &CvivarixView::StepTaken, [this] { m_astrFingerprints << Fingerprint(); });
    }

    CMainFrame& Frame() { return *m_pFrame; }
    CvivarixView& View() { return *m_pView; }
    RunKeeper& Keeper() { return m_pView->GetRunKeeper(); }
    QString Fingerprint() { return KeptText(m_pFrame->GetDocument()->GetSimulation().Fingerprint()); }
    std::int64_t Steps() const { return m_pView->GetRunRecorder().Steps(); }
    // The window's fingerprint after each step of its run, from step 0.
    const QStringList& Fingerprints() const { return m_astrFingerprints; }

    void Start()
    {
        m_pView->findChild<QLineEdit*>(QStringLiteral("IDC_STEPS_PER_SECOND"))->setText(QStringLiteral("0"));
        m_pView->findChild<QLineEdit*>(QStringLiteral("IDC_ANIMAL_POPULATION"))->setText(QStringLiteral("12"));
        m_pView->findChild<QLineEdit*>(QStringLiteral("IDC_FOOD_POPULATION"))->setText(QStringLiteral("50"));
        m_pView->findChild<QPushButton*>(QStringLiteral("IDC_START"))->click();
        m_astrFingerprints = {Fingerprint()};
    }
    void Step(int nCount)
    {
        for (int i = 0; i < nCount; ++i) {
            m_pFrame->GetCommand(QString::fromLatin1(CommandId::SIMULATION_STEP))->trigger();
            while (m_pView->IsStepRunning() || m_pView->IsWaitingForStep())
                m_pView->FinishStep();
            Keeper().WaitForWrite(); // a state is not due while one is written
        }
    }
    // Ends the window as a quit does.
    void Close() { m_pFrame.reset(); }

private:
    std::unique_ptr<CMainFrame> m_pFrame;
    CvivarixView* m_pView;
    QStringList m_astrFingerprints;
};

// The fingerprint and step of the state in a file, or empty when refused.
QString KeptFingerprint(const QString& strPath, std::int64_t* pSteps)
{
    Simulation simulation;
    StateExtras extras;
    if (!StateFile::ReadFile(QFile::encodeName(strPath).toStdString(), simulation, extras).Ok())
        return {};
    *pSteps = simulation.Steps();
    return KeptText(simulation.Fingerprint());
}

QStringList StatesIn(const QString& strFolder)
{
    return QDir(strFolder).entryList({QStringLiteral("*.state")}, QDir::Files);
}

} // namespace

class RunKeeperTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_pHome;
    QString Folder() const { return RunKeeper::DefaultFolder(); }

private slots:
    void init()
    {
        m_pHome = std::make_unique<QTemporaryDir>();
        qputenv("XDG_STATE_HOME", m_pHome->path().toLocal8Bit());
    }

    // Kept after a step, as often as its cost allows: the run as that step
    // left it.
    void theStateKeptIsTheRunAtAStepItTook()
    {
        KeptWindow window;
        QCOMPARE(Folder(), m_pHome->filePath(QStringLiteral("zolvane")));
        window.Start();
        window.Step(4);
        std::int64_t nSteps = -1;
        const QString strKept = KeptFingerprint(window.Keeper().OwnPath(), &nSteps);
        QVERIFY2(nSteps >= 1 && nSteps <= 4, qPrintable(QString::number(nSteps)));
        QCOMPARE(strKept, window.Fingerprints().at(nSteps));
        QVERIFY((QFile::permissions(Folder()) & (QFile::ReadGroup | QFile::ReadOther)) == 0);
    }

    // A live session's state is never offered to another, whatever its age.
    void aLiveSessionsRunIsNotOffered()
    {
        KeptWindow running;
        running.Start();
        running.Step(2);
        KeptWindow other;
        QCOMPARE(other.Keeper().FindLeftBehind(), std::nullopt);
    }

    // Quit during a run keeps it; Reset, or quitting without a run, leaves
    // nothing behind.
    void whatAnEndedSessionLeavesBehind_data()
    {
        QTest::addColumn<bool>("bReset");
        QTest::addColumn<bool>("bLeftBehind");
        QTest::newRow("quit during a run") << false << true;
        QTest::newRow("quit after Reset") << true << false;
    }
    void whatAnEndedSessionLeavesBehind()
    {
        QFETCH(bool, bReset);
        QFETCH(bool, bLeftBehind);
        QString strFingerprint;
        {
            KeptWindow window;
            window.Start();
            window.Step(3);
            if (bReset) {
                window.View().OnReset();
                window.View().FinishStep();
            }
            strFingerprint = window.Fingerprint();
            window.Close();
        }
        KeptWindow next;
        const std::optional<QString> strLeft = next.Keeper().FindLeftBehind();
        QCOMPARE(strLeft.has_value(), bLeftBehind);
        if (bLeftBehind) {
            std::int64_t nSteps = -1;
            QCOMPARE(KeptFingerprint(*strLeft, &nSteps), strFingerprint);
            QCOMPARE(nSteps, 3);
        }
    }

    // SIGKILL in the middle of a run: the next start offers it; taken up,
    // it is the run at its last kept step and steps on from there; only
    // the newest of several left behind is offered, and declined it goes.
    void aKilledSessionsRunIsOfferedAndTakenUp_data()
    {
        QTest::addColumn<bool>("bTakeUp");
        QTest::newRow("taken up") << true;
        QTest::newRow("declined") << false;
    }
    void aKilledSessionsRunIsOfferedAndTakenUp()
    {
        QFETCH(bool, bTakeUp);
        QDir().mkpath(Folder());
        QFile older(QDir(Folder()).filePath(QStringLiteral("run-1.state")));
        QVERIFY(older.open(QIODevice::WriteOnly));
        QVERIFY(older.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
        older.close();

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(CHILD_FOLDER_VARIABLE), m_pHome->path());
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("RunKeeperChild")});
        QVERIFY(child.waitForStarted());
        // Qt Test's own lines come first.
        QString strKept;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                while (child.canReadLine() && !strKept.startsWith(QStringLiteral("kept ")))
                    strKept = QString::fromLatin1(child.readLine()).trimmed();
                return strKept.startsWith(QStringLiteral("kept ")) || child.state() == QProcess::NotRunning;
            }(),
            60000);
        QVERIFY2(strKept.startsWith(QStringLiteral("kept ")), qPrintable(strKept + child.readAllStandardError()));
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished());

        KeptWindow next;
        ModalAnswer<QMessageBox> answer(
            [bTakeUp](QMessageBox* pBox) { pBox->button(bTakeUp ? QMessageBox::Yes : QMessageBox::No)->click(); });
        QCOMPARE(next.Frame().GetRunCommands().OfferLeftBehindRun(), bTakeUp);
        QVERIFY(answer.WasAnswered());
        QCOMPARE(StatesIn(Folder()), QStringList()); // offered or older, each is gone
        if (!bTakeUp) {
            QCOMPARE(next.Steps(), 0);
            return;
        }
        // The run at its last kept step (taken as often as its cost allows).
        QCOMPARE(QStringLiteral("kept %1 %2").arg(next.Fingerprint()).arg(next.Steps()), strKept);
        QVERIFY(next.Steps() >= 1 && next.Steps() <= CHILD_STEPS);
        QVERIFY(next.View().IsPaused());
        const std::int64_t nTakenUpAt = next.Steps();
        next.Step(2);
        QCOMPARE(next.Steps(), nTakenUpAt + 2);
    }
};

// The session the test above kills: keeps its run after every step, says
// so on standard output, and waits to be killed.
class RunKeeperChild : public QObject {
    Q_OBJECT

private slots:
    void keepARunAndWait()
    {
        const QByteArray folder = qgetenv(CHILD_FOLDER_VARIABLE);
        if (folder.isEmpty())
            QSKIP("started only by RunKeeperTest");
        qputenv("XDG_STATE_HOME", folder);
        KeptWindow window;
        window.Start();
        window.Step(CHILD_STEPS);
        QFile out;
        QVERIFY(out.open(stdout, QIODevice::WriteOnly));
        std::int64_t nSteps = -1;
        const QString strKept = KeptFingerprint(window.Keeper().OwnPath(), &nSteps);
        out.write(QStringLiteral("kept %1 %2\n").arg(strKept).arg(nSteps).toLatin1());
        out.flush();
        QTest::qWait(120000);
    }
};

ZOLVANE_QTEST_MAIN(RunKeeperTest)
ZOLVANE_QTEST_MAIN(RunKeeperChild)
#include "RunKeeperTest.moc"
