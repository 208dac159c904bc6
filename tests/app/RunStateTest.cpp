// "Zustand speichern..." and "Zustand öffnen..." on the real main window: a
// run saved, opened in a new window and stepped on is the run that was
// never interrupted, fingerprint for fingerprint, and its journal exported
// afterwards still replays from step 0; a file refused changes nothing.
#include <QAction>
#include <QFile>
#include <QFileDialog>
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

    CMainFrame& Frame() { return *m_pFrame; }
    CvivarixView& View() { return *m_pView; }
    Simulation& Run() { return m_pFrame->GetDocument()->GetSimulation(); }
    QString Fingerprint() { return FingerprintText(Run().Fingerprint()); }
    std::int64_t Steps() const { return m_pView->GetRunRecorder().Steps(); }
    QAction* Command(const char* pszId) const { return m_pFrame->GetCommand(QString::fromLatin1(pszId)); }
    const QStringList& Warnings() const { return m_astrWarnings; }

    // A run started with a rate of 0, so that only single steps (F10) step it.
    void Start(const QString& strAnimals, const QString& strFood)
    {
        m_pView->findChild<QLineEdit*>(QStringLiteral("IDC_STEPS_PER_SECOND"))->setText(QStringLiteral("0"));
        m_pView->findChild<QLineEdit*>(QStringLiteral("IDC_ANIMAL_POPULATION"))->setText(strAnimals);
        m_pView->findChild<QLineEdit*>(QStringLiteral("IDC_FOOD_POPULATION"))->setText(strFood);
        m_pView->findChild<QPushButton*>(QStringLiteral("IDC_START"))->click();
        Settle();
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
