// Ending the program in the middle of a run of 20,000 lifeforms: the main
// window goes, its view (with the step thread) first, leaving the population
// alone, then the document, whose simulation frees every lifeform. In the
// sanitizer build AddressSanitizer stops at a use after free (a step still
// running on a freed population) or a second free, and LeakSanitizer reports
// whatever was not freed when the process ends.
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <cstdio>
#include <memory>
#include <optional>

#include "CLifeformList.h"
#include "CMainFrame.h"
#include "CvivarixApp.h"
#include "CvivarixDoc.h"
#include "CvivarixView.h"
#include "FrameCommands.h"
#include "QtTestRegistry.h"

namespace {

constexpr std::int32_t ANIMALS = 200;
constexpr std::int32_t FOOD = 19800;
constexpr std::int32_t MOST_OF_THEM = 15000; // a few steps take some away

// The list as it was when the view had gone, and whether the document was
// still there to hold it.
struct ListAtViewEnd {
    std::int32_t nCount = -1;
    const LifeformNode* pHead = nullptr;
    bool bDocumentAlive = false;
};

// Starts a run of 200 animals and 19,800 food plants on the frame's panel
// and lets it take a few steps and repaints, by hand and by its timers.
void StartBigRun(CMainFrame& frame)
{
    CvivarixView* pView = frame.GetView();
    pView->findChild<QLineEdit*>("IDC_STEPS_PER_SECOND")->setText("25");
    pView->findChild<QLineEdit*>("IDC_ANIMAL_POPULATION")->setText(QString::number(ANIMALS));
    pView->findChild<QLineEdit*>("IDC_FOOD_POPULATION")->setText(QString::number(FOOD));
    pView->findChild<QPushButton*>("IDC_START")->click();
    for (int i = 0; i < 3; ++i) {
        pView->OnTimer(CvivarixView::TIMER_STEP);
        pView->OnTimer(CvivarixView::TIMER_REDRAW);
    }
    QTest::qWait(120);
}

// Notes the list's state at the moment the view is destroyed, when its
// members (the world display among them) are already gone.
void WatchViewEnd(CMainFrame& frame, std::optional<ListAtViewEnd>& end)
{
    const QPointer<CvivarixDoc> pDocument = frame.GetDocument();
    const CLifeformList* pList = pDocument->GetList();
    QObject::connect(frame.GetView(), &QObject::destroyed, [pDocument, pList, &end] {
        end = ListAtViewEnd{pList->m_nCount, pList->m_pHead, !pDocument.isNull()};
    });
}

std::optional<ListAtViewEnd> g_appViewEnd; // the application's own window, checked once the application is gone

} // namespace

class ShutdownTest : public QObject {
    Q_OBJECT

private slots:
    void closingTheWindowMidRunLeavesThePopulationToTheDocument()
    {
        auto pFrame = std::make_unique<CMainFrame>();
        pFrame->show();
        pFrame->OnFileNew();
        QCoreApplication::processEvents();
        StartBigRun(*pFrame);
        const CLifeformList* pList = pFrame->GetDocument()->GetList();
        QVERIFY(pFrame->GetView()->IsStepTimerActive());
        QVERIFY2(pList->m_nCount > MOST_OF_THEM, qPrintable(QString::number(pList->m_nCount)));
        QVERIFY(pList->m_pHead);

        std::optional<ListAtViewEnd> end;
        WatchViewEnd(*pFrame, end);
        const QPointer<CvivarixDoc> pDocument = pFrame->GetDocument();
        pFrame->GetCommand(CommandId::APP_EXIT)->trigger(); // Datei, Beenden
        QVERIFY(!pFrame->isVisible());
        QVERIFY(!end); // closing hides the window; the frame's owner deletes it
        pFrame.reset();

        QVERIFY(end);
        QVERIFY(end->nCount > 0);
        QVERIFY(end->pHead != nullptr);
        QVERIFY(end->bDocumentAlive);
        QVERIFY(pDocument.isNull());
    }

    // The program's own start-up makes the window; the application object
    // deletes it when it goes, after the test functions (see main).
    void quittingTheApplicationMidRun()
    {
        auto* pApp = qobject_cast<CvivarixApp*>(QCoreApplication::instance());
        QVERIFY(pApp);
        QVERIFY(pApp->ProcessShellCommand(QString()));
        CMainFrame* pFrame = pApp->GetMainFrame();
        QCoreApplication::processEvents();
        StartBigRun(*pFrame);
        const std::int32_t nCount = pFrame->GetDocument()->GetList()->m_nCount;
        QVERIFY2(nCount > MOST_OF_THEM, qPrintable(QString::number(nCount)));
        WatchViewEnd(*pFrame, g_appViewEnd);
        pFrame->GetCommand(CommandId::APP_EXIT)->trigger();
        QVERIFY(!pFrame->isVisible());
    }
};

ZOLVANE_TEST_PROGRAM(ShutdownTest)
{
    int nStatus = 0;
    {
        CvivarixApp app(argc, argv);
        ShutdownTest test;
        nStatus = QTest::qExec(&test, argc, argv);
    }
    // The application has gone, and its window with it.
    if (nStatus == 0 &&
        (!g_appViewEnd || g_appViewEnd->nCount <= 0 || !g_appViewEnd->pHead || !g_appViewEnd->bDocumentAlive)) {
        std::fprintf(stderr, "FAIL: when the application's window went, its view had touched the population "
                             "or went after the document\n");
        nStatus = 1;
    }
    return nStatus;
}

#include "ShutdownTest.moc"
