#include "CMainFrame.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>
#include <limits>
#include <memory>

#include "AppNames.h"
#include "AppResources.h"
#include "CAboutBox.h"
#include "CvivarixDoc.h"
#include "CvivarixView.h"
#include "FormScrollArea.h"
#include "RunCommands.h"

namespace {
constexpr char IDLE_MESSAGE[] = "Bereit";
constexpr char PAUSED_MESSAGE[] = "Simulation angehalten";
constexpr char WAITING_MESSAGE[] = "Warte auf den laufenden Simulationsschritt ...";
constexpr char MRU_PLACEHOLDER[] = "Letzte Datei";
// The status bar's key panes, in the order of the indicator table.
constexpr const char* INDICATOR_TEXTS[] = {"UF", "NUM", "RF"};
constexpr int INDICATOR_POLL_MS = 250;
// How long after the first show the window manager's placing is awaited.
constexpr int PLACING_MS = 2000;

// The first local file among dropped URLs, or an empty string.
QString FirstLocalFile(const QMimeData* pData)
{
    if (!pData || !pData->hasUrls()) {
        return QString();
    }
    for (const QUrl& url : pData->urls()) {
        if (url.isLocalFile()) {
            return url.toLocalFile();
        }
    }
    return QString();
}
} // namespace

CMainFrame::CMainFrame(QWidget* pParent)
    : QMainWindow(pParent), m_pDocument(std::make_unique<CvivarixDoc>()),
      m_pView(new CvivarixView(m_pDocument.get(), this)), m_commands(this),
      m_pRunCommands(new RunCommands(this, m_pDocument.get(), m_pView))
{
    setWindowIcon(AppResources::AppIcon());
    setCentralWidget(new FormScrollArea(m_pView, this));
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    ConnectCommands();
    setAcceptDrops(true);
    connect(m_pDocument.get(), &CvivarixDoc::PathChanged, this, &CMainFrame::UpdateCaption);
    // The view's notices (the population limit) stay in the message pane
    // until something else is shown there.
    connect(m_pView, &CvivarixView::StatusMessage, this,
            [this](const QString& strText) { statusBar()->showMessage(strText); });
    connect(m_pView, &CvivarixView::RunStateChanged, this, &CMainFrame::UpdateSimulationCommands);
    // While work waits for a long step the message pane says so; the text
    // goes when the work is done, unless something else has been shown since.
    connect(m_pView, &CvivarixView::WaitingForStepChanged, this, [this](bool bWaiting) {
        const QString strWaiting = QString::fromUtf8(WAITING_MESSAGE);
        if (bWaiting)
            statusBar()->showMessage(strWaiting);
        else if (statusBar()->currentMessage() == strWaiting)
            statusBar()->clearMessage();
    });
    UpdateSimulationCommands();
    UpdateCaption();
    SizeToFitScreen();
}

CMainFrame::~CMainFrame()
{
    // The view goes first: its step thread, which may be stepping the
    // population or drawing it, ends before the document frees it.
    delete takeCentralWidget();
    m_pView = nullptr;
}

CvivarixDoc* CMainFrame::GetDocument() const { return m_pDocument.get(); }

CvivarixView* CMainFrame::GetView() const { return m_pView; }

QAction* CMainFrame::GetCommand(const QString& strId) const { return m_commands.Get(strId); }

QToolBar* CMainFrame::GetToolBar() const { return m_pToolBar; }

const RecentFileList& CMainFrame::GetRecentFileList() const { return m_recentFiles; }

QString CMainFrame::GetIdleMessage() const { return m_pIdleLabel->text(); }

void CMainFrame::CreateMenus()
{
    QMenu* pFile = menuBar()->addMenu(QStringLiteral("&Datei"));
    pFile->addAction(m_commands.Get(CommandId::FILE_NEW));
    pFile->addAction(m_commands.Get(CommandId::FILE_OPEN));
    pFile->addAction(m_commands.Get(CommandId::FILE_SAVE));
    pFile->addAction(m_commands.Get(CommandId::FILE_SAVE_AS));
    pFile->addSeparator();
    pFile->addAction(m_commands.Get(CommandId::FILE_EXPORT_POPULATION));
    pFile->addAction(m_commands.Get(CommandId::FILE_SAVE_PICTURE));
    pFile->addAction(m_commands.Get(CommandId::FILE_EXPORT_RUN));
    pFile->addAction(m_commands.Get(CommandId::FILE_SAVE_STATE));
    pFile->addAction(m_commands.Get(CommandId::FILE_OPEN_STATE));
    pFile->addSeparator();
    for (int i = 0; i < FrameCommands::MRU_FILE_COUNT; ++i) {
        pFile->addAction(m_commands.Get(FrameCommands::MruFileId(i)));
    }
    pFile->addSeparator();
    pFile->addAction(m_commands.Get(CommandId::APP_EXIT));

    QMenu* pEdit = menuBar()->addMenu(QStringLiteral("&Bearbeiten"));
    pEdit->addAction(m_commands.Get(CommandId::EDIT_UNDO));
    pEdit->addSeparator();
    pEdit->addAction(m_commands.Get(CommandId::EDIT_CUT));
    pEdit->addAction(m_commands.Get(CommandId::EDIT_COPY));
    pEdit->addAction(m_commands.Get(CommandId::EDIT_PASTE));

    menuBar()->addMenu(QStringLiteral("&Ansicht"))->setObjectName(QStringLiteral("MENU_VIEW"));
    QMenu* pSimulation = menuBar()->addMenu(QStringLiteral("&Simulation"));
    pSimulation->addAction(m_commands.Get(CommandId::SIMULATION_PAUSE));
    pSimulation->addAction(m_commands.Get(CommandId::SIMULATION_STEP));
    pSimulation->addAction(m_commands.Get(CommandId::SIMULATION_GO_TO_STEP));
    menuBar()->addMenu(QStringLiteral("&Hilfe"))->addAction(m_commands.Get(CommandId::APP_ABOUT));
    UpdateRecentFileMenu();
}

void CMainFrame::CreateToolBar()
{
    m_pToolBar = new QToolBar(QStringLiteral("Symbolleiste"), this);
    m_pToolBar->setObjectName(QStringLiteral("AFX_IDW_TOOLBAR"));
    m_pToolBar->setIconSize(QSize(16, 15));
    m_pToolBar->setMovable(true);
    m_pToolBar->setFloatable(true);
    m_pToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    const char* const apszButtons[] = {CommandId::FILE_NEW,   CommandId::FILE_OPEN, CommandId::FILE_SAVE,  nullptr,
                                       CommandId::EDIT_CUT,   CommandId::EDIT_COPY, CommandId::EDIT_PASTE, nullptr,
                                       CommandId::FILE_PRINT, CommandId::APP_ABOUT};
    for (const char* pszId : apszButtons) {
        if (pszId) {
            m_pToolBar->addAction(m_commands.Get(QString::fromLatin1(pszId)));
        } else {
            m_pToolBar->addSeparator();
        }
    }
    addToolBar(Qt::TopToolBarArea, m_pToolBar);

    // The toolbar's own toggle knows when the bar is closed or floated; it
    // becomes the Ansicht menu's command.
    m_commands.Adopt(CommandId::VIEW_TOOLBAR, m_pToolBar->toggleViewAction());
    auto* pViewMenu = menuBar()->findChild<QMenu*>(QStringLiteral("MENU_VIEW"));
    pViewMenu->addAction(m_commands.Get(CommandId::VIEW_TOOLBAR));
    pViewMenu->addAction(m_commands.Get(CommandId::VIEW_STATUS_BAR));
}

void CMainFrame::CreateStatusBar()
{
    // The idle text is a widget of the message pane: a command's status
    // text covers it while shown and uncovers it when cleared.
    m_pIdleLabel = new QLabel(QString::fromUtf8(IDLE_MESSAGE), this);
    m_pIdleLabel->setObjectName(QStringLiteral("AFX_IDS_IDLEMESSAGE"));
    statusBar()->setObjectName(QStringLiteral("AFX_IDW_STATUS_BAR"));
    statusBar()->addWidget(m_pIdleLabel, 1);
    const char* const apszIds[] = {"ID_INDICATOR_CAPS", "ID_INDICATOR_NUM", "ID_INDICATOR_SCRL"};
    for (int i = 0; i < 3; ++i) {
        auto* pPane = new QLabel(this);
        pPane->setObjectName(QString::fromLatin1(apszIds[i]));
        pPane->setAlignment(Qt::AlignCenter);
        pPane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Wide enough for its text whether shown or not, so nothing shifts.
        pPane->setMinimumWidth(pPane->fontMetrics().horizontalAdvance(QString::fromLatin1(INDICATOR_TEXTS[i])) +
                               2 * pPane->fontMetrics().averageCharWidth());
        statusBar()->addPermanentWidget(pPane);
        m_apIndicators[i] = pPane;
    }
    // Lock keys change outside the program too, so their state is polled.
    const std::optional<KeyLockState> state = KeyIndicators::ReadLockState();
    ShowKeyIndicators(state);
    if (state) {
        connect(&m_indicatorTimer, &QTimer::timeout, this,
                [this] { ShowKeyIndicators(KeyIndicators::ReadLockState()); });
        m_indicatorTimer.start(INDICATOR_POLL_MS);
    }
}

void CMainFrame::ShowKeyIndicators(const std::optional<KeyLockState>& state)
{
    const bool abOn[] = {state && state->bCapsLock, state && state->bNumLock, state && state->bScrollLock};
    for (int i = 0; i < 3; ++i) {
        m_apIndicators[i]->setText(abOn[i] ? QString::fromLatin1(INDICATOR_TEXTS[i]) : QString());
    }
}

void CMainFrame::ConnectCommands()
{
    connect(m_commands.Get(CommandId::FILE_NEW), &QAction::triggered, this, &CMainFrame::OnFileNew);
    connect(m_commands.Get(CommandId::FILE_OPEN), &QAction::triggered, this, &CMainFrame::OnFileOpen);
    connect(m_commands.Get(CommandId::FILE_SAVE), &QAction::triggered, this, &CMainFrame::OnFileSave);
    connect(m_commands.Get(CommandId::FILE_SAVE_AS), &QAction::triggered, this, &CMainFrame::OnFileSaveAs);
    connect(m_commands.Get(CommandId::APP_EXIT), &QAction::triggered, this, &QWidget::close);
    connect(m_commands.Get(CommandId::APP_ABOUT), &QAction::triggered, this, &CMainFrame::OnAppAbout);
    for (int i = 0; i < FrameCommands::MRU_FILE_COUNT; ++i) {
        connect(m_commands.Get(FrameCommands::MruFileId(i)), &QAction::triggered, this,
                [this, i] { OnOpenRecentFile(i); });
    }
    connect(m_commands.Get(CommandId::FILE_EXPORT_POPULATION), &QAction::triggered, m_pRunCommands,
            &RunCommands::OnExportPopulationData);
    connect(m_commands.Get(CommandId::FILE_SAVE_PICTURE), &QAction::triggered, m_pRunCommands,
            &RunCommands::OnSavePicture);
    connect(m_commands.Get(CommandId::FILE_EXPORT_RUN), &QAction::triggered, m_pRunCommands, &RunCommands::OnExportRun);
    connect(m_commands.Get(CommandId::FILE_SAVE_STATE), &QAction::triggered, m_pRunCommands, &RunCommands::OnSaveState);
    connect(m_commands.Get(CommandId::FILE_OPEN_STATE), &QAction::triggered, m_pRunCommands, &RunCommands::OnOpenState);
    QAction* pPauseCommand = m_commands.Get(CommandId::SIMULATION_PAUSE);
    pPauseCommand->setCheckable(true);
    connect(pPauseCommand, &QAction::triggered, this, [this] {
        m_pView->OnPauseContinue();
        UpdateSimulationCommands(); // the tick shows the pause, not the click
    });
    connect(m_commands.Get(CommandId::SIMULATION_STEP), &QAction::triggered, m_pView, &CvivarixView::OnSingleStep);
    connect(m_commands.Get(CommandId::SIMULATION_GO_TO_STEP), &QAction::triggered, m_pRunCommands,
            &RunCommands::OnGoToStep);
    QAction* pStatusBarCommand = m_commands.Get(CommandId::VIEW_STATUS_BAR);
    pStatusBarCommand->setCheckable(true);
    pStatusBarCommand->setChecked(true);
    connect(pStatusBarCommand, &QAction::toggled, statusBar(), &QWidget::setVisible);
}

void CMainFrame::UpdateRecentFileMenu()
{
    // Entry 1 stands in as the greyed "Letzte Datei" while the list is empty.
    for (int i = 0; i < FrameCommands::MRU_FILE_COUNT; ++i) {
        QAction* pAction = m_commands.Get(FrameCommands::MruFileId(i));
        const bool bListed = i < m_recentFiles.GetSize();
        pAction->setText(bListed ? m_recentFiles.GetDisplayName(i) : QString::fromUtf8(MRU_PLACEHOLDER));
        pAction->setEnabled(bListed);
        pAction->setVisible(bListed || i == 0);
    }
}

void CMainFrame::UpdateCaption() { setWindowTitle(m_pDocument->GetTitle() + QStringLiteral(" - ") + AppNames::TITLE); }

// The form's natural size with menu, toolbar and status bar around it, as
// far as the screen's available area allows; the form scrolls in whatever
// is left out. The view's initial update then shrinks the frame to the form
// as ever, which here changes nothing.
void CMainFrame::SizeToFitScreen()
{
    const QScreen* pScreen = screen();
    if (pScreen == nullptr) {
        resize(sizeHint());
        return;
    }
    const auto* pClient = static_cast<const FormScrollArea*>(centralWidget());
    const QSize bars = sizeHint() - pClient->sizeHint();
    const QSize room = pScreen->availableGeometry().size() - FrameMarginsSize() - bars;
    resize(bars + pClient->FittingClientSize(room));
}

// What the window manager's decorations add around the window, once known.
QSize CMainFrame::FrameMarginsSize() const
{
    const QSize frame = frameGeometry().size();
    return (frame - size()).expandedTo(QSize(0, 0));
}

// Once shown, with its decorations, the whole window lies on its screen:
// made smaller where it is larger than the available area, then moved in.
void CMainFrame::KeepOnScreen()
{
    const QScreen* pScreen = screen();
    if (pScreen == nullptr)
        return;
    const QRect available = pScreen->availableGeometry();
    if (available.contains(frameGeometry()))
        return;
    const QSize frame = frameGeometry().size();
    if (frame.width() > available.width() || frame.height() > available.height()) {
        const auto* pClient = static_cast<const FormScrollArea*>(centralWidget());
        const QSize bars = size() - pClient->size();
        resize(bars + pClient->FittingClientSize(available.size() - FrameMarginsSize() - bars));
    }
    QRect placed = frameGeometry();
    placed.moveLeft(std::clamp(placed.left(), available.left(),
                               std::max(available.left(), available.right() + 1 - placed.width())));
    placed.moveTop(
        std::clamp(placed.top(), available.top(), std::max(available.top(), available.bottom() + 1 - placed.height())));
    move(placed.topLeft());
}

void CMainFrame::showEvent(QShowEvent* pEvent)
{
    QMainWindow::showEvent(pEvent);
    if (!m_bShownOnce) {
        m_bShownOnce = true;
        m_placingDeadline.setRemainingTime(PLACING_MS);
        QMetaObject::invokeMethod(this, &CMainFrame::KeepOnScreen, Qt::QueuedConnection);
    }
}

// A window manager frames and places a new window a little after it is
// shown, and only then are its decorations known; what it does in that
// time is checked again.
void CMainFrame::moveEvent(QMoveEvent* pEvent)
{
    QMainWindow::moveEvent(pEvent);
    if (m_bShownOnce && !m_placingDeadline.hasExpired())
        QMetaObject::invokeMethod(this, &CMainFrame::KeepOnScreen, Qt::QueuedConnection);
}

// The commands follow the run: the tick on Anhalten while paused, the
// exports once a run has begun, and the message pane tells of the pause.
void CMainFrame::UpdateSimulationCommands()
{
    QAction* pPause = m_commands.Get(CommandId::SIMULATION_PAUSE);
    pPause->setEnabled(m_pView->CanPause());
    pPause->setChecked(m_pView->IsPaused());
    m_commands.Get(CommandId::SIMULATION_STEP)->setEnabled(m_pView->CanSingleStep());
    const bool bHasRun = m_pView->GetRunRecorder().HasRun();
    m_commands.Get(CommandId::FILE_EXPORT_POPULATION)->setEnabled(bHasRun);
    m_commands.Get(CommandId::FILE_EXPORT_RUN)->setEnabled(bHasRun);
    m_commands.Get(CommandId::FILE_SAVE_STATE)->setEnabled(m_pView->GetRunRecorder().IsRunning());
    m_commands.Get(CommandId::SIMULATION_GO_TO_STEP)->setEnabled(m_pView->CanGoBack());
    m_pIdleLabel->setText(QString::fromUtf8(m_pView->IsPaused() ? PAUSED_MESSAGE : IDLE_MESSAGE));
}

void CMainFrame::OnFileNew()
{
    m_pDocument->OnNewDocument();
    UpdateCaption();
    m_pView->OnInitialUpdate();
}

bool CMainFrame::OpenDocument(const QString& strPath, QString* pError)
{
    if (!m_pDocument->OnOpenDocument(strPath, pError)) {
        return false;
    }
    m_recentFiles.Add(m_pDocument->GetPathName());
    UpdateRecentFileMenu();
    UpdateCaption();
    m_pView->OnInitialUpdate();
    return true;
}

bool CMainFrame::OpenDocumentFile(const QString& strPath)
{
    QString strError;
    if (OpenDocument(strPath, &strError)) {
        return true;
    }
    ReportError(strError);
    return false;
}

bool CMainFrame::SaveDocumentFile(const QString& strPath)
{
    QString strError;
    if (!m_pDocument->OnSaveDocument(strPath, &strError)) {
        ReportError(strError);
        return false;
    }
    m_recentFiles.Add(m_pDocument->GetPathName());
    UpdateRecentFileMenu();
    UpdateCaption();
    return true;
}

void CMainFrame::OnFileOpen()
{
    const QString strPath = PromptForFileName(true);
    if (!strPath.isEmpty()) {
        OpenDocumentFile(strPath);
    }
}

void CMainFrame::OnFileSave()
{
    if (m_pDocument->GetPathName().isEmpty()) {
        OnFileSaveAs();
    } else {
        SaveDocumentFile(m_pDocument->GetPathName());
    }
}

void CMainFrame::OnFileSaveAs()
{
    const QString strPath = PromptForFileName(false);
    if (!strPath.isEmpty()) {
        SaveDocumentFile(strPath);
    }
}

void CMainFrame::OnOpenRecentFile(int nIndex)
{
    const QString strPath = m_recentFiles.GetPath(nIndex);
    if (strPath.isEmpty()) {
        return;
    }
    if (!OpenDocumentFile(strPath)) {
        // A file that can no longer be opened leaves the list.
        m_recentFiles.Remove(nIndex);
        UpdateRecentFileMenu();
    }
}

void CMainFrame::OnAppAbout()
{
    CAboutBox box(this);
    box.exec();
}

QString CMainFrame::PromptForFileName(bool bOpen)
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(bOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters({AppNames::FILE_FILTER, AppNames::ALL_FILES_FILTER});
    // A name typed without an extension gets ".sim".
    dialog.setDefaultSuffix(AppNames::FILE_SUFFIX);
    const QString strCurrent = m_pDocument->GetPathName();
    if (!strCurrent.isEmpty()) {
        dialog.setDirectory(QFileInfo(strCurrent).absolutePath());
    }
    if (!bOpen) {
        dialog.setWindowTitle(QStringLiteral("Save As"));
        dialog.selectFile(m_pDocument->GetTitle());
    } else {
        dialog.setWindowTitle(QStringLiteral("Open"));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().constFirst();
}

void CMainFrame::ReportError(const QString& strMessage) { QMessageBox::warning(this, AppNames::TITLE, strMessage); }

void CMainFrame::dragEnterEvent(QDragEnterEvent* pEvent)
{
    if (!FirstLocalFile(pEvent->mimeData()).isEmpty()) {
        pEvent->acceptProposedAction();
    }
}

void CMainFrame::dropEvent(QDropEvent* pEvent)
{
    const QString strPath = FirstLocalFile(pEvent->mimeData());
    if (strPath.isEmpty()) {
        return;
    }
    pEvent->acceptProposedAction();
    // Opened once the drag has finished, so the source is not kept waiting
    // by an error box.
    QMetaObject::invokeMethod(
        this, [this, strPath] { OpenDocumentFile(strPath); }, Qt::QueuedConnection);
}
