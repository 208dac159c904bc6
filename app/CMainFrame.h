#pragma once
#include <QDeadlineTimer>
#include <QMainWindow>
#include <QTimer>
#include <memory>
#include <optional>

#include "FrameCommands.h"
#include "KeyIndicators.h"
#include "RecentFileList.h"

class CvivarixDoc;
class CvivarixView;
class RunCommands;
class QLabel;
class QMenu;
class QToolBar;

// The main window: menu, toolbar and status bar around the control panel,
// and the file commands around the one document. The document and the view
// live as long as the frame; New and Open reuse them, then give the view its
// initial update again. Nothing is ever marked modified, so no command asks
// to save.
class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    explicit CMainFrame(QWidget* pParent = nullptr);
    ~CMainFrame() override;

    CvivarixDoc* GetDocument() const;
    CvivarixView* GetView() const;
    // The commands on the run as a whole (exports, states, go back).
    RunCommands& GetRunCommands() const { return *m_pRunCommands; }
    QAction* GetCommand(const QString& strId) const; // by command id, e.g. "ID_FILE_NEW"
    QToolBar* GetToolBar() const;
    const RecentFileList& GetRecentFileList() const;

    // Opens a file into the document; on success the caption, the recent
    // list and the view follow. On failure nothing has changed and pError
    // says why; OpenDocumentFile also shows that to the user.
    bool OpenDocument(const QString& strPath, QString* pError);
    bool OpenDocumentFile(const QString& strPath);
    bool SaveDocumentFile(const QString& strPath);

    // Shows the three lock keys, or empty panes where their state is unknown.
    void ShowKeyIndicators(const std::optional<KeyLockState>& state);
    QString GetIdleMessage() const; // what the message pane shows when nothing else is shown

public slots:
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    void OnOpenRecentFile(int nIndex);
    void OnAppAbout();

protected:
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;
    void moveEvent(QMoveEvent* pEvent) override;

private:
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void ConnectCommands();
    void UpdateRecentFileMenu();
    void UpdateCaption();
    void ReportError(const QString& strMessage);
    QString PromptForFileName(bool bOpen);
    void SizeToFitScreen();
    QSize FrameMarginsSize() const;
    void KeepOnScreen();
    void UpdateSimulationCommands();

    std::unique_ptr<CvivarixDoc> m_pDocument;
    CvivarixView* m_pView;
    FrameCommands m_commands;
    RunCommands* m_pRunCommands; // a child of the frame
    RecentFileList m_recentFiles;
    QToolBar* m_pToolBar = nullptr;
    QLabel* m_pIdleLabel = nullptr;
    QLabel* m_apIndicators[3] = {};
    QTimer m_indicatorTimer;
    bool m_bShownOnce = false;
    QDeadlineTimer m_placingDeadline;
};
