#include "RunController.h"

#include "Simulation.h"
#include "StateFile.h"

RunController::RunController(Simulation& simulation, QObject* pParent) : QObject(pParent), m_simulation(simulation) {}

// Seeding past the limit would only make a run that cannot take a step, and
// two counts of a million each would be the largest allocation of all.
bool RunController::Start(std::uint32_t nStepsPerSecond, std::uint32_t nAnimals, std::uint32_t nFood, QString* pRefusal)
{
    if (!m_simulation.FitsLimit(nAnimals, nFood)) {
        *pRefusal = QStringLiteral("Start would bring the population to %1 lifeforms, above the limit of %2: "
                                   "enter smaller counts, or press Reset first.")
                        .arg(m_simulation.CountAfterStart(nAnimals, nFood))
                        .arg(m_simulation.PopulationLimit());
        return false;
    }
    m_bPopulationLimitReported = false;
    if (!m_runRecorder.IsRunning())
        m_keyframes.Clear(); // a new run
    // The journal needs the random state the seeding starts from.
    const std::uint32_t nRandomStateBefore = m_simulation.Random().State();
    m_simulation.Start(nAnimals, nFood);
    m_runRecorder.NoteStart(nRandomStateBefore, m_simulation.Record(), nAnimals, nFood, m_simulation.Count());

    // A rate of 0 gives no pace of its own: a run that steps goes on at its
    // rate, a paused one continues at it, and one that does not stays so.
    if (nStepsPerSecond != 0)
        m_nStepsPerSecond = nStepsPerSecond;
    const bool bStepping = nStepsPerSecond != 0 || m_bStepping || m_bPaused;
    ChangePace(bStepping, false, true, nStepsPerSecond != 0 ? Restart::StepAndRedraw : Restart::Redraw);
    emit RunStateChanged();
    return true;
}

void RunController::Reset()
{
    m_simulation.Reset();
    ChangePace(false, false, false, Restart::None);
    if (m_bPopulationLimitReported) {
        m_bPopulationLimitReported = false;
        emit StatusMessage(QString()); // the notice no longer holds
    }
    m_runRecorder.NoteReset();
    m_keyframes.Clear(); // nothing goes back after Reset: the memory is free again
    emit RunStateChanged();
}

void RunController::TakeUpState(const std::string& journal, const std::vector<PopulationCount>& counts,
                                std::uint32_t nStepsPerSecond)
{
    m_runRecorder.TakeUp(journal, counts);
    m_keyframes.Clear();
    // Going back before it would otherwise replay from step 0, as long as
    // the state's whole run; the file was just read, so this costs no more.
    m_keyframes.Keep(m_simulation.Steps(), StateFile::Encode(m_simulation, StateExtras{}));
    if (nStepsPerSecond != 0)
        m_nStepsPerSecond = nStepsPerSecond;
    HoldTakenUpRun();
}

// The states after nStep that were kept belong to the branch left behind.
bool RunController::GoBack(std::int64_t nStep, QString* pRefusal)
{
    if (!CanGoBack() || nStep < 0 || nStep > m_runRecorder.Steps()) {
        *pRefusal = QStringLiteral("Only steps 0 to %1 of the run can be gone back to.").arg(m_runRecorder.Steps());
        return false;
    }
    const std::string strError = m_keyframes.Restore(nStep, m_runRecorder.Journal(), m_simulation);
    if (!strError.empty()) {
        *pRefusal =
            QStringLiteral("Step %1 could not be made again: %2").arg(nStep).arg(QString::fromStdString(strError));
        return false;
    }
    m_keyframes.DropAfter(nStep);
    m_runRecorder.GoBack(nStep);
    HoldTakenUpRun();
    return true;
}

// A run taken up is held at its step, at its rate, and repainted anew.
void RunController::HoldTakenUpRun()
{
    if (m_bPopulationLimitReported) {
        m_bPopulationLimitReported = false;
        emit StatusMessage(QString()); // the notice was of the run replaced
    }
    ChangePace(false, m_nStepsPerSecond != 0, true, Restart::Redraw);
    emit RunStateChanged();
}

// The displays go on showing the run while it is held.
void RunController::PauseContinue()
{
    if (m_bPaused)
        ChangePace(true, false, m_bShown, Restart::None);
    else if (m_bStepping)
        ChangePace(false, true, m_bShown, Restart::None);
    else
        return;
    emit RunStateChanged();
}

// A step is taken only below the limit, so a tick still queued when the
// stepping stopped, or a direct call, cannot grow the population further.
bool RunController::StopIfAtLimit()
{
    if (!m_simulation.AtLimit())
        return false;
    StopAtPopulationLimit();
    return true;
}

void RunController::NoteStep(const std::optional<PopulationCount>& count)
{
    if (count)
        m_runRecorder.NoteStep(*count);
    emit StepTaken();
    if (m_simulation.AtLimit())
        StopAtPopulationLimit();
}

void RunController::NoteRecordChange(RecordChange change) { m_runRecorder.NoteRecord(change, m_simulation.Record()); }

// The run stays shown: the population stays on screen and the diagram goes
// on sampling it.
void RunController::StopAtPopulationLimit()
{
    // Stepping is over until Reset, so a pause has nothing left to continue.
    const bool bWasStepping = m_bStepping || m_bPaused;
    ChangePace(false, false, m_bShown, Restart::None);
    if (bWasStepping)
        emit RunStateChanged();
    if (m_bPopulationLimitReported)
        return;
    m_bPopulationLimitReported = true;
    const std::int32_t nCount = m_simulation.List().m_nCount;
    // The status bar's message pane holds a short form; the notice says it all.
    emit StatusMessage(QStringLiteral("Population limit reached: %1 lifeforms, stepping stopped").arg(nCount));
    emit Notice(QStringLiteral("Population limit reached: %1 lifeforms (the limit is %2). "
                               "Stepping has stopped; the population stays on screen until Reset.")
                    .arg(nCount)
                    .arg(m_simulation.PopulationLimit()));
}

void RunController::ChangePace(bool bStepping, bool bPaused, bool bShown, Restart restart)
{
    if (restart == Restart::None && bStepping == m_bStepping && bPaused == m_bPaused && bShown == m_bShown)
        return;
    m_bStepping = bStepping;
    m_bPaused = bPaused;
    m_bShown = bShown;
    emit PaceChanged(restart);
}
