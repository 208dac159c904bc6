#include "StepScheduler.h"

#include <chrono>
#include <utility>

#include "CDiagram.h"
#include "CWorld.h"
#include "RunKeeper.h"
#include "RunRecorder.h"
#include "Simulation.h"
#include "StateFile.h"
#include "StepThread.h"

namespace {

// A rate above 1000 gives 0 ms: the timer then ticks whenever the event loop
// is otherwise idle, and each tick is one step, so repaints and input still
// get their turn.
int StepPeriodMs(std::uint32_t nStepsPerSecond) { return static_cast<int>(1000u / nStepsPerSecond); }

} // namespace

StepScheduler::StepScheduler(RunController& run, CWorld& world, CDiagram& diagram, QObject* pParent)
    : QObject(pParent), m_run(run), m_world(world), m_diagram(diagram)
{
    connect(&m_run, &RunController::PaceChanged, this, &StepScheduler::FollowPace);
    connect(&m_stepTimer, &QTimer::timeout, this, [this] { NoteTickDue(TIMER_STEP); });
    connect(&m_redrawTimer, &QTimer::timeout, this, [this] { NoteTickDue(TIMER_REDRAW); });
    m_pStepThread = std::make_unique<StepThread>(
        [this] { QMetaObject::invokeMethod(this, &StepScheduler::OnStepThreadFinished, Qt::QueuedConnection); });
}

// A step in progress is abandoned, so that closing the window waits a turn
// at most, however long the step would take.
StepScheduler::~StepScheduler()
{
    AbandonStep();
    m_pStepThread.reset();
}

// Setting a timer that runs begins its period anew, so a timer is set again
// only when the run begins its pace afresh; otherwise it is only started or
// stopped, and a paused run continues at the period it had.
void StepScheduler::FollowPace(RunController::Restart restart)
{
    if (!m_run.IsStepping())
        m_stepTimer.stop();
    else if (restart == RunController::Restart::StepAndRedraw || !m_stepTimer.isActive())
        m_stepTimer.start(StepPeriodMs(m_run.StepsPerSecond()));
    if (!m_run.IsShown())
        m_redrawTimer.stop();
    else if (restart != RunController::Restart::None || !m_redrawTimer.isActive())
        m_redrawTimer.start(REDRAW_PERIOD_MS);
}

void StepScheduler::SetBeforeStep(std::function<void()> beforeStep)
{
    m_pStepThread->SetBeforeStep(std::move(beforeStep));
}

void StepScheduler::BetweenSteps(std::function<void()> work)
{
    if (!IsStepRunning()) {
        work();
        return;
    }
    m_betweenSteps.push_back(std::move(work));
    if (!std::exchange(m_bWaitingForStep, true))
        emit WaitingForStepChanged(true);
}

void StepScheduler::AbandonStep()
{
    if (m_stepThreadWork == StepThreadWork::Step)
        m_abandon.store(true, std::memory_order_relaxed);
}

// While a step runs the list changes under the caller; its tally is read
// only between steps.
PopulationCount StepScheduler::ShownCount() const
{
    if (IsStepRunning() || !m_run.IsShown())
        return m_shownCount;
    return PopulationCount::Of(m_run.GetSimulation().List());
}

// Work queued behind a step may begin another (a single step): what is left
// then waits for that one.
void StepScheduler::RunBetweenSteps()
{
    while (!m_betweenSteps.empty() && !IsStepRunning()) {
        const std::function<void()> work = std::move(m_betweenSteps.front());
        m_betweenSteps.pop_front();
        work();
    }
    if (m_betweenSteps.empty() && std::exchange(m_bWaitingForStep, false))
        emit WaitingForStepChanged(false);
}

// The displays read no population that the step thread may be changing.
void StepScheduler::SetStepThreadWork(StepThreadWork work)
{
    m_stepThreadWork = work;
    m_world.SetPopulationBusy(work != StepThreadWork::None);
}

void StepScheduler::Post(std::function<void()> work)
{
    m_posted.push_back(std::move(work));
    QMetaObject::invokeMethod(this, &StepScheduler::RunFirstPosted, Qt::QueuedConnection);
}

void StepScheduler::RunPosted()
{
    while (!m_posted.empty())
        RunFirstPosted();
}

// Work already run ahead of a tick leaves nothing for its own posted call.
void StepScheduler::RunFirstPosted()
{
    if (m_posted.empty())
        return;
    const std::function<void()> work = std::move(m_posted.front());
    m_posted.pop_front();
    work();
}

// Work posted before this tick comes first: otherwise, at a large
// population, a new or opened document would wait for a step and a repaint
// before its controls show.
void StepScheduler::HandleTick(int nIDEvent)
{
    RunPosted();
    switch (nIDEvent) {
    case TIMER_REDRAW:
        Redraw();
        break;
    case TIMER_STEP:
        if (!m_run.IsPaused()) // a tick already due when the pause began
            StepNow();
        break;
    default:
        break;
    }
}

// During a step the displays show the last whole step (see CWorld and
// ShownCount).
void StepScheduler::Redraw()
{
    if (!m_bViewDisabled) {
        m_world.repaint();
        m_bWorldPictureCurrent = true;
    }
    m_diagram.repaint(); // the diagram samples the population as it paints
}

// Every step of the window is taken on the step thread.
void StepScheduler::StepNow()
{
    FinishStep();
    BeginStep();
    FinishStep();
}

void StepScheduler::SingleStep()
{
    if (IsStepRunning()) {
        BetweenSteps([this] { SingleStep(); });
        return;
    }
    m_bShowAfterStep = true;
    BeginStep();
    if (IsStepRunning())
        return;
    m_bShowAfterStep = false;
    m_world.repaint(); // at the limit: no step, but the user asked to see the run
    m_diagram.repaint();
}

// A tick waits behind whatever was posted before it, and the ticks due are
// handled one at a time, each behind what came while the one before ran:
// at a large population a key press waits for one repaint at most. A step
// tick only begins its step, on the step thread; the window answers
// meanwhile, and the ticks due wait until the step has been taken.
void StepScheduler::NoteTickDue(int nIDEvent)
{
    (nIDEvent == TIMER_STEP ? m_bStepTickDue : m_bRedrawTickDue) = true;
    PostDueTick();
}

void StepScheduler::PostDueTick()
{
    if (m_bDueTickPosted)
        return;
    m_bDueTickPosted = true;
    QMetaObject::invokeMethod(this, &StepScheduler::RunDueTick, Qt::QueuedConnection);
}

// When both are due they take turns. A timer stopped meanwhile (Reset, a
// pause, the limit) loses its pending tick.
void StepScheduler::RunDueTick()
{
    m_bDueTickPosted = false;
    if (IsStepRunning())
        return; // the end of the step posts the ticks due again
    m_bStepTickDue = m_bStepTickDue && m_stepTimer.isActive();
    m_bRedrawTickDue = m_bRedrawTickDue && m_redrawTimer.isActive();
    if (!m_bStepTickDue && !m_bRedrawTickDue)
        return;
    const bool bStep = m_bStepTickDue && (!m_bRedrawTickDue || m_nLastTick == TIMER_REDRAW);
    if (bStep) {
        m_nLastTick = TIMER_STEP;
        m_bStepTickDue = false;
        RunPosted();
        if (!m_run.IsPaused())
            BeginStep();
    } else if (IsWorldDrawnOnStepThread()) {
        BeginDrawingWorld(); // the repaint stays due, and shows the picture once drawn
    } else {
        m_nLastTick = TIMER_REDRAW;
        m_bRedrawTickDue = false;
        HandleTick(TIMER_REDRAW);
    }
    if (m_bStepTickDue || m_bRedrawTickDue)
        PostDueTick();
}

// Called only while nothing runs on the step thread.
void StepScheduler::BeginStep()
{
    if (m_run.StopIfAtLimit())
        return;
    Simulation& simulation = m_run.GetSimulation();
    m_shownCount = simulation.Count();
    m_abandon.store(false, std::memory_order_relaxed);
    SetStepThreadWork(StepThreadWork::Step);
    // Single steps outside a run (before Start, after Reset) keep nothing.
    const bool bKeyframeDue = m_run.CanGoBack() && m_run.GetKeyframes().IsDue(simulation.Steps() + 1);
    const bool bDrawAhead = IsRepaintDueAfterStep() || m_bShowAfterStep;
    const bool bKeep = m_pKeeper != nullptr && m_run.GetRunRecorder().IsRunning() && m_pKeeper->IsDue();
    if (bDrawAhead) {
        m_drawnAheadSize = m_world.size();
        m_drawnAheadRatio = m_world.devicePixelRatioF();
    }
    m_pStepThread->Begin(simulation, AfterStep(bKeyframeDue, bDrawAhead, bKeep), &m_abandon);
}

// What the step thread does after the step, while the window's thread
// leaves the run alone: the keyframe a go-back to this step shows, the
// world drawn ahead, and the run taken for the keeper.
std::function<void()> StepScheduler::AfterStep(bool bKeyframeDue, bool bDrawAhead, bool bKeep)
{
    if (!bKeyframeDue && !bDrawAhead && !bKeep)
        return {};
    return [this, bKeyframeDue, bDrawAhead, bKeep, size = m_drawnAheadSize, dRatio = m_drawnAheadRatio] {
        if (bKeyframeDue)
            TakeKeyframe();
        if (bDrawAhead)
            m_drawnAhead = m_world.DrawAhead(size, dRatio);
        if (bKeep) {
            const Simulation& simulation = m_run.GetSimulation();
            const auto begin = std::chrono::steady_clock::now();
            TakenRun taken{StateFile::EncodeRun(simulation), simulation.Fingerprint(), {}};
            taken.cost = std::chrono::steady_clock::now() - begin;
            m_taken = std::move(taken);
        }
    };
}

// On the step thread, right after the step and before anything the window
// does between steps: the state a go-back to this step must show. Encoding
// a large population takes long enough that the window's thread must not.
void StepScheduler::TakeKeyframe()
{
    const auto begin = std::chrono::steady_clock::now();
    m_keyframeState = StateFile::Encode(m_run.GetSimulation(), StateExtras{});
    m_keyframeEncodeTime = std::chrono::steady_clock::now() - begin;
}

void StepScheduler::KeepKeyframe(bool bStepTaken)
{
    if (m_keyframeState.empty())
        return;
    RunKeyframes& keyframes = m_run.GetKeyframes();
    if (bStepTaken) {
        keyframes.NoteCost(m_keyframeEncodeTime, m_pStepThread->LastStepTime());
        keyframes.Keep(m_run.GetSimulation().Steps(), std::move(m_keyframeState));
    }
    m_keyframeState = std::string();
}

// Once the step is noted, the journal and the counts reach it: the state
// kept holds them as far as the step, and nothing after it.
void StepScheduler::KeepTakenRun()
{
    if (!m_taken)
        return;
    TakenRun taken = std::move(*m_taken);
    m_taken.reset();
    const RunRecorder& recorder = m_run.GetRunRecorder();
    m_pKeeper->Keep(std::move(taken.run), StateExtras{recorder.Counts(), recorder.JournalText(taken.nFingerprint)},
                    taken.cost);
}

// A repaint of the world display will follow the step: the step thread
// then draws the population as it leaves it, so that the repaint on the
// window's thread is a copy of that picture, however large the population.
// A step that takes longer than the repaint period, as a large one does,
// is always followed by a repaint; a quick one only when the repaint is
// about due, so that a small population is not drawn after every step.
bool StepScheduler::IsRepaintDueAfterStep() const
{
    if (m_bViewDisabled || !m_redrawTimer.isActive() || !m_world.isVisible())
        return false;
    return m_bRedrawTickDue ||
           std::chrono::milliseconds(m_redrawTimer.remainingTime()) <= m_pStepThread->LastStepTime();
}

// A population left by a step that was not drawn ahead, or new: its
// repaint would hold the window's thread.
bool StepScheduler::IsWorldDrawnOnStepThread() const
{
    return !m_bViewDisabled && !m_bWorldPictureCurrent && m_world.isVisible() &&
           m_run.GetSimulation().List().m_nCount >= DRAW_ON_STEP_THREAD_FROM;
}

void StepScheduler::BeginDrawingWorld()
{
    m_shownCount = m_run.GetSimulation().Count();
    SetStepThreadWork(StepThreadWork::Drawing);
    m_drawnAheadSize = m_world.size();
    m_pStepThread->BeginWithoutStep([this, size = m_drawnAheadSize, dRatio = m_world.devicePixelRatioF()] {
        m_drawnAhead = m_world.DrawAhead(size, dRatio);
    });
}

void StepScheduler::FinishStep()
{
    if (IsStepRunning()) {
        m_pStepThread->Wait();
        const StepThreadWork work = m_stepThreadWork;
        SetStepThreadWork(StepThreadWork::None);
        if (work == StepThreadWork::Step) {
            NoteStepTaken();
        } else {
            ShowDrawnAhead();
            m_bWorldPictureCurrent = true;
        }
    }
    RunBetweenSteps();
}

// Every whole step of the window is noted here, and tells the world
// display; an abandoned one leaves the run to the Reset that waits for it.
void StepScheduler::NoteStepTaken()
{
    if (m_run.GetSimulation().IsHalfStepped()) {
        KeepKeyframe(false);
        m_drawnAhead = QImage();
        m_taken.reset();
        m_bShowAfterStep = false;
        return;
    }
    m_bWorldPictureCurrent = !m_drawnAhead.isNull();
    ShowDrawnAhead(); // none: drawn at the next paint
    KeepKeyframe(m_pStepThread->LastStepResult().has_value());
    m_run.NoteStep(m_pStepThread->LastStepResult());
    KeepTakenRun();
    if (std::exchange(m_bShowAfterStep, false)) {
        if (m_world.isVisible())
            m_world.repaint();
        m_bWorldPictureCurrent = true;
        m_diagram.repaint(); // the diagram samples the population as it paints
    }
}

void StepScheduler::ShowDrawnAhead()
{
    m_world.ShowDrawnAhead(std::exchange(m_drawnAhead, QImage()), m_drawnAheadSize);
}

// Posted by the step thread after each step. A step already waited for
// leaves nothing to note; one begun after it is still running.
void StepScheduler::OnStepThreadFinished()
{
    if (IsStepRunning() && !m_pStepThread->IsBusy())
        FinishStep();
    PostDueTick();
}
