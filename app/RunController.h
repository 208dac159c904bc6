#pragma once
#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "PopulationCount.h"
#include "RunJournal.h"
#include "RunKeyframes.h"
#include "RunRecorder.h"

class Simulation;

// The window's run as a state machine over the document's simulation, with
// no widget and no timer: Start, Reset, a pause, the steps taken and the
// stop at the population limit, and the journal that records all of them.
// Whoever takes the steps (the step scheduler) asks it first and tells it
// after; whoever paces them follows PaceChanged.
//
// The states: idle (no run shown: before the first Start and after Reset),
// shown (a run on screen that takes no timed steps: a rate of 0, or
// stopped at the limit), stepping, and paused (stepping held with its
// rate). Nothing here waits for a step: the caller takes note of the step
// in progress before it calls in.
class RunController : public QObject {
    Q_OBJECT

public:
    // Which pace a change begins afresh, as setting a running timer again
    // begins its period anew.
    enum class Restart {
        None,          // stepping or showing only began or ended
        Redraw,        // a Start without a rate: the repaints anew, the steps go on as they were
        StepAndRedraw, // a Start with a rate
    };

    explicit RunController(Simulation& simulation, QObject* pParent = nullptr);

    Simulation& GetSimulation() { return m_simulation; }
    const Simulation& GetSimulation() const { return m_simulation; }
    // The counts of every step and the journal of the current run.
    const RunRecorder& GetRunRecorder() const { return m_runRecorder; }
    // The states kept of the current run, to go back in it. The step thread
    // fills them between the window's reads (see StepScheduler).
    RunKeyframes& GetKeyframes() { return m_keyframes; }
    const RunKeyframes& GetKeyframes() const { return m_keyframes; }

    // Seeds a population in front of what lives, and steps it nStepsPerSecond
    // times a second from then on; a rate of 0 keeps the rate that steps run
    // at, and ends a pause. Refuses counts that would bring the population
    // beyond the limit: false, with the sentence for the user, and nothing
    // changes.
    bool Start(std::uint32_t nStepsPerSecond, std::uint32_t nAnimals, std::uint32_t nFood, QString* pRefusal);
    // Deletes the population; the run ends and nothing is shown or stepped.
    void Reset();
    // After the simulation was replaced by a state of a run, whose journal
    // as far as the state and counts of every step are given: that run is
    // shown at its step, held at nStepsPerSecond (0: the rate kept), so that
    // Start, a continue and a single step go on from it.
    void TakeUpState(const std::string& journal, const std::vector<PopulationCount>& counts,
                     std::uint32_t nStepsPerSecond);
    // A run goes back while it goes on (not after Reset).
    bool CanGoBack() const { return m_runRecorder.IsRunning(); }
    // Brings the run back to the state after nStep of its steps, held at its
    // rate: false (and nothing changes) when it cannot be made. Continuing
    // from there starts a new branch, which the journal says.
    bool GoBack(std::int64_t nStep, QString* pRefusal);
    // Holds a stepping run, or lets a held one step again; anything else is
    // left alone. The rate is kept.
    void PauseContinue();

    // Before a step: true (and the run stops there) when the population has
    // reached the limit, so that no step may be taken.
    bool StopIfAtLimit();
    // After a step, with the counts it left (none: no step was taken).
    void NoteStep(const std::optional<PopulationCount>& count);
    // After the record was written: the journal keeps its new state.
    void NoteRecordChange(RecordChange change);

    bool IsStepping() const { return m_bStepping; }
    bool IsPaused() const { return m_bPaused; }
    // Between a Start and Reset the displays show the run.
    bool IsShown() const { return m_bShown; }
    // The rate steps are taken at while stepping or paused.
    std::uint32_t StepsPerSecond() const { return m_nStepsPerSecond; }
    bool CanPause() const { return m_bPaused || m_bStepping; }
    // One step at a time is taken whenever the run is not stepping by itself.
    bool CanSingleStep() const { return !m_bStepping; }

signals:
    // Sent before RunStateChanged, so that whoever hears that finds the
    // steps and repaints already paced as the state says.
    void PaceChanged(RunController::Restart restart);
    // The pause, the stepping or the run changed: commands follow.
    void RunStateChanged();
    // One step has been taken.
    void StepTaken();
    void StatusMessage(const QString& text);
    // The population limit stopped the run: told once per run, without
    // waiting for the user.
    void Notice(const QString& text);

private:
    void StopAtPopulationLimit();
    void HoldTakenUpRun();
    void ChangePace(bool bStepping, bool bPaused, bool bShown, Restart restart);

    Simulation& m_simulation;
    RunRecorder m_runRecorder;
    RunKeyframes m_keyframes;
    bool m_bStepping = false;
    bool m_bPaused = false;
    bool m_bShown = false;
    std::uint32_t m_nStepsPerSecond = 0;
    // The limit is told once per run: a Start that seeds, or a Reset, re-arms it.
    bool m_bPopulationLimitReported = false;
};
