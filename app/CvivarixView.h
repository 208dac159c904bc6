#pragma once
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

#include "CDiagram.h"
#include "CWorld.h"
#include "FormLayout.h"
#include "PopulationLimit.h"
#include "RunRecorder.h"
#include "StepThread.h"

class CvivarixDoc;
class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;
struct FormControl;

// The control panel, form 101: the world display and the diagram, the
// initial values of a run, the four tuning sliders, and the two timers that
// drive the simulation and its repainting. It owns no simulation data: the
// list and the record are the document's.
class CvivarixView : public QWidget {
    Q_OBJECT

public:
    static constexpr int TIMER_REDRAW = 1;
    static constexpr int TIMER_STEP = 2;
    static constexpr int REDRAW_PERIOD_MS = 50;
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
    // drawing of the population on the step thread. Whatever reads the
    // population or the list, or writes the parameter record, calls this
    // first: the step reads both and changes the list.
    void FinishStep();
    // A step, or a drawing of the population, runs on the step thread.
    bool IsStepRunning() const;
    // From this population on, a repaint of the world display that finds
    // its picture out of date has the step thread draw it: a paint takes
    // tens of milliseconds there.
    static constexpr std::int32_t DRAW_ON_STEP_THREAD_FROM = 100000;

    // A paused run keeps its step timer's period and its repaints; only the
    // steps wait. A pause is possible while the step timer runs.
    bool IsPaused() const;
    bool CanPause() const;
    // One step at a time is taken whenever the step timer is not running:
    // paused, before any Start, or in a run started with a rate of 0.
    bool CanSingleStep() const;
    // The counts of every step and the journal of the current run.
    const RunRecorder& GetRunRecorder() const;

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

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    struct InitialValues {
        std::uint32_t nStepsPerSecond;
        std::uint32_t nAnimals;
        std::uint32_t nFood;
    };

    void CreateControls();
    QWidget* CreateControl(const FormControl& control);
    void PlaceBorder(QWidget* pDisplay, const QRect& outer);
    void StackAndTabInTemplateOrder();
    void NameByCaption(QLabel* pCaption, int nBuddyId);
    void ConnectControls();
    void ConnectSlider(QSlider* pSlider, void (CvivarixView::*handler)());
    template <class Widget>
    Widget* Control(int nId) const;

    std::optional<InitialValues> ReadInitialValues();
    bool FitsPopulationLimit(const InitialValues& values);
    void StepBelowPopulationLimit();
    void BeginStepBelowPopulationLimit();
    void NoteStepTaken();
    bool IsRepaintDueAfterStep();
    bool IsWorldDrawnOnStepThread() const;
    void BeginDrawingWorld();
    void OnStepThreadFinished();
    void StopAtPopulationLimit();
    void NoteRecordChange(RecordChange change);
    void RunPostedReload();
    void NoteTickDue(int nIDEvent);
    void PostDueTick();
    void RunDueTick();
    void Warn(const QString& text);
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

    QTimer m_redrawTimer;
    QTimer m_stepTimer;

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
    // The limit is told once per run: a Start that seeds, or a Reset, re-arms it.
    bool m_bPopulationLimitReported = false;
    bool m_bPaused = false;
    // Reloads posted by initial updates and not yet run.
    int m_nPostedReloads = 0;
    // Timer ticks due and not yet handled, and the one handled last.
    bool m_bStepTickDue = false;
    bool m_bRedrawTickDue = false;
    bool m_bDueTickPosted = false;
    int m_nLastTick = TIMER_REDRAW;
    RunRecorder m_runRecorder;
    // What runs on the step thread and is not yet noted.
    enum class StepThreadWork { None, Step, Drawing } m_stepThreadWork = StepThreadWork::None;
    // The world display's picture shows the population as it stands, as
    // far as the view knows.
    bool m_bWorldPictureCurrent = false;
    // The world display's picture of the population after the step, drawn
    // on the step thread, and the size it was drawn at.
    QImage m_drawnAhead;
    QSize m_drawnAheadSize;
    // Last, so that it is gone, its step waited for, before the world display
    // deletes the population.
    StepThread m_stepThread{
        [this] { QMetaObject::invokeMethod(this, &CvivarixView::OnStepThreadFinished, Qt::QueuedConnection); }};
};
