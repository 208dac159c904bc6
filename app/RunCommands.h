#pragma once
#include <QObject>
#include <QString>

class CvivarixDoc;
class CvivarixView;
class QWidget;

// The commands that act on the window's run as a whole: its exports (the
// counts as CSV, the picture, the journal), its state saved and opened, a
// step gone back to, and the run an earlier session left behind. Each asks
// with its own dialog over the frame and reports failures in a warning box.
class RunCommands : public QObject {
    Q_OBJECT

public:
    RunCommands(QWidget* pParent, CvivarixDoc* pDocument, CvivarixView* pView);

    // Offers the run an earlier session left behind, if any; true when it
    // was taken up.
    bool OfferLeftBehindRun();

public slots:
    void OnExportPopulationData();
    void OnSavePicture();
    void OnExportRun();
    void OnSaveState();
    void OnOpenState();
    void OnGoToStep();

private:
    QString PromptForExportName(const QString& strTitle, const QString& strFilter, const QString& strSuffix);
    QString PromptForStateName();
    void ReportError(const QString& strMessage);

    QWidget* m_pParent;
    CvivarixDoc* m_pDocument;
    CvivarixView* m_pView;
};
