#include "RunCommands.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLocale>
#include <QDateTime>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <algorithm>
#include <limits>
#include <memory>

#include "AppNames.h"
#include "CvivarixDoc.h"
#include "CvivarixView.h"
#include "RunExport.h"
#include "RunKeeper.h"

RunCommands::RunCommands(QWidget* pParent, CvivarixDoc* pDocument, CvivarixView* pView)
    : QObject(pParent), m_pParent(pParent), m_pDocument(pDocument), m_pView(pView)
{
}

void RunCommands::OnExportPopulationData()
{
    const QString strPath = PromptForExportName(QStringLiteral("Export Population Data"),
                                                QStringLiteral("CSV Files (*.csv)"), QStringLiteral("csv"));
    QString strError;
    if (!strPath.isEmpty() && !RunExport::WritePopulationCsv(m_pView->GetRunRecorder(), strPath, &strError)) {
        ReportError(strError);
    }
}

void RunCommands::OnSavePicture()
{
    const QString strPath = PromptForExportName(QStringLiteral("Save Picture"), QStringLiteral("PNG Images (*.png)"),
                                                QStringLiteral("png"));
    QString strError;
    if (!strPath.isEmpty() &&
        !RunExport::WritePicture(RunExport::Picture(m_pView->GetWorld(), m_pView->GetDiagram()), strPath, &strError)) {
        ReportError(strError);
    }
}

// The journal ends with the population's fingerprint, which is read
// between two steps: while a step runs, a progress dialog waits for it
// beside the window, and can give up.
void RunCommands::OnExportRun()
{
    const QString strPath = PromptForExportName(QStringLiteral("Export Run"), QStringLiteral("Run Journals (*.txt)"),
                                                QStringLiteral("txt"));
    if (strPath.isEmpty())
        return;
    QPointer<QProgressDialog> pProgress;
    auto pCancelled = std::make_shared<bool>(false);
    if (m_pView->IsStepRunning()) {
        pProgress = new QProgressDialog(QStringLiteral("Warte auf den laufenden Simulationsschritt ..."),
                                        QStringLiteral("Abbrechen"), 0, 0, m_pParent);
        pProgress->setObjectName(QStringLiteral("ExportProgress"));
        pProgress->setWindowTitle(QStringLiteral("Lauf exportieren"));
        pProgress->setAttribute(Qt::WA_DeleteOnClose);
        pProgress->setMinimumDuration(0);
        connect(pProgress, &QProgressDialog::canceled, this, [pCancelled] { *pCancelled = true; });
        pProgress->open();
    }
    m_pView->BetweenSteps([this, strPath, pProgress, pCancelled] {
        // Given up by its button or by closing it; closing it here cancels it too.
        const bool bCancelled = *pCancelled || (pProgress && pProgress->wasCanceled());
        if (pProgress)
            pProgress->close();
        QString strError;
        if (!bCancelled && !RunExport::WriteJournal(m_pView->GetRunRecorder(),
                                                    m_pDocument->GetSimulation().Fingerprint(), strPath, &strError))
            ReportError(strError);
    });
}

// Between two steps, as the export of the run; the file holds the run
// whole, so that it goes on from there, and exported later it still
// replays from step 0.
void RunCommands::OnSaveState()
{
    const QString strPath = PromptForExportName(QStringLiteral("Zustand speichern"),
                                                QStringLiteral("Zolvane States (*.state)"), QStringLiteral("state"));
    if (!strPath.isEmpty())
        m_pView->SaveState(strPath, [this](const QString& strError) { ReportError(strError); });
}

void RunCommands::OnOpenState()
{
    const QString strPath = PromptForStateName();
    if (!strPath.isEmpty())
        m_pView->OpenState(strPath, [this](const QString& strError) { ReportError(strError); });
}

// A run that an earlier session left behind (killed, its display lost, or
// quit during a run) is offered once; taken up or declined, its file goes:
// from now on the run is kept under this session's name.
bool RunCommands::OfferLeftBehindRun()
{
    RunKeeper& keeper = m_pView->GetRunKeeper();
    const std::optional<QString> strPath = keeper.FindLeftBehind();
    if (!strPath)
        return false;
    const QString strWhen = QLocale().toString(QFileInfo(*strPath).lastModified(), QLocale::ShortFormat);
    const bool bTakeUp =
        QMessageBox::question(m_pParent, AppNames::TITLE,
                              QStringLiteral("Ein Lauf wurde beim letzten Mal nicht beendet (zuletzt gesichert: %1).\n"
                                             "Soll er wiederhergestellt werden?")
                                  .arg(strWhen)) == QMessageBox::Yes;
    if (bTakeUp)
        m_pView->OpenState(*strPath, [this](const QString& strError) { ReportError(strError); });
    keeper.Discard(*strPath);
    return bTakeUp;
}

// The range is the steps taken when the dialog opens; the run may step on
// meanwhile, and goes back to the step asked for whatever it reached.
void RunCommands::OnGoToStep()
{
    if (!m_pView->CanGoBack())
        return;
    const int nSteps =
        static_cast<int>(std::min<std::int64_t>(m_pView->GetRunRecorder().Steps(), std::numeric_limits<int>::max()));
    // The buttons in the menus' language, as the other dialogs of the frame.
    QInputDialog dialog(m_pParent);
    dialog.setWindowTitle(QStringLiteral("Gehe zu Schritt"));
    dialog.setLabelText(QStringLiteral("Schritt (0 bis %1):").arg(nSteps));
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setIntRange(0, nSteps);
    dialog.setIntValue(nSteps);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Abbrechen"));
    if (dialog.exec() == QDialog::Accepted && m_pView->CanGoBack())
        m_pView->GoBack(dialog.intValue());
}

QString RunCommands::PromptForStateName()
{
    QFileDialog dialog(m_pParent, QStringLiteral("Zustand öffnen"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Zolvane States (*.state)"), AppNames::ALL_FILES_FILTER});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString RunCommands::PromptForExportName(const QString& strTitle, const QString& strFilter, const QString& strSuffix)
{
    QFileDialog dialog(m_pParent, strTitle);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({strFilter, AppNames::ALL_FILES_FILTER});
    dialog.setDefaultSuffix(strSuffix);
    const QString strCurrent = m_pDocument->GetPathName();
    if (!strCurrent.isEmpty()) {
        dialog.setDirectory(QFileInfo(strCurrent).absolutePath());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().constFirst();
}

void RunCommands::ReportError(const QString& strMessage)
{
    QMessageBox::warning(m_pParent, AppNames::TITLE, strMessage);
}
