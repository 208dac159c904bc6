#include "CvivarixView.h"

#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStringList>
#include <utility>

#include "AppNames.h"
#include "CLifeformList.h"
#include "CvivarixDoc.h"
#include "EditNumber.h"
#include "FieldSize.h"
#include "FormBuilder.h"
#include "FormScrollArea.h"
#include "FormTemplate.h"
#include "PopulationLimit.h"
#include "RunExport.h"
#include "RunKeeper.h"
#include "SimParameters.h"
#include "StateFile.h"

namespace {

// The field is drawn unscaled from the top-left corner, and the diagram as
// far as its minimum size: their client areas are at least that large.
constexpr QSize WORLD_MIN_CLIENT(FIELD_WIDTH, FIELD_HEIGHT);
constexpr QSize DIAGRAM_MIN_CLIENT(CDiagram::MIN_WIDTH, CDiagram::MIN_HEIGHT);

// An edit text as a number for one field, or the sentence that says what the
// field accepts.
std::optional<std::uint32_t> ReadField(const QString& text, const QString& fieldName, std::uint64_t nMax,
                                       QStringList& refusals)
{
    const std::optional<std::uint32_t> value = EditNumber::Read(text);
    if (value && *value <= nMax)
        return value;
    refusals << QStringLiteral("%1: enter a whole number from 0 to %2.").arg(fieldName).arg(nMax);
    return std::nullopt;
}

} // namespace

CvivarixView::CvivarixView(CvivarixDoc* pDoc, QWidget* pParent)
    : QWidget(pParent), m_pDocument(pDoc),
      m_layout(FormTemplate::FORM_RECT, FormTemplate::Control(FormTemplate::IDC_WORLD).rect,
               FormTemplate::Control(FormTemplate::IDC_DIAGRAM).rect, WORLD_MIN_CLIENT, DIAGRAM_MIN_CLIENT),
      m_world(this), m_diagram(this), m_run(pDoc->GetSimulation()), m_pKeeper(std::make_unique<RunKeeper>())
{
    CreateControls();
    m_pScheduler = std::make_unique<StepScheduler>(m_run, m_world, m_diagram);
    m_pScheduler->SetRunKeeper(m_pKeeper.get());
    // A sample taken while a step runs is of the last whole step.
    m_diagram.SetCountSource([this] { return m_pScheduler->ShownCount(); });
    // The step a sample shows is the last whole one, as its counts are.
    m_diagram.SetStepSource([this]() -> std::optional<std::int64_t> {
        if (!m_run.CanGoBack())
            return std::nullopt;
        return m_run.GetRunRecorder().Steps();
    });
    connect(&m_diagram, &CDiagram::StepClicked, this, [this](std::int64_t nStep) {
        if (CanGoBack())
            GoBack(nStep);
    });
    connect(m_pScheduler.get(), &StepScheduler::WaitingForStepChanged, this, &CvivarixView::ShowWaitingForStep);
    // A file is read into the record between two steps, as every change is.
    m_pDocument->SetRecordWriter(
        [this](std::function<void(SimParameters&)> write) { ChangeRecord(std::nullopt, std::move(write)); });
    ConnectControls();
    ConnectRun();
    resize(sizeHint());
}

// The step thread ends before anything its work uses can go: the world
// display it draws on and, with the document after the view, the population
// it steps. A step in progress is abandoned, not waited for.
CvivarixView::~CvivarixView()
{
    m_pDocument->SetRecordWriter({});
    m_pScheduler.reset();
    KeepRunAtEnd();
}

// A run going on when the window goes is kept as it stands, to be offered
// at the next start; one whose step was abandoned keeps its last state.
// Without a run nothing is left behind.
void CvivarixView::KeepRunAtEnd()
{
    const Simulation& simulation = GetDocument()->GetSimulation();
    if (!m_run.GetRunRecorder().IsRunning()) {
        m_pKeeper->Forget();
        return;
    }
    if (simulation.IsHalfStepped())
        return;
    const RunRecorder& recorder = m_run.GetRunRecorder();
    m_pKeeper->Keep(StateFile::EncodeRun(simulation),
                    StateExtras{recorder.Counts(), recorder.JournalText(simulation.Fingerprint())}, {});
    m_pKeeper->WaitForWrite();
}

RunKeeper& CvivarixView::GetRunKeeper() { return *m_pKeeper; }

CvivarixDoc* CvivarixView::GetDocument() const { return m_pDocument; }

QSize CvivarixView::sizeHint() const { return m_layout.FormSize(); }

CWorld& CvivarixView::GetWorld() { return m_world; }

CDiagram& CvivarixView::GetDiagram() { return m_diagram; }

bool CvivarixView::IsStepTimerActive() const { return m_pScheduler->IsStepTimerActive(); }

int CvivarixView::GetStepInterval() const { return m_pScheduler->GetStepInterval(); }

bool CvivarixView::IsRedrawTimerActive() const { return m_pScheduler->IsRedrawTimerActive(); }

int CvivarixView::GetRedrawInterval() const { return m_pScheduler->GetRedrawInterval(); }

void CvivarixView::SetWarningHandler(WarningHandler handler) { m_warningHandler = std::move(handler); }

void CvivarixView::SetPopulationLimit(std::int32_t nLimit) { m_run.GetSimulation().SetPopulationLimit(nLimit); }

std::int32_t CvivarixView::GetPopulationLimit() const
{
    return static_cast<std::int32_t>(m_run.GetSimulation().PopulationLimit());
}

void CvivarixView::FinishStep() { m_pScheduler->FinishStep(); }

bool CvivarixView::IsStepRunning() const { return m_pScheduler->IsStepRunning(); }

void CvivarixView::BetweenSteps(std::function<void()> work) { m_pScheduler->BetweenSteps(std::move(work)); }

bool CvivarixView::IsWaitingForStep() const { return m_pScheduler->IsWaitingForStep(); }

void CvivarixView::SetBeforeStep(std::function<void()> beforeStep)
{
    m_pScheduler->SetBeforeStep(std::move(beforeStep));
}

SimParameters CvivarixView::RecordAhead() const { return m_recordAhead.value_or(*m_pDocument->GetParams()); }

bool CvivarixView::IsPaused() const { return m_run.IsPaused(); }

bool CvivarixView::CanPause() const { return m_run.CanPause(); }

bool CvivarixView::CanSingleStep() const { return m_run.CanSingleStep(); }

const RunRecorder& CvivarixView::GetRunRecorder() const { return m_run.GetRunRecorder(); }

const RunKeyframes& CvivarixView::GetKeyframes() const { return m_run.GetKeyframes(); }

void CvivarixView::CreateControls()
{
    FormBuilder(*this, m_layout, m_world, m_diagram).Build();
    m_pStepsPerSecondEdit = Control<QLineEdit>(FormTemplate::IDC_STEPS_PER_SECOND);
    m_pAnimalPopulationEdit = Control<QLineEdit>(FormTemplate::IDC_ANIMAL_POPULATION);
    m_pFoodPopulationEdit = Control<QLineEdit>(FormTemplate::IDC_FOOD_POPULATION);
    m_pFoodRaiseSpeedSlider = Control<QSlider>(FormTemplate::IDC_FOOD_RAISE_SPEED);
    m_pHungryLevelSlider = Control<QSlider>(FormTemplate::IDC_HUNGRY_LEVEL);
    m_pReproductionLevelSlider = Control<QSlider>(FormTemplate::IDC_REPRODUCTION_LEVEL);
    m_pSegmentationLevelSlider = Control<QSlider>(FormTemplate::IDC_SEGMENTATION_LEVEL);
    m_pRandomizeCheck = Control<QCheckBox>(FormTemplate::IDC_RANDOMIZE);
    m_pDisableViewCheck = Control<QCheckBox>(FormTemplate::IDC_DISABLE_VIEW);
}

void CvivarixView::ConnectControls()
{
    connect(Control<QPushButton>(FormTemplate::IDC_START), &QPushButton::clicked, this, &CvivarixView::OnStart);
    ConnectSlider(m_pFoodRaiseSpeedSlider, &CvivarixView::OnReleasedCaptureFoodRaiseSpeed);
    ConnectSlider(m_pHungryLevelSlider, &CvivarixView::OnReleasedCaptureHungryLevel);
    ConnectSlider(m_pReproductionLevelSlider, &CvivarixView::OnReleasedCaptureReproductionLevel);
    connect(m_pRandomizeCheck, &QCheckBox::clicked, this, &CvivarixView::OnRandomize);
    ConnectSlider(m_pSegmentationLevelSlider, &CvivarixView::OnReleasedCaptureSegmentationLevel);
    connect(Control<QPushButton>(FormTemplate::IDC_REFRESH), &QPushButton::clicked, this, &CvivarixView::OnRefresh);
    connect(m_pDisableViewCheck, &QCheckBox::clicked, this, &CvivarixView::OnDisableView);
    connect(Control<QPushButton>(FormTemplate::IDC_RESET), &QPushButton::clicked, this, &CvivarixView::OnReset);
}

// A slider reports the end of a mouse drag of its handle; a click on its
// groove, which pages the handle, is seen as the button's release (see
// eventFilter). Keyboard moves report nothing.
void CvivarixView::ConnectSlider(QSlider* pSlider, void (CvivarixView::*handler)())
{
    connect(pSlider, &QSlider::sliderReleased, this, handler);
    pSlider->installEventFilter(this);
}

// The run reports through the view's own signals, which the main frame hears.
void CvivarixView::ConnectRun()
{
    connect(&m_run, &RunController::StatusMessage, this, &CvivarixView::StatusMessage);
    connect(&m_run, &RunController::RunStateChanged, this, &CvivarixView::RunStateChanged);
    connect(&m_run, &RunController::StepTaken, this, &CvivarixView::StepTaken);
    connect(&m_run, &RunController::Notice, this, &CvivarixView::Notify);
}

bool CvivarixView::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent*>(pEvent)->button() != Qt::LeftButton)
        return QWidget::eventFilter(pWatched, pEvent);

    // A handle drag ends in sliderReleased; only a groove click ends here.
    const auto* pSlider = qobject_cast<QSlider*>(pWatched);
    if (pSlider && !pSlider->isSliderDown()) {
        if (pSlider == m_pFoodRaiseSpeedSlider)
            OnReleasedCaptureFoodRaiseSpeed();
        else if (pSlider == m_pHungryLevelSlider)
            OnReleasedCaptureHungryLevel();
        else if (pSlider == m_pReproductionLevelSlider)
            OnReleasedCaptureReproductionLevel();
        else if (pSlider == m_pSegmentationLevelSlider)
            OnReleasedCaptureSegmentationLevel();
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

template <class Widget>
Widget* CvivarixView::Control(int nId) const
{
    return FormBuilder::Control<Widget>(*this, nId);
}

bool CvivarixView::UpdateData(bool bSaveAndValidate)
{
    // The two displays are attached once, when the form is built; they have
    // nothing to exchange.
    if (bSaveAndValidate) {
        m_strStepsPerSecond = m_pStepsPerSecondEdit->text();
        m_strAnimalPopulation = m_pAnimalPopulationEdit->text();
        m_nFoodRaiseSpeedPos = m_pFoodRaiseSpeedSlider->value();
        m_nHungryLevelPos = m_pHungryLevelSlider->value();
        m_nReproductionLevelPos = m_pReproductionLevelSlider->value();
        m_nSegmentationLevelPos = m_pSegmentationLevelSlider->value();
        m_bRandomize = m_pRandomizeCheck->isChecked() ? 1 : 0;
        m_bDisableView = m_pDisableViewCheck->isChecked() ? 1 : 0;
        m_strFoodPopulation = m_pFoodPopulationEdit->text();
        // The timer's repaints follow the box as this exchange leaves it.
        m_pScheduler->SetViewDisabled(m_bDisableView != 0);
    } else {
        m_pStepsPerSecondEdit->setText(m_strStepsPerSecond);
        m_pAnimalPopulationEdit->setText(m_strAnimalPopulation);
        // A position outside 0 to 100 is shown at the nearer end.
        m_pFoodRaiseSpeedSlider->setValue(m_nFoodRaiseSpeedPos);
        m_pHungryLevelSlider->setValue(m_nHungryLevelPos);
        m_pReproductionLevelSlider->setValue(m_nReproductionLevelPos);
        m_pSegmentationLevelSlider->setValue(m_nSegmentationLevelPos);
        // Any non-zero flag, as a file may hold, is on.
        m_pRandomizeCheck->setChecked(m_bRandomize != 0);
        m_pDisableViewCheck->setChecked(m_bDisableView != 0);
        m_pFoodPopulationEdit->setText(m_strFoodPopulation);
    }
    return true;
}

std::optional<CvivarixView::InitialValues> CvivarixView::ReadInitialValues()
{
    QStringList refusals;
    const auto rate =
        ReadField(m_strStepsPerSecond, QStringLiteral("Steps per second"), EditNumber::MAX_VALUE, refusals);
    const auto animals =
        ReadField(m_strAnimalPopulation, QStringLiteral("Animal population"), MAX_SEED_COUNT, refusals);
    const auto food = ReadField(m_strFoodPopulation, QStringLiteral("Food population"), MAX_SEED_COUNT, refusals);
    if (!refusals.isEmpty()) {
        Warn(refusals.join(u'\n'));
        SelectForRetyping(!rate ? m_pStepsPerSecondEdit : !animals ? m_pAnimalPopulationEdit : m_pFoodPopulationEdit);
        return std::nullopt;
    }
    return InitialValues{*rate, *animals, *food};
}

// Called once the refusal has been read (the box is modal): typing then
// replaces the refused text.
void CvivarixView::SelectForRetyping(QLineEdit* pEdit)
{
    pEdit->setFocus(Qt::OtherFocusReason);
    pEdit->selectAll();
}

// The texts are read at once; the seeding comes after the step in
// progress, which counts towards the limit and draws from the random
// source that the seeding goes on from.
void CvivarixView::OnStart()
{
    UpdateData(true);
    const std::optional<InitialValues> values = ReadInitialValues();
    if (!values)
        return;
    m_pScheduler->BetweenSteps([this, values = *values] { StartRun(values); });
}

void CvivarixView::StartRun(const InitialValues& values)
{
    QString refusal;
    if (!m_run.Start(values.nStepsPerSecond, values.nAnimals, values.nFood, &refusal)) {
        Warn(refusal);
        SelectForRetyping(values.nAnimals != 0 ? m_pAnimalPopulationEdit : m_pFoodPopulationEdit);
        return;
    }
    CLifeformList* pList = GetDocument()->GetList();
    m_diagram.SetList(pList);
    m_world.SetList(pList);
    m_pScheduler->ForgetWorldPicture();
}

void CvivarixView::OnRefresh()
{
    UpdateData(true);
    const std::optional<InitialValues> values = ReadInitialValues();
    if (!values)
        return;
    // The 32 bits go in unchanged: a rate above 2147483647 is stored negative.
    // Taken by value: the change may wait for the step in progress.
    ChangeRecord(RecordChange::Refresh, [values](SimParameters& record) {
        record.nStepsPerSecond = static_cast<std::int32_t>(values->nStepsPerSecond);
        record.nAnimalPopulation = static_cast<std::int32_t>(values->nAnimals);
        record.nFoodPopulation = static_cast<std::int32_t>(values->nFood);
    });
}

// A step in progress is abandoned, and the run reset as soon as the step
// thread has let go of it (within a turn); the displays show the reset at
// once. The run is then as its whole steps left it, which the journal says.
void CvivarixView::OnReset()
{
    m_pScheduler->AbandonStep();
    if (m_pScheduler->IsStepRunning())
        ShowReset();
    m_pScheduler->BetweenSteps([this] {
        m_run.Reset();
        m_pKeeper->Forget(); // the run has ended: nothing to bring back
        ShowReset();
    });
}

void CvivarixView::SaveState(const QString& strPath, ErrorHandler onError)
{
    m_pScheduler->BetweenSteps([this, strPath, onError] {
        QString strError;
        if (!RunExport::WriteState(GetDocument()->GetSimulation(), m_run.GetRunRecorder(), strPath, &strError))
            onError(strError);
    });
}

// The step in progress is waited for, not abandoned: a file refused must
// leave the run as it was, and able to go on.
void CvivarixView::OpenState(const QString& strPath, ErrorHandler onError)
{
    m_pScheduler->BetweenSteps([this, strPath, onError] {
        StateExtras extras;
        QString strError;
        if (!RunExport::ReadState(GetDocument()->GetSimulation(), extras, strPath, &strError)) {
            onError(strError);
            return;
        }
        // The controls show the state's record; its steps per second (as
        // shown, when it is a rate) is the pace a continue takes up. The run
        // replaced may note the record read as a change: its journal goes.
        OnUpdateControls();
        m_run.TakeUpState(extras.journal, extras.history, m_pStepsPerSecondEdit->text().toUInt());
        ShowTakenUpRun();
        m_diagram.SetHistory(extras.history);
    });
}

bool CvivarixView::CanGoBack() const { return m_run.CanGoBack(); }

// Between two steps, as a state file is opened: the controls then show the
// record as it stood after that step.
void CvivarixView::GoBack(std::int64_t nStep)
{
    m_pScheduler->BetweenSteps([this, nStep] {
        if (!m_run.CanGoBack())
            return; // a Reset that waited for the same step came first
        const std::int64_t nFrom = m_run.GetRunRecorder().Steps();
        QString refusal;
        if (!m_run.GoBack(nStep, &refusal)) {
            Warn(refusal);
            return;
        }
        OnUpdateControls();
        ShowTakenUpRun();
        m_diagram.SetHistory(m_run.GetRunRecorder().Counts());
        emit StatusMessage(
            QStringLiteral("Zurück bei Schritt %1 von %2: Fortsetzen beginnt einen neuen Zweig des Laufs")
                .arg(nStep)
                .arg(nFrom));
    });
}

// The displays show the run taken up at once, as Start shows a new one.
void CvivarixView::ShowTakenUpRun()
{
    CLifeformList* pList = GetDocument()->GetList();
    m_diagram.SetList(pList);
    m_world.SetList(pList);
    m_pScheduler->ForgetWorldPicture();
    m_world.update();
    m_diagram.update();
}

// Both displays repaint at once, so that Reset shows it worked: the field
// grey, the diagram its axes and one sample of 0 animals and 0 food plants
// (every paint takes a sample). A view never seen is not painted.
void CvivarixView::ShowReset()
{
    m_pScheduler->ShowNoCount();
    m_diagram.ResetHistory();
    m_world.ShowBareField();
    m_pScheduler->ForgetWorldPicture();
    m_world.repaint();
    m_diagram.repaint();
}

// Work waiting for a long step would otherwise look as if it were lost: the
// field shows a wait cursor, and the frame says why.
void CvivarixView::ShowWaitingForStep(bool bWaiting)
{
    if (bWaiting)
        m_world.setCursor(Qt::WaitCursor);
    else
        m_world.unsetCursor();
    emit WaitingForStepChanged(bWaiting);
}

void CvivarixView::OnReleasedCaptureFoodRaiseSpeed()
{
    UpdateData(true);
    ChangeRecord(RecordChange::Slider,
                 [nPos = m_nFoodRaiseSpeedPos](SimParameters& record) { record.nFoodRaiseSpeed = nPos; });
}

void CvivarixView::OnReleasedCaptureHungryLevel()
{
    UpdateData(true);
    ChangeRecord(RecordChange::Slider,
                 [nPos = m_nHungryLevelPos](SimParameters& record) { record.nHungryLevel = nPos * 10; });
}

void CvivarixView::OnReleasedCaptureReproductionLevel()
{
    UpdateData(true);
    ChangeRecord(RecordChange::Slider,
                 [nPos = m_nReproductionLevelPos](SimParameters& record) { record.nReproductionLevel = nPos * 10; });
}

// The reload does not take the 50 off again, so releasing this slider
// unmoved raises the level: 200 is shown at 20 and stored back as 250.
void CvivarixView::OnReleasedCaptureSegmentationLevel()
{
    UpdateData(true);
    ChangeRecord(RecordChange::Slider, [nPos = m_nSegmentationLevelPos](SimParameters& record) {
        record.nSegmentationLevel = (nPos + 5) * 10;
    });
}

void CvivarixView::OnRandomize()
{
    UpdateData(true);
    ChangeRecord(RecordChange::Randomize,
                 [bRandomize = m_bRandomize](SimParameters& record) { record.bRandomize = bRandomize; });
}

// The step in progress reads the record, so a change comes after it, as it
// would had the step run on the window's thread; the journal keeps it.
// Meanwhile the controls show the record ahead, with the change made.
void CvivarixView::ChangeRecord(std::optional<RecordChange> change, std::function<void(SimParameters&)> write)
{
    if (m_pScheduler->IsStepRunning()) {
        if (!m_recordAhead)
            m_recordAhead = *GetDocument()->GetParams(); // the step only reads the record
        if (write)
            write(*m_recordAhead);
        ++m_nRecordChangesWaiting;
    }
    const bool bWaits = m_pScheduler->IsStepRunning();
    m_pScheduler->BetweenSteps([this, change, write = std::move(write), bWaits] {
        if (write)
            write(*GetDocument()->GetParams());
        if (change)
            m_run.NoteRecordChange(*change);
        if (bWaits && --m_nRecordChangesWaiting == 0)
            m_recordAhead.reset();
    });
}

void CvivarixView::OnDisableView() { UpdateData(true); }

void CvivarixView::OnTimer(int nIDEvent) { m_pScheduler->HandleTick(nIDEvent); }

void CvivarixView::OnUpdateControls()
{
    const SimParameters params = RecordAhead();
    // Only a file read into the record changes it before a reload; the
    // other reloads find it as the journal last gave it.
    ChangeRecord(RecordChange::File, {});

    // The levels as stored, without noise: the reload must not draw from
    // the random source, which a step in progress may be drawing from.
    m_nFoodRaiseSpeedPos = params.nFoodRaiseSpeed;
    m_nHungryLevelPos = params.nHungryLevel / 10;
    m_nReproductionLevelPos = params.nReproductionLevel / 10;
    m_nSegmentationLevelPos = params.nSegmentationLevel / 10;

    m_strStepsPerSecond = QString::number(params.nStepsPerSecond);
    m_strAnimalPopulation = QString::number(params.nAnimalPopulation);
    m_strFoodPopulation = QString::number(params.nFoodPopulation);
    m_bRandomize = params.bRandomize;
    UpdateData(false);
}

// The steps wait and later go on at the rate they had; the repaints go on,
// so the field and the diagram stay live.
void CvivarixView::OnPauseContinue()
{
    m_run.PauseContinue(); // the step in progress, if any, is the last one before the pause
}

// A step as a tick would take it, then both displays at once: the user
// asked to see this step, so "Disable view", which spares the field the
// timer's repaints, does not hold it back.
void CvivarixView::OnSingleStep()
{
    if (!CanSingleStep())
        return;
    m_pScheduler->SingleStep();
}

// The reload runs after what is being handled now and before the next
// tick, and once only however it comes to run first.
void CvivarixView::OnInitialUpdate()
{
    m_world.PopulationChanged(); // a new or opened document: paint afresh
    m_pScheduler->ForgetWorldPicture();
    UpdateData(false);
    ShrinkFrameToFit();
    m_pScheduler->Post([this] { OnUpdateControls(); });
    connect(GetDocument(), &CvivarixDoc::RecordLoaded, this, &CvivarixView::OnUpdateControls, Qt::UniqueConnection);
}

// The frame loses what it has beyond the form, in either direction; a frame
// smaller than the form keeps its size.
void CvivarixView::ShrinkFrameToFit()
{
    QWidget* pFrame = window();
    if (pFrame->layout())
        pFrame->layout()->activate();
    const QSize excess = ExcessOfClientArea();
    if (!excess.isNull())
        pFrame->resize(pFrame->size() - excess);
}

// What the frame's client area has beyond the form. In a scroll area the
// form keeps its own size; the room is the viewport without scroll bars,
// of which the form needs its own size plus the bars of a side it cuts.
QSize CvivarixView::ExcessOfClientArea() const
{
    QWidget* pViewport = parentWidget();
    const auto* pScrollArea = pViewport ? qobject_cast<FormScrollArea*>(pViewport->parentWidget()) : nullptr;
    if (pScrollArea == nullptr || pScrollArea->viewport() != pViewport)
        return (size() - sizeHint()).expandedTo(QSize(0, 0));
    const QSize room = pScrollArea->maximumViewportSize();
    return room - pScrollArea->FittingClientSize(room);
}

void CvivarixView::Warn(const QString& text)
{
    if (m_warningHandler)
        m_warningHandler(text);
    else
        ShowWarningBox(this, text);
}

void CvivarixView::Notify(const QString& text)
{
    if (m_warningHandler)
        m_warningHandler(text);
    else
        ShowNoticeBox(this, text);
}

void CvivarixView::ShowWarningBox(QWidget* pParent, const QString& text)
{
    QMessageBox::warning(pParent, QString::fromUtf8(AppNames::TITLE), text);
}

// Shown from a timer tick, so it does not wait: a nested event loop there
// would keep the tick's handler on the stack while the window might close.
// The box belongs to the view and goes with it if still open.
void CvivarixView::ShowNoticeBox(QWidget* pParent, const QString& text)
{
    auto* pBox =
        new QMessageBox(QMessageBox::Warning, QString::fromUtf8(AppNames::TITLE), text, QMessageBox::Ok, pParent);
    pBox->setAttribute(Qt::WA_DeleteOnClose);
    pBox->open();
}
