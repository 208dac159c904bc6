#include "CvivarixView.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStringList>
#include <utility>
#include <vector>

#include "AppNames.h"
#include "CLifeformList.h"
#include "CvivarixDoc.h"
#include "EditNumber.h"
#include "FormCheckBox.h"
#include "FieldSize.h"
#include "FormScrollArea.h"
#include "FormTemplate.h"
#include "SimParameters.h"

namespace {

// The field is drawn unscaled from the top-left corner, and the diagram as
// far as its minimum size: their client areas are at least that large.
constexpr QSize WORLD_MIN_CLIENT(FIELD_WIDTH, FIELD_HEIGHT);
constexpr QSize DIAGRAM_MIN_CLIENT(CDiagram::MIN_WIDTH, CDiagram::MIN_HEIGHT);

// A trackbar's default range, 0 to 100, and its default page, a fifth of it.
constexpr int SLIDER_MIN = 0;
constexpr int SLIDER_MAX = 100;
constexpr int SLIDER_PAGE = 20;

QSlider* CreateSlider(QWidget* pParent)
{
    auto* pSlider = new QSlider(Qt::Horizontal, pParent);
    pSlider->setRange(SLIDER_MIN, SLIDER_MAX);
    pSlider->setPageStep(SLIDER_PAGE);
    pSlider->setTickPosition(QSlider::NoTicks);
    return pSlider;
}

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
      m_world(this), m_diagram(this)
{
    CreateControls();
    StackAndTabInTemplateOrder();
    ConnectControls();
    resize(sizeHint());
}

// The world display's destructor, as a member, deletes the population still
// in the list; the timers stop with their objects.
CvivarixView::~CvivarixView() = default;

CvivarixDoc* CvivarixView::GetDocument() const { return m_pDocument; }

QSize CvivarixView::sizeHint() const { return m_layout.FormSize(); }

CWorld& CvivarixView::GetWorld() { return m_world; }

CDiagram& CvivarixView::GetDiagram() { return m_diagram; }

bool CvivarixView::IsStepTimerActive() const { return m_stepTimer.isActive(); }

int CvivarixView::GetStepInterval() const { return m_stepTimer.interval(); }

bool CvivarixView::IsRedrawTimerActive() const { return m_redrawTimer.isActive(); }

int CvivarixView::GetRedrawInterval() const { return m_redrawTimer.interval(); }

void CvivarixView::SetWarningHandler(WarningHandler handler) { m_warningHandler = std::move(handler); }

void CvivarixView::SetPopulationLimit(std::int32_t nLimit) { GetDocument()->GetSimulation().SetPopulationLimit(nLimit); }

std::int32_t CvivarixView::GetPopulationLimit() const
{
    return static_cast<std::int32_t>(GetDocument()->GetSimulation().PopulationLimit());
}

bool CvivarixView::IsPaused() const { return m_bPaused; }

bool CvivarixView::CanPause() const { return m_bPaused || m_stepTimer.isActive(); }

bool CvivarixView::CanSingleStep() const { return !m_stepTimer.isActive(); }

const RunRecorder& CvivarixView::GetRunRecorder() const { return m_runRecorder; }

void CvivarixView::CreateControls()
{
    const QFont dialogFont = FormLayout::DialogFont();
    std::vector<std::pair<QLabel*, int>> captions;
    for (const FormControl& control : FormTemplate::Controls()) {
        QWidget* pWidget = CreateControl(control);
        if (control.nId != -1)
            pWidget->setObjectName(QString::fromLatin1(control.pszName));
        if (control.nBuddyId != 0)
            captions.emplace_back(static_cast<QLabel*>(pWidget), control.nBuddyId);
        if (pWidget == &m_world) {
            PlaceBorder(pWidget, m_layout.WorldRect());
        } else if (pWidget == &m_diagram) {
            PlaceBorder(pWidget, m_layout.DiagramRect());
            // The static text's caption, replaced on screen by the diagram's painting.
            pWidget->setAccessibleName(QString::fromUtf8(control.pszCaption));
        } else {
            pWidget->setFont(dialogFont);
            pWidget->setGeometry(m_layout.Place(control.rect));
        }
    }
    m_pStepsPerSecondEdit = Control<QLineEdit>(FormTemplate::IDC_STEPS_PER_SECOND);
    m_pAnimalPopulationEdit = Control<QLineEdit>(FormTemplate::IDC_ANIMAL_POPULATION);
    m_pFoodPopulationEdit = Control<QLineEdit>(FormTemplate::IDC_FOOD_POPULATION);
    m_pFoodRaiseSpeedSlider = Control<QSlider>(FormTemplate::IDC_FOOD_RAISE_SPEED);
    m_pHungryLevelSlider = Control<QSlider>(FormTemplate::IDC_HUNGRY_LEVEL);
    m_pReproductionLevelSlider = Control<QSlider>(FormTemplate::IDC_REPRODUCTION_LEVEL);
    m_pSegmentationLevelSlider = Control<QSlider>(FormTemplate::IDC_SEGMENTATION_LEVEL);
    m_pRandomizeCheck = Control<QCheckBox>(FormTemplate::IDC_RANDOMIZE);
    m_pDisableViewCheck = Control<QCheckBox>(FormTemplate::IDC_DISABLE_VIEW);
    // A caption may come before the control it names, so they meet once all exist.
    for (const auto& [pCaption, nBuddyId] : captions)
        NameByCaption(pCaption, nBuddyId);
}

// A screen reader announces an edit box or a slider by the static text that
// labels it on the form.
void CvivarixView::NameByCaption(QLabel* pCaption, int nBuddyId)
{
    QWidget* pBuddy = Control<QWidget>(nBuddyId);
    pCaption->setBuddy(pBuddy);
    pBuddy->setAccessibleName(pCaption->text());
}

QWidget* CvivarixView::CreateControl(const FormControl& control)
{
    const QString caption = QString::fromUtf8(control.pszCaption);
    switch (control.kind) {
    case FormControl::Kind::World:
        return &m_world;
    case FormControl::Kind::Diagram:
        return &m_diagram;
    case FormControl::Kind::PushButton:
        return new QPushButton(caption, this);
    case FormControl::Kind::Edit:
        return new QLineEdit(this);
    case FormControl::Kind::Static:
        return new QLabel(caption, this);
    case FormControl::Kind::Slider:
        return CreateSlider(this);
    case FormControl::Kind::CheckBox:
        return new FormCheckBox(caption, this);
    case FormControl::Kind::GroupBox:
        return new QGroupBox(caption, this);
    }
    return nullptr;
}

// A display's client area is its widget; the one-pixel border is a frame
// just behind it.
void CvivarixView::PlaceBorder(QWidget* pDisplay, const QRect& outer)
{
    auto* pBorder = new QFrame(this);
    pBorder->setFrameStyle(QFrame::Box | QFrame::Plain);
    pBorder->setLineWidth(FormLayout::BORDER);
    QPalette palette = pBorder->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    pBorder->setPalette(palette);
    pBorder->setGeometry(outer);
    pDisplay->setGeometry(FormLayout::ClientArea(outer));
    pBorder->stackUnder(pDisplay);
}

// The first control of the template lies on top and comes first in the tab
// chain; a group box, late in the template, lies behind its controls.
void CvivarixView::StackAndTabInTemplateOrder()
{
    QWidget* pPreviousFocusable = nullptr;
    for (const FormControl& control : FormTemplate::Controls()) {
        if (control.nId == -1)
            continue;
        QWidget* pWidget = Control<QWidget>(control.nId);
        if (!(pWidget->focusPolicy() & Qt::TabFocus))
            continue;
        if (pPreviousFocusable)
            QWidget::setTabOrder(pPreviousFocusable, pWidget);
        pPreviousFocusable = pWidget;
    }
    for (QGroupBox* pGroup : findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
        pGroup->lower();
}

void CvivarixView::ConnectControls()
{
    connect(Control<QPushButton>(FormTemplate::IDC_START), &QPushButton::clicked, this, &CvivarixView::OnStart);
    connect(&m_stepTimer, &QTimer::timeout, this, [this] { NoteTickDue(TIMER_STEP); });
    m_world.installEventFilter(this);
    m_diagram.installEventFilter(this);
    connect(&m_redrawTimer, &QTimer::timeout, this, [this] { NoteTickDue(TIMER_REDRAW); });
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

bool CvivarixView::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // A display uncovered or grabbed while a step runs shows the population
    // once the step is over; the step is noted when its own turn comes.
    if (pEvent->type() == QEvent::Paint && (pWatched == &m_world || pWatched == &m_diagram)) {
        m_stepThread.Wait();
        return QWidget::eventFilter(pWatched, pEvent);
    }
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
    const QString name = QString::fromLatin1(FormTemplate::Control(nId).pszName);
    return findChild<Widget*>(name, Qt::FindDirectChildrenOnly);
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

// Seeding past the limit would only make a run that cannot take a step, and
// two counts of a million each would be the largest allocation of all.
bool CvivarixView::FitsPopulationLimit(const InitialValues& values)
{
    const Simulation& simulation = GetDocument()->GetSimulation();
    if (simulation.FitsLimit(values.nAnimals, values.nFood))
        return true;
    Warn(QStringLiteral("Start would bring the population to %1 lifeforms, above the limit of %2: "
                        "enter smaller counts, or press Reset first.")
             .arg(simulation.CountAfterStart(values.nAnimals, values.nFood))
             .arg(simulation.PopulationLimit()));
    SelectForRetyping(values.nAnimals != 0 ? m_pAnimalPopulationEdit : m_pFoodPopulationEdit);
    return false;
}

// Called once the refusal has been read (the box is modal): typing then
// replaces the refused text.
void CvivarixView::SelectForRetyping(QLineEdit* pEdit)
{
    pEdit->setFocus(Qt::OtherFocusReason);
    pEdit->selectAll();
}

void CvivarixView::OnStart()
{
    UpdateData(true);
    const std::optional<InitialValues> values = ReadInitialValues();
    // The step in progress counts towards the limit, and draws from the
    // random source that the seeding goes on from.
    FinishStep();
    if (!values || !FitsPopulationLimit(*values))
        return;

    m_bPopulationLimitReported = false;
    Simulation& simulation = GetDocument()->GetSimulation();
    CLifeformList* pList = &simulation.List();
    // The journal needs the random state the seeding starts from.
    const std::uint32_t nRandomStateBefore = simulation.Random().State();
    simulation.Start(values->nAnimals, values->nFood);
    m_runRecorder.NoteStart(nRandomStateBefore, simulation.Record(), values->nAnimals, values->nFood,
                            simulation.Count());
    m_diagram.SetList(pList);
    m_world.SetList(pList);
    m_bWorldPictureCurrent = false;

    // A period of 0 ms ticks whenever the event loop is otherwise idle;
    // each tick is one step, so repaints and input still get their turn.
    if (values->nStepsPerSecond != 0)
        m_stepTimer.start(static_cast<int>(1000u / values->nStepsPerSecond));
    else if (m_bPaused)
        m_stepTimer.start(); // Start ends a pause; a rate of 0 keeps the held period
    m_bPaused = false;
    m_redrawTimer.start(REDRAW_PERIOD_MS);
    emit RunStateChanged();
}

void CvivarixView::OnRefresh()
{
    UpdateData(true);
    const std::optional<InitialValues> values = ReadInitialValues();
    if (!values)
        return;

    FinishStep();
    SimParameters* pParams = GetDocument()->GetParams();
    // The 32 bits go in unchanged: a rate above 2147483647 is stored negative.
    pParams->nStepsPerSecond = static_cast<std::int32_t>(values->nStepsPerSecond);
    pParams->nAnimalPopulation = static_cast<std::int32_t>(values->nAnimals);
    pParams->nFoodPopulation = static_cast<std::int32_t>(values->nFood);
    NoteRecordChange(RecordChange::Refresh);
}

// Both displays repaint at once, so that Reset shows it worked: the field
// grey, the diagram its axes and one sample of 0 animals and 0 food plants
// (every paint takes a sample). A view never seen is not painted.
void CvivarixView::OnReset()
{
    FinishStep();
    GetDocument()->GetSimulation().Reset();
    m_stepTimer.stop();
    m_redrawTimer.stop();
    m_diagram.ResetHistory();
    if (m_bPopulationLimitReported) {
        m_bPopulationLimitReported = false;
        emit StatusMessage(QString()); // the notice no longer holds
    }
    m_runRecorder.NoteReset();
    m_bPaused = false;
    emit RunStateChanged();
    m_world.PopulationChanged();
    m_bWorldPictureCurrent = false;
    m_world.repaint();
    m_diagram.repaint();
}

void CvivarixView::OnReleasedCaptureFoodRaiseSpeed()
{
    UpdateData(true);
    FinishStep();
    GetDocument()->GetParams()->nFoodRaiseSpeed = m_nFoodRaiseSpeedPos;
    NoteRecordChange(RecordChange::Slider);
}

void CvivarixView::OnReleasedCaptureHungryLevel()
{
    UpdateData(true);
    FinishStep();
    GetDocument()->GetParams()->nHungryLevel = m_nHungryLevelPos * 10;
    NoteRecordChange(RecordChange::Slider);
}

void CvivarixView::OnReleasedCaptureReproductionLevel()
{
    UpdateData(true);
    FinishStep();
    GetDocument()->GetParams()->nReproductionLevel = m_nReproductionLevelPos * 10;
    NoteRecordChange(RecordChange::Slider);
}

// The reload does not take the 50 off again, so releasing this slider
// unmoved raises the level: 200 is shown at 20 and stored back as 250.
void CvivarixView::OnReleasedCaptureSegmentationLevel()
{
    UpdateData(true);
    FinishStep();
    GetDocument()->GetParams()->nSegmentationLevel = (m_nSegmentationLevelPos + 5) * 10;
    NoteRecordChange(RecordChange::Slider);
}

void CvivarixView::OnRandomize()
{
    UpdateData(true);
    FinishStep();
    GetDocument()->GetParams()->bRandomize = m_bRandomize;
    NoteRecordChange(RecordChange::Randomize);
}

void CvivarixView::OnDisableView() { UpdateData(true); }

void CvivarixView::OnTimer(int nIDEvent)
{
    // A reload posted before this tick comes first, as posted messages come
    // before timer ticks: otherwise, at a large population, a new or opened
    // document would wait for a step and a repaint before its controls show.
    while (m_nPostedReloads > 0)
        RunPostedReload();
    switch (nIDEvent) {
    case TIMER_REDRAW:
        FinishStep(); // the displays show the population between two steps
        if (m_bDisableView == 0) {
            m_world.repaint();
            m_bWorldPictureCurrent = true;
        }
        m_diagram.repaint(); // the diagram samples the population as it paints
        break;
    case TIMER_STEP:
        if (!m_bPaused) // a tick already due when the pause began
            StepBelowPopulationLimit();
        break;
    default:
        break;
    }
}

// A tick waits behind whatever was posted before it, as a timer message
// waits behind posted messages and input, and the ticks due are handled one
// at a time, each behind what came while the one before ran: at a large
// population a key press waits for one repaint at most. A step tick only
// begins its step, on the step thread; the window answers meanwhile, and
// the ticks due wait until the step has been taken, so that a step never
// overlaps a repaint or the step after it. As with the platform's timers,
// each timer has at most one tick pending.
void CvivarixView::NoteTickDue(int nIDEvent)
{
    (nIDEvent == TIMER_STEP ? m_bStepTickDue : m_bRedrawTickDue) = true;
    PostDueTick();
}

void CvivarixView::PostDueTick()
{
    if (m_bDueTickPosted)
        return;
    m_bDueTickPosted = true;
    QMetaObject::invokeMethod(this, &CvivarixView::RunDueTick, Qt::QueuedConnection);
}

// When both are due they take turns. A timer stopped meanwhile (Reset, a
// pause, the limit) loses its pending tick.
void CvivarixView::RunDueTick()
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
        while (m_nPostedReloads > 0)
            RunPostedReload();
        if (!m_bPaused)
            BeginStepBelowPopulationLimit();
    } else if (IsWorldDrawnOnStepThread()) {
        BeginDrawingWorld(); // the repaint stays due, and shows the picture once drawn
    } else {
        m_nLastTick = TIMER_REDRAW;
        m_bRedrawTickDue = false;
        OnTimer(TIMER_REDRAW);
    }
    if (m_bStepTickDue || m_bRedrawTickDue)
        PostDueTick();
}

// A step is taken only below the limit, so a tick still queued when the
// timer stopped, or a direct call, cannot grow the population further.
// Every step of the view is taken on the step thread.
void CvivarixView::StepBelowPopulationLimit()
{
    BeginStepBelowPopulationLimit();
    FinishStep();
}

void CvivarixView::BeginStepBelowPopulationLimit()
{
    FinishStep();
    Simulation& simulation = GetDocument()->GetSimulation();
    if (simulation.AtLimit()) {
        StopAtPopulationLimit();
        return;
    }
    m_stepThreadWork = StepThreadWork::Step;
    if (!IsRepaintDueAfterStep()) {
        m_stepThread.Begin(simulation);
        return;
    }
    m_drawnAheadSize = m_world.size();
    m_stepThread.Begin(simulation, [this, size = m_drawnAheadSize] { m_drawnAhead = m_world.DrawAhead(size); });
}

// A repaint of the world display will follow the step: the step thread
// then draws the population as it leaves it, so that the repaint on the
// window's thread is a copy of that picture, however large the population.
// A step that takes longer than the repaint period, as a large one does,
// is always followed by a repaint; a quick one only when the repaint is
// about due, so that a small population is not drawn after every step.
bool CvivarixView::IsRepaintDueAfterStep()
{
    if (m_bDisableView != 0 || !m_redrawTimer.isActive() || !m_world.isVisible())
        return false;
    return m_bRedrawTickDue || std::chrono::milliseconds(m_redrawTimer.remainingTime()) <= m_stepThread.LastStepTime();
}

// A population left by a step that was not drawn ahead, or new: its
// repaint would hold the window's thread.
bool CvivarixView::IsWorldDrawnOnStepThread() const
{
    return m_bDisableView == 0 && !m_bWorldPictureCurrent && m_world.isVisible() &&
           GetDocument()->GetList()->m_nCount >= DRAW_ON_STEP_THREAD_FROM;
}

void CvivarixView::BeginDrawingWorld()
{
    m_stepThreadWork = StepThreadWork::Drawing;
    m_drawnAheadSize = m_world.size();
    m_stepThread.BeginWithoutStep([this, size = m_drawnAheadSize] { m_drawnAhead = m_world.DrawAhead(size); });
}

bool CvivarixView::IsStepRunning() const { return m_stepThreadWork != StepThreadWork::None; }

void CvivarixView::FinishStep()
{
    if (!IsStepRunning())
        return;
    m_stepThread.Wait();
    if (std::exchange(m_stepThreadWork, StepThreadWork::None) == StepThreadWork::Step) {
        NoteStepTaken();
        return;
    }
    m_world.ShowDrawnAhead(std::exchange(m_drawnAhead, QImage()), m_drawnAheadSize);
    m_bWorldPictureCurrent = true;
}

// Every step of the view is noted here, and tells the world display.
void CvivarixView::NoteStepTaken()
{
    m_bWorldPictureCurrent = !m_drawnAhead.isNull();
    m_world.ShowDrawnAhead(std::exchange(m_drawnAhead, QImage()), m_drawnAheadSize); // none: drawn at the next paint
    if (const std::optional<PopulationCount> count = m_stepThread.LastStepResult())
        m_runRecorder.NoteStep(*count);
    emit StepTaken();
    if (GetDocument()->GetSimulation().AtLimit())
        StopAtPopulationLimit();
}

// Posted by the step thread after each step. A step already waited for
// leaves nothing to note; one begun after it is still running.
void CvivarixView::OnStepThreadFinished()
{
    if (IsStepRunning() && !m_stepThread.IsBusy())
        FinishStep();
    PostDueTick();
}

// The redraw timer keeps running: the population stays on screen and the
// diagram goes on sampling it.
void CvivarixView::StopAtPopulationLimit()
{
    // Stepping is over until Reset, so a pause has nothing left to continue.
    const bool bWasStepping = m_stepTimer.isActive() || m_bPaused;
    m_stepTimer.stop();
    m_bPaused = false;
    if (bWasStepping)
        emit RunStateChanged();
    if (m_bPopulationLimitReported)
        return;
    m_bPopulationLimitReported = true;
    const std::int32_t nCount = GetDocument()->GetList()->m_nCount;
    const QString text = QStringLiteral("Population limit reached: %1 lifeforms (the limit is %2). "
                                        "Stepping has stopped; the population stays on screen until Reset.")
                             .arg(nCount)
                             .arg(GetPopulationLimit());
    // The status bar's message pane holds a short form; the box says it all.
    emit StatusMessage(QStringLiteral("Population limit reached: %1 lifeforms, stepping stopped").arg(nCount));
    if (m_warningHandler)
        m_warningHandler(text);
    else
        ShowNoticeBox(this, text);
}

void CvivarixView::OnUpdateControls()
{
    SimParameters& params = *GetDocument()->GetParams();
    // Only a file read into the record changes it before a reload; the
    // other reloads find it as the journal last gave it.
    NoteRecordChange(RecordChange::File);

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

// The step timer stops and later resumes with the period it had; the redraw
// timer goes on, so the field and the diagram stay live.
void CvivarixView::OnPauseContinue()
{
    FinishStep(); // the step in progress is the last one before the pause
    if (m_bPaused) {
        m_bPaused = false;
        m_stepTimer.start();
    } else if (m_stepTimer.isActive()) {
        m_stepTimer.stop();
        m_bPaused = true;
    } else {
        return;
    }
    emit RunStateChanged();
}

// A step as a tick would take it, then both displays at once: the user
// asked to see this step, so "Disable view", which spares the field the
// timer's repaints, does not hold it back.
void CvivarixView::OnSingleStep()
{
    if (!CanSingleStep())
        return;
    StepBelowPopulationLimit();
    m_world.repaint();
    m_diagram.repaint(); // the diagram samples the population as it paints
}

void CvivarixView::NoteRecordChange(RecordChange change)
{
    m_runRecorder.NoteRecord(change, *GetDocument()->GetParams());
}

void CvivarixView::OnInitialUpdate()
{
    m_world.PopulationChanged(); // a new or opened document: paint afresh
    m_bWorldPictureCurrent = false;
    UpdateData(false);
    ShrinkFrameToFit();
    ++m_nPostedReloads;
    QMetaObject::invokeMethod(this, &CvivarixView::RunPostedReload, Qt::QueuedConnection);
    connect(GetDocument(), &CvivarixDoc::RecordLoaded, this, &CvivarixView::OnUpdateControls, Qt::UniqueConnection);
}

// A reload already run ahead of a timer tick leaves nothing for its posted call.
void CvivarixView::RunPostedReload()
{
    if (m_nPostedReloads == 0)
        return;
    --m_nPostedReloads;
    OnUpdateControls();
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
