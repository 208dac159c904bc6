#pragma once
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "CDiagram.h"
#include "CWorld.h"
#include "FormLayout.h"
#include "RunController.h"
#include "RunRecorder.h"
#include "SimParameters.h"
#include "StepScheduler.h"

class CvivarixDoc;
class RunKeeper;
class QCheckBox;
class QLineEdit;
class QSlider;

// The control panel, form 101: the world display and the diagram, the
// initial values of a run, the four tuning sliders and the buttons. It
// reads the controls and hands over: the run's states and journal to its
// RunController, the timers, the step thread and the drawing ahead to its
// StepScheduler. It owns no simulation data: the list and the record are
// the document's.
class CvivarixView : public QWidget {
    Q_OBJECT

public:
    static constexpr int TIMER_REDRAW = StepScheduler::TIMER_REDRAW;
    static constexpr int TIMER_STEP = StepScheduler::TIMER_STEP;
    static constexpr int REDRAW_PERIOD_MS = StepScheduler::REDRAW_PERIOD_MS;
    static constexpr std::int32_t DRAW_ON_STEP_THREAD_FROM = StepScheduler::DRAW_ON_STEP_THREAD_FROM;
    // Receives the sentence explaining why Start or Refresh refused the texts.
    using WarningHandler = std::function<void(const QString& text)>;

    explicit CvivarixView(CvivarixDoc* pDoc, QWidget* pParent = nullptr);
    ~CvivarixView() override;

    CvivarixDoc* GetDocument() const;

    // Fills the controls from the members, shrinks the frame to the form
    // (never grows it), posts the reload from the record, and registers
    // with the document.
    void OnInitialUpdate();
    // true: controls into members; false: members into controls.
    bool UpdateData(bool bSaveAndValidate);

    QSize sizeHint() const override;

    CWorld& GetWorld();
    CDiagram& GetDiagram();
    bool IsStepTimerActive() const;
    int GetStepInterval() const;
    bool IsRedrawTimerActive() const;
    int GetRedrawInterval() const;

    // Refusals and the population limit's notice go to the handler instead of
    // a warning box; an empty handler brings the box back. Tests catch the
    // text this way.
    void SetWarningHandler(WarningHandler handler);

    // Stepping stops once the population has reached this many lifeforms, and
    // Start refuses to seed beyond it. Tests set a small one.
    void SetPopulationLimit(std::int32_t nLimit);
    std::int32_t GetPopulationLimit() const;

    // Waits for a step the step timer began, and takes note of it, or for a
    // drawing of the population on the step thread, then does the work that
    // waited for it. The window's own handlers never wait: whatever reads
    // the population or writes the parameter record goes BetweenSteps. For
    // tests and drivers that must see a step done.
    void FinishStep();
    // A step, or a drawing of the population, runs on the step thread.
    bool IsStepRunning() const;
    // Runs work at once when no step runs, otherwise right after the step in
    // progress has been taken (see StepScheduler::BetweenSteps).
    void BetweenSteps(std::function<void()> work);
    // Work waits for the step in progress: the field shows a wait cursor.
    bool IsWaitingForStep() const;
    // Runs on the step thread before each step: tests hold a step there.
    void SetBeforeStep(std::function<void()> beforeStep);
    // The parameter record as it will be once the changes waiting for the
    // step in progress have been made: what the controls show.
    SimParameters RecordAhead() const;

    // A paused run keeps its step timer's period and its repaints; only the
    // steps wait. A pause is possible while the step timer runs.
    bool IsPaused() const;
    bool CanPause() const;
    // One step at a time is taken whenever the step timer is not running:
    // paused, before any Start, or in a run started with a rate of 0.
    bool CanSingleStep() const;
    // The counts of every step and the journal of the current run.
    const RunRecorder& GetRunRecorder() const;
    // The states kept of the run to go back in it.
    const RunKeyframes& GetKeyframes() const;

    // Told why a state could not be written or read; not called on success.
    using ErrorHandler = std::function<void(const QString& strError)>;
    // Writes the whole run to a state file between two steps.
    void SaveState(const QString& strPath, ErrorHandler onError);
    // Reads a state file between two steps: its run replaces the current one
    // and is shown at its step, held. A file refused leaves the run as it was.
    void OpenState(const QString& strPath, ErrorHandler onError);
    // Keeps the run on disk while it goes on (see RunKeeper).
    RunKeeper& GetRunKeeper();

    // The run can be brought back to one of its steps: it goes on, and
    // was not Reset.
    bool CanGoBack() const;
    // Brings the run back, between two steps, to the state it had right
    // after step nStep (0 to the steps taken), held there; a step out of
    // range is refused with a warning. Continuing starts a new branch.
    void GoBack(std::int64_t nStep);

public slots:
    void OnStart();
    void OnRefresh();
    void OnReset();
    void OnReleasedCaptureFoodRaiseSpeed();
    void OnReleasedCaptureHungryLevel();
    void OnReleasedCaptureReproductionLevel();
    void OnReleasedCaptureSegmentationLevel();
    void OnRandomize();
    void OnDisableView();
    void OnTimer(int nIDEvent);
    void OnUpdateControls();
    void OnPauseContinue();
    void OnSingleStep();

signals:
    void StatusMessage(const QString& text);
    // The pause, the step timer or the run changed: commands follow.
    void RunStateChanged();
    // One simulation step has been taken, by a tick or a single step.
    void StepTaken();
    // Work began or ceased to wait for the step in progress.
    void WaitingForStepChanged(bool bWaiting);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    struct InitialValues {
        std::uint32_t nStepsPerSecond;
        std::uint32_t nAnimals;
        std::uint32_t nFood;
    };

    void CreateControls();
    void ConnectControls();
    void ConnectSlider(QSlider* pSlider, void (CvivarixView::*handler)());
    void ConnectRun();
    template <class Widget>
    Widget* Control(int nId) const;

    std::optional<InitialValues> ReadInitialValues();
    void StartRun(const InitialValues& values);
    void ShowReset();
    void ShowTakenUpRun();
    void KeepRunAtEnd();
    void ShowWaitingForStep(bool bWaiting);
    // Writes the record between two steps, and notes the change in the
    // journal (none: a file's bytes, noted by the reload that follows).
    void ChangeRecord(std::optional<RecordChange> change, std::function<void(SimParameters&)> write);
    void Warn(const QString& text);
    void Notify(const QString& text);
    void SelectForRetyping(QLineEdit* pEdit);
    void ShrinkFrameToFit();
    QSize ExcessOfClientArea() const;
    static void ShowWarningBox(QWidget* pParent, const QString& text);
    static void ShowNoticeBox(QWidget* pParent, const QString& text);

    CvivarixDoc* m_pDocument;
    FormLayout m_layout;

    // The bound members, in the order the form exchanges them.
    CWorld m_world;
    QString m_strStepsPerSecond;
    QString m_strAnimalPopulation;
    std::int32_t m_nFoodRaiseSpeedPos = 0;
    std::int32_t m_nHungryLevelPos = 0;
    std::int32_t m_nReproductionLevelPos = 0;
    std::int32_t m_nSegmentationLevelPos = 0;
    std::int32_t m_bRandomize = 0;
    CDiagram m_diagram;
    std::int32_t m_bDisableView = 0;
    QString m_strFoodPopulation;

    QLineEdit* m_pStepsPerSecondEdit = nullptr;
    QLineEdit* m_pAnimalPopulationEdit = nullptr;
    QLineEdit* m_pFoodPopulationEdit = nullptr;
    QSlider* m_pFoodRaiseSpeedSlider = nullptr;
    QSlider* m_pHungryLevelSlider = nullptr;
    QSlider* m_pReproductionLevelSlider = nullptr;
    QSlider* m_pSegmentationLevelSlider = nullptr;
    QCheckBox* m_pRandomizeCheck = nullptr;
    QCheckBox* m_pDisableViewCheck = nullptr;

    WarningHandler m_warningHandler;
    RunController m_run;
    // The record with the changes that wait for the step in progress, and
    // how many of them wait.
    std::optional<SimParameters> m_recordAhead;
    int m_nRecordChangesWaiting = 0;
    std::unique_ptr<RunKeeper> m_pKeeper;
    // Made in the constructor, once the displays and the run exist, and
    // ended first in the destructor.
    std::unique_ptr<StepScheduler> m_pScheduler;
};
