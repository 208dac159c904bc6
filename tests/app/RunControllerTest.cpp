// The window's run without a window: RunController over a Simulation, with
// its steps taken here as the step scheduler takes them (ask, step, tell),
// and every signal it sends written down in order.
#include <QtTest>
#include <vector>

#include "PopulationLimit.h"
#include "LimitTexts.h"
#include "QtTestRegistry.h"
#include "RunController.h"
#include "Simulation.h"

namespace {

constexpr std::int32_t SMALL_LIMIT = 100;

const char* RestartName(RunController::Restart restart)
{
    switch (restart) {
    case RunController::Restart::None:
        return "None";
    case RunController::Restart::Redraw:
        return "Redraw";
    case RunController::Restart::StepAndRedraw:
        return "StepAndRedraw";
    }
    return "?";
}

QString Refusal(std::int64_t nCount, std::int64_t nLimit)
{
    return QStringLiteral("Start would bring the population to %1 lifeforms, above the limit of %2: "
                          "enter smaller counts, or press Reset first.")
        .arg(nCount)
        .arg(nLimit);
}

// A simulation and the run over it, with the signals as they come.
struct RunFixture {
    Simulation simulation;
    RunController run{simulation};
    QStringList signalLog;

    RunFixture()
    {
        QObject::connect(&run, &RunController::PaceChanged, [this](RunController::Restart restart) {
            signalLog << QStringLiteral("pace %1").arg(QString::fromLatin1(RestartName(restart)));
        });
        QObject::connect(&run, &RunController::RunStateChanged, [this] { signalLog << "state"; });
        QObject::connect(&run, &RunController::StepTaken, [this] { signalLog << "step"; });
        QObject::connect(&run, &RunController::StatusMessage,
                         [this](const QString& text) { signalLog << QStringLiteral("status %1").arg(text); });
        QObject::connect(&run, &RunController::Notice,
                         [this](const QString& text) { signalLog << QStringLiteral("notice %1").arg(text); });
    }

    // A step as the step scheduler takes one: none at the limit.
    bool Step()
    {
        if (run.StopIfAtLimit())
            return false;
        run.NoteStep(simulation.Step());
        return true;
    }

    // "start RATE [ANIMALS FOOD]" (2 animals and 3 food plants unless given),
    // "pause" (pause or continue), "reset" or "step".
    void Do(const QString& action)
    {
        const QStringList words = action.split(u' ');
        if (words[0] == "start") {
            const std::uint32_t nAnimals = words.size() > 2 ? words[2].toUInt() : 2;
            const std::uint32_t nFood = words.size() > 3 ? words[3].toUInt() : 3;
            QString refusal;
            QVERIFY2(run.Start(words[1].toUInt(), nAnimals, nFood, &refusal), qPrintable(refusal));
        } else if (words[0] == "pause") {
            run.PauseContinue();
        } else if (words[0] == "reset") {
            run.Reset();
        } else if (words[0] == "step") {
            QVERIFY(Step());
        } else {
            QFAIL(qPrintable(action));
        }
    }

    // Food that gains 5 per step and splits at every step: the population
    // nearly doubles with each step.
    void MakeFoodSplitEveryStep()
    {
        simulation.Record().nFoodRaiseSpeed = 100;
        simulation.Record().nSegmentationLevel = 0;
        simulation.Record().bRandomize = 0;
    }

    std::int32_t Count() const { return simulation.List().m_nCount; }
};

} // namespace

class RunControllerTest : public QObject {
    Q_OBJECT

private slots:
    void paceFollowsTheRun_data();
    void paceFollowsTheRun();
    void startRefusesPastTheLimit_data();
    void startRefusesPastTheLimit();
    void limitStopsTheRunAndTellsOnce_data();
    void limitStopsTheRunAndTellsOnce();
    void journalKeepsWhatDeterminesTheRun();
    void goingBackHoldsTheRunAndRefusesStepsOutsideIt();
};

void RunControllerTest::paceFollowsTheRun_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<bool>("stepping");
    QTest::addColumn<bool>("paused");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<quint32>("rate");
    QTest::addColumn<QStringList>("lastSignals"); // sent by the last action

    const QStringList started{"pace StepAndRedraw", "state"};
    const QStringList startedWithoutRate{"pace Redraw", "state"};
    const QStringList changed{"pace None", "state"};
    QTest::newRow("start with a rate") << QStringList{"start 25"} << true << false << true << 25u << started;
    QTest::newRow("start without a rate")
        << QStringList{"start 0"} << false << false << true << 0u << startedWithoutRate;
    QTest::newRow("a rate of 0 keeps the rate that steps run at")
        << QStringList{"start 25", "start 0"} << true << false << true << 25u << startedWithoutRate;
    QTest::newRow("a new rate replaces it")
        << QStringList{"start 25", "start 2000"} << true << false << true << 2000u << started;
    QTest::newRow("pause holds the rate")
        << QStringList{"start 25", "pause"} << false << true << true << 25u << changed;
    QTest::newRow("continue") << QStringList{"start 25", "pause", "pause"} << true << false << true << 25u << changed;
    QTest::newRow("a Start without a rate continues at the held one")
        << QStringList{"start 25", "pause", "start 0"} << true << false << true << 25u << startedWithoutRate;
    QTest::newRow("a Start with a rate continues at it")
        << QStringList{"start 25", "pause", "start 10"} << true << false << true << 10u << started;
    QTest::newRow("nothing to pause without a rate")
        << QStringList{"start 0", "pause"} << false << false << true << 0u << QStringList();
    QTest::newRow("nothing to pause before a Start")
        << QStringList{"pause"} << false << false << false << 0u << QStringList();
    QTest::newRow("single steps while paused")
        << QStringList{"start 25", "pause", "step", "step"} << false << true << true << 25u << QStringList{"step"};
    QTest::newRow("reset ends a paused run")
        << QStringList{"start 25", "pause", "reset"} << false << false << false << 25u << changed;
    QTest::newRow("reset when nothing runs")
        << QStringList{"reset"} << false << false << false << 0u << QStringList{"state"};
    QTest::newRow("a Start without a rate after Reset does not step")
        << QStringList{"start 25", "reset", "start 0"} << false << false << true << 25u << startedWithoutRate;
}

// The timers follow PaceChanged and the commands RunStateChanged, in that
// order; a Start begins the pace afresh, other changes only start or stop it.
void RunControllerTest::paceFollowsTheRun()
{
    QFETCH(QStringList, actions);
    QFETCH(bool, stepping);
    QFETCH(bool, paused);
    QFETCH(bool, shown);
    QFETCH(quint32, rate);
    QFETCH(QStringList, lastSignals);

    RunFixture fixture;
    for (const QString& action : actions) {
        fixture.signalLog.clear();
        fixture.Do(action);
    }
    const RunController& run = fixture.run;
    QCOMPARE(run.IsStepping(), stepping);
    QCOMPARE(run.IsPaused(), paused);
    QCOMPARE(run.IsShown(), shown);
    QCOMPARE(run.StepsPerSecond(), rate);
    QCOMPARE(run.CanPause(), stepping || paused);
    QCOMPARE(run.CanSingleStep(), !stepping);
    QCOMPARE(fixture.signalLog, lastSignals);
}

void RunControllerTest::startRefusesPastTheLimit_data()
{
    QTest::addColumn<std::int32_t>("limit");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<quint32>("animals");
    QTest::addColumn<quint32>("food");
    QTest::addColumn<QString>("refusal"); // empty: seeded

    QTest::newRow("exactly to the limit") << SMALL_LIMIT << QStringList() << 40u << 60u << QString();
    QTest::newRow("one past the limit") << SMALL_LIMIT << QStringList() << 40u << 61u << Refusal(101, SMALL_LIMIT);
    QTest::newRow("the living count too")
        << SMALL_LIMIT << QStringList{"start 25 30 30"} << 20u << 21u << Refusal(101, SMALL_LIMIT);
    QTest::newRow("the living count, up to the limit")
        << SMALL_LIMIT << QStringList{"start 25 30 30"} << 20u << 20u << QString();
    QTest::newRow("a paused run stays paused")
        << SMALL_LIMIT << QStringList{"start 25 30 30", "pause"} << 50u << 50u << Refusal(160, SMALL_LIMIT);
    QTest::newRow("after Reset, only the new counts")
        << SMALL_LIMIT << QStringList{"start 25 30 30", "reset"} << 50u << 50u << QString();
    QTest::newRow("two full counts past the default limit") << DEFAULT_POPULATION_LIMIT << QStringList() << 1000000u
                                                            << 1000000u << Refusal(2000000, DEFAULT_POPULATION_LIMIT);
}

// A refused Start changes nothing at all: no lifeform, no draw from the
// random source, no journal line, no state, no signal.
void RunControllerTest::startRefusesPastTheLimit()
{
    QFETCH(std::int32_t, limit);
    QFETCH(QStringList, before);
    QFETCH(quint32, animals);
    QFETCH(quint32, food);
    QFETCH(QString, refusal);

    RunFixture fixture;
    fixture.simulation.SetPopulationLimit(limit);
    for (const QString& action : before)
        fixture.Do(action);
    const std::int32_t nBefore = fixture.Count();
    const std::uint64_t nFingerprint = fixture.simulation.Fingerprint();
    const RunJournal journal = fixture.run.GetRunRecorder().Journal();
    const bool bStepping = fixture.run.IsStepping();
    const bool bPaused = fixture.run.IsPaused();
    fixture.signalLog.clear();

    QString given;
    const bool bStarted = fixture.run.Start(25, animals, food, &given);

    QCOMPARE(given, refusal);
    if (refusal.isEmpty()) {
        QVERIFY(bStarted);
        QCOMPARE(fixture.Count(), nBefore + static_cast<std::int32_t>(animals + food));
        QVERIFY(fixture.run.IsStepping());
        return;
    }
    QVERIFY(!bStarted);
    QCOMPARE(fixture.Count(), nBefore);
    QCOMPARE(fixture.simulation.Fingerprint(), nFingerprint);
    QCOMPARE(fixture.run.GetRunRecorder().Journal(), journal);
    QCOMPARE(fixture.run.IsStepping(), bStepping);
    QCOMPARE(fixture.run.IsPaused(), bPaused);
    QCOMPARE(fixture.signalLog, QStringList());
}

void RunControllerTest::limitStopsTheRunAndTellsOnce_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<bool>("stateChanges"); // the limit ends stepping or a pause

    QTest::newRow("stepping") << QStringList{"start 25 0 10"} << true;
    QTest::newRow("paused") << QStringList{"start 25 0 10", "pause"} << true;
    QTest::newRow("without a rate") << QStringList{"start 0 0 10"} << false;
}

// Food that doubles at each step reaches the small limit within a few
// steps; the step that reaches it stops the run and tells so, once, and the
// population stays shown until Reset, which re-arms the notice.
void RunControllerTest::limitStopsTheRunAndTellsOnce()
{
    QFETCH(QStringList, before);
    QFETCH(bool, stateChanges);

    RunFixture fixture;
    fixture.simulation.SetPopulationLimit(SMALL_LIMIT);
    fixture.MakeFoodSplitEveryStep();
    for (const QString& action : before)
        fixture.Do(action);

    int nSteps = 0;
    while (nSteps < 40) {
        fixture.signalLog.clear();
        if (!fixture.Step())
            break;
        ++nSteps;
        if (fixture.Count() >= SMALL_LIMIT)
            break;
    }
    const std::int32_t nCount = fixture.Count();
    QVERIFY2(nCount >= SMALL_LIMIT && nSteps < 40, qPrintable(QString::number(nCount)));
    QStringList told{"step"};
    if (stateChanges)
        told << "pace None"
             << "state";
    told << "status " + LimitStatus(nCount) << "notice " + LimitNotice(nCount, SMALL_LIMIT);
    QCOMPARE(fixture.signalLog, told);
    QVERIFY(!fixture.run.IsStepping());
    QVERIFY(!fixture.run.IsPaused());
    QVERIFY(fixture.run.IsShown());
    QVERIFY(!fixture.run.CanPause());
    QCOMPARE(fixture.run.GetRunRecorder().Steps(), nSteps);
    QCOMPARE(fixture.run.GetRunRecorder().History().Size(), static_cast<std::size_t>(nSteps + 1));

    // No step past the limit, and nothing more to tell.
    fixture.signalLog.clear();
    const std::uint64_t nFingerprint = fixture.simulation.Fingerprint();
    QVERIFY(!fixture.Step());
    QVERIFY(!fixture.Step());
    QCOMPARE(fixture.simulation.Fingerprint(), nFingerprint);
    QCOMPARE(fixture.signalLog, QStringList());

    // Reset takes the notice off the status bar, once.
    fixture.run.Reset();
    QCOMPARE(fixture.signalLog, QStringList({"pace None", "status ", "state"}));
    fixture.signalLog.clear();
    fixture.run.Reset();
    QCOMPARE(fixture.signalLog, QStringList{"state"});

    // A new run is told again.
    fixture.Do("start 25 0 10");
    while (fixture.Step()) {
    }
    QCOMPARE(fixture.signalLog.filter(QStringLiteral("notice ")),
             QStringList{"notice " + LimitNotice(fixture.Count(), SMALL_LIMIT)});
}

// The journal holds the record as each run begins, every Start, every change
// of the record that changed it, and the Reset that ends the run, each after
// the steps taken by then; outside a run nothing is noted.
void RunControllerTest::journalKeepsWhatDeterminesTheRun()
{
    using Kind = JournalEvent::Kind;
    RunFixture fixture;
    SimParameters& record = fixture.simulation.Record();
    fixture.run.NoteRecordChange(RecordChange::Slider);
    QVERIFY(!fixture.run.GetRunRecorder().HasRun());

    const std::uint32_t nRandomStateBefore = fixture.simulation.Random().State();
    const SimParameters recordAtStart = record;
    fixture.Do("start 25 2 3");
    for (int i = 0; i < 3; ++i)
        fixture.Do("step");
    record.nHungryLevel = 300;
    fixture.run.NoteRecordChange(RecordChange::Slider);
    const SimParameters recordAfterSlider = record;
    fixture.run.NoteRecordChange(RecordChange::File); // unchanged: nothing to note
    fixture.Do("start 0 1 1");
    fixture.Do("step");
    fixture.Do("step");
    fixture.Do("reset");
    record.nHungryLevel = 400;
    fixture.run.NoteRecordChange(RecordChange::File); // the run has ended

    const RunRecorder& recorder = fixture.run.GetRunRecorder();
    QVERIFY(recorder.HasRun());
    QVERIFY(!recorder.IsRunning());
    QCOMPARE(recorder.Steps(), 5);
    QCOMPARE(recorder.Journal().nRandomState, nRandomStateBefore);
    const std::vector<JournalEvent> expected{
        {Kind::Record, 0, RecordChange::Start, recordAtStart, 0, 0},
        {Kind::Start, 0, RecordChange::Start, {}, 2, 3},
        {Kind::Record, 3, RecordChange::Slider, recordAfterSlider, 0, 0},
        {Kind::Start, 3, RecordChange::Start, {}, 1, 1},
        {Kind::Reset, 5, RecordChange::Start, {}, 0, 0},
    };
    QVERIFY(recorder.Journal().events == expected);

    // The next Start begins a new journal from the random state it finds.
    const std::uint32_t nRandomStateAfterReset = fixture.simulation.Random().State();
    fixture.Do("start 25 1 0");
    QCOMPARE(recorder.Steps(), 0);
    QCOMPARE(recorder.Journal().nRandomState, nRandomStateAfterReset);
    QCOMPARE(recorder.Journal().events.size(), std::size_t{2});
    QCOMPARE(recorder.Journal().events.front().record.nHungryLevel, 400);
}

// No state was kept here (the step scheduler keeps them): the run is made
// again from its Start. A step outside the run changes nothing.
void RunControllerTest::goingBackHoldsTheRunAndRefusesStepsOutsideIt()
{
    RunFixture fixture;
    fixture.Do("start 25 4 6");
    for (int i = 0; i < 5; ++i)
        fixture.Do("step");
    const std::uint64_t nAfterFive = fixture.simulation.Fingerprint();
    fixture.Do("step");
    fixture.Do("step");
    const std::uint64_t nAfterSeven = fixture.simulation.Fingerprint();
    QString refusal;
    for (const std::int64_t nStep : {std::int64_t{-1}, std::int64_t{8}}) {
        QVERIFY(!fixture.run.GoBack(nStep, &refusal));
        QCOMPARE(refusal, QStringLiteral("Only steps 0 to 7 of the run can be gone back to."));
        QCOMPARE(fixture.run.GetRunRecorder().Steps(), 7);
        QCOMPARE(fixture.simulation.Fingerprint(), nAfterSeven);
        QVERIFY(fixture.run.IsStepping());
    }

    fixture.signalLog.clear();
    QVERIFY(fixture.run.GoBack(5, &refusal));
    QCOMPARE(fixture.simulation.Fingerprint(), nAfterFive);
    QCOMPARE(fixture.run.GetRunRecorder().Steps(), 5);
    QCOMPARE(fixture.run.GetRunRecorder().History().Size(), std::size_t{6});
    QVERIFY(fixture.run.IsPaused());
    QCOMPARE(fixture.signalLog, QStringList({"pace Redraw", "state"}));

    fixture.Do("reset");
    QVERIFY(!fixture.run.CanGoBack());
    QVERIFY(!fixture.run.GoBack(0, &refusal));
    QCOMPARE(fixture.Count(), 0);
}

ZOLVANE_QTEST_GUILESS_MAIN(RunControllerTest)
#include "RunControllerTest.moc"
