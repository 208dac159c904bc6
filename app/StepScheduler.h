#pragma once
#include <QImage>
#include <QObject>
#include <QSize>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "PopulationCount.h"
#include "RunController.h"

class CDiagram;
class CWorld;
class RunKeeper;
class StepThread;

// When the window steps its run and repaints it: the two timers, the ticks
// they make due, the step thread the steps run on, and the pictures of the
// world display drawn there ahead of a repaint. The run decides whether
// steps are due (RunController); this class decides when each is taken.
//
// Its ordering rules, which stand in for the message queue the two timers
// would otherwise share:
// - work posted before a tick runs before it, as posted messages come before
//   timer ticks;
// - each timer has at most one tick pending, and a timer stopped meanwhile
//   loses it;
// - when both are due, step and repaint take turns;
// - ticks wait until the step in progress has been taken, so that a step
//   never overlaps the step after it;
// - the window's thread never waits for a step: what reads or changes the
//   run while a step runs is done between two steps (BetweenSteps), right
//   after the step has been taken, or at once when none runs; Reset and the
//   end abandon the step instead (AbandonStep), which then stops within a
//   turn; the displays show the last whole step meanwhile.
class StepScheduler : public QObject {
    Q_OBJECT

public:
    static constexpr int TIMER_REDRAW = 1;
    static constexpr int TIMER_STEP = 2;
    static constexpr int REDRAW_PERIOD_MS = 50;
    // From this population on, a repaint of the world display that finds
    // its picture out of date has the step thread draw it: a paint takes
    // tens of milliseconds there.
    static constexpr std::int32_t DRAW_ON_STEP_THREAD_FROM = 100000;

    // Follows the run's pace from now on, and waits for the step thread
    // whenever either display is about to paint.
    StepScheduler(RunController& run, CWorld& world, CDiagram& diagram, QObject* pParent = nullptr);
    // Ends the step thread first: its step and its drawing use the
    // population, the world display and the pictures kept here.
    ~StepScheduler() override;

    bool IsStepTimerActive() const { return m_stepTimer.isActive(); }
    int GetStepInterval() const { return m_stepTimer.interval(); }
    bool IsRedrawTimerActive() const { return m_redrawTimer.isActive(); }
    int GetRedrawInterval() const { return m_redrawTimer.interval(); }

    // "Disable view": the timer's repaints leave the world display alone.
    void SetViewDisabled(bool bDisabled) { m_bViewDisabled = bDisabled; }
    // The world display's picture no longer shows the population (a new
    // list, a new document, a Reset).
    void ForgetWorldPicture() { m_bWorldPictureCurrent = false; }

    // Runs work after what is being handled now, and before any tick
    // handled after this call.
    void Post(std::function<void()> work);
    // A tick handled at once, as the timer with that id would have it
    // handled; ids of no timer here do nothing. A step tick waits for its step.
    void HandleTick(int nIDEvent);
    // One step now, waited for, whatever the pace (but not past the limit).
    // For a driver that must see each step done (tests); the window itself
    // takes a single step with SingleStep.
    void StepNow();
    // One step whatever the pace (but not past the limit), begun now or
    // after the step in progress, and both displays repainted once it has
    // been taken.
    void SingleStep();

    // Runs work at once when no step runs; otherwise right after the step
    // in progress has been taken, in the order given, before anything else
    // of the run.
    void BetweenSteps(std::function<void()> work);
    // The step in progress (if any) stops between two turns; it is not
    // taken: the run is then half stepped, and the work after it must
    // Reset it. A drawing or a step already done is let finish.
    void AbandonStep();
    // Work waits for the step in progress (BetweenSteps).
    bool IsWaitingForStep() const { return !m_betweenSteps.empty(); }
    // The counts the displays show: those of the last whole step, or of the
    // population as it stands when no step runs; none after Reset.
    PopulationCount ShownCount() const;
    // Reset: the counts shown are none until the next Start.
    void ShowNoCount() { m_shownCount = PopulationCount{}; }

    // Waits for the step the step timer began, and takes note of it, or for
    // a drawing of the population on the step thread, then does the work
    // that waited for it. The window's own handlers never call this (it
    // would hold the window as long as the step takes); drivers that must
    // see a step done do.
    void FinishStep();
    // A step, or a drawing of the population, runs on the step thread.
    bool IsStepRunning() const { return m_stepThreadWork != StepThreadWork::None; }
    // Runs on the step thread before each step: tests hold a step there.
    void SetBeforeStep(std::function<void()> beforeStep);
    // Where the run is kept while it goes on: when a state is due, the step
    // thread takes it after a step, and it is written once the step is noted.
    void SetRunKeeper(RunKeeper* pKeeper) { m_pKeeper = pKeeper; }

signals:
    // Work began or ceased to wait for the step in progress.
    void WaitingForStepChanged(bool bWaiting);

private:
    enum class StepThreadWork { None, Step, Drawing };
    // The run as a step left it, taken on the step thread for the keeper.
    struct TakenRun {
        std::string run;
        std::uint64_t nFingerprint = 0;
        std::chrono::steady_clock::duration cost{};
    };

    void FollowPace(RunController::Restart restart);
    void RunPosted();
    void RunFirstPosted();
    void NoteTickDue(int nIDEvent);
    void PostDueTick();
    void RunDueTick();
    void Redraw();
    void BeginStep();
    bool IsRepaintDueAfterStep() const;
    bool IsWorldDrawnOnStepThread() const;
    void BeginDrawingWorld();
    void NoteStepTaken();
    std::function<void()> AfterStep(bool bKeyframeDue, bool bDrawAhead, bool bKeep);
    void TakeKeyframe();
    void KeepKeyframe(bool bStepTaken);
    void KeepTakenRun();
    void ShowDrawnAhead();
    void OnStepThreadFinished();
    void RunBetweenSteps();
    void SetStepThreadWork(StepThreadWork work);

    RunController& m_run;
    CWorld& m_world;
    CDiagram& m_diagram;
    QTimer m_redrawTimer;
    QTimer m_stepTimer;
    bool m_bViewDisabled = false;
    // Work posted and not yet run.
    std::deque<std::function<void()>> m_posted;
    // Timer ticks due and not yet handled, and the one handled last.
    bool m_bStepTickDue = false;
    bool m_bRedrawTickDue = false;
    bool m_bDueTickPosted = false;
    int m_nLastTick = TIMER_REDRAW;
    // What runs on the step thread and is not yet noted.
    StepThreadWork m_stepThreadWork = StepThreadWork::None;
    // The world display's picture shows the population as it stands, as
    // far as the scheduler knows.
    bool m_bWorldPictureCurrent = false;
    // The world display's picture of the population after the step, drawn
    // on the step thread, and the size it was drawn at.
    QImage m_drawnAhead;
    QSize m_drawnAheadSize;
    qreal m_drawnAheadRatio = 1.0;
    // Work that waits for the step in progress, and whether both displays
    // are repainted once it has been taken (a single step).
    std::deque<std::function<void()>> m_betweenSteps;
    bool m_bWaitingForStep = false; // as last told by WaitingForStepChanged
    bool m_bShowAfterStep = false;
    // Set to abandon the step in progress; read by the step thread.
    std::atomic<bool> m_abandon = false;
    // The state after the step, encoded on the step thread when the run
    // keeps a keyframe there, and what encoding it took.
    std::string m_keyframeState;
    std::chrono::steady_clock::duration m_keyframeEncodeTime{};
    // The counts of the last whole step, shown while a step runs.
    PopulationCount m_shownCount;
    RunKeeper* m_pKeeper = nullptr;
    // Written on the step thread, read once it has been waited for.
    std::optional<TakenRun> m_taken;
    // Made once everything its work uses exists, and ended explicitly
    // before any of it goes (see the destructor).
    std::unique_ptr<StepThread> m_pStepThread;
};
