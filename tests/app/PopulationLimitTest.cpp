// The population limit: a run stops stepping once its population has reached
// the limit, keeps its population on screen and says so once; Start does not
// seed past the limit. A small limit and fast-splitting food keep it quick.
#include <QMessageBox>
#include <QPainter>
#include <QSignalSpy>
#include <QStatusBar>
#include <QtTest>
#include <cstdlib>
#include <memory>
#include <utility>

#include "CMainFrame.h"
#include "SimRandom.h"
#include "ViewPanel.h"
#include "LimitTexts.h"
#include "QtTestRegistry.h"

namespace {

constexpr std::int32_t SMALL_LIMIT = 100;

// Food that gains 5 per step and splits at every step: the population nearly
// doubles with each step.
void MakeFoodSplitEveryStep(SimParameters& record)
{
    record.nFoodRaiseSpeed = 100;
    record.nSegmentationLevel = 0;
    record.bRandomize = 0;
}

// Step ticks until the step timer stops, at most nMaxTicks of them; the
// number of ticks given.
int TickUntilSteppingStops(CvivarixView& view, int nMaxTicks)
{
    int nTicks = 0;
    while (view.IsStepTimerActive() && nTicks < nMaxTicks) {
        view.OnTimer(CvivarixView::TIMER_STEP);
        ++nTicks;
    }
    return nTicks;
}

// The first and last columns of an image region that hold dark (text) pixels;
// {-1, -1} if none.
std::pair<int, int> InkColumns(const QImage& image, const QRect& region)
{
    int first = -1;
    int last = -1;
    for (int x = region.left(); x <= region.right(); ++x) {
        for (int y = region.top(); y <= region.bottom(); ++y) {
            if (qGray(image.pixel(x, y)) < 128) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

// The width in ink of one line of text drawn alone, with room all round.
int InkWidth(const QString& text, const QFont& font)
{
    QImage canvas(2000, 60, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(20, 0, 1980, 60), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    const auto [first, last] = InkColumns(canvas, canvas.rect());
    return first < 0 ? 0 : last - first + 1;
}

QMessageBox* OpenMessageBox(const QWidget& parent)
{
    for (QMessageBox* pBox : parent.findChildren<QMessageBox*>()) {
        if (pBox->isVisible())
            return pBox;
    }
    return nullptr;
}

} // namespace

class PopulationLimitTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void steppingStopsAtTheLimitAndSaysSoOnce();
    void noStepAtTheLimit();
    void startRefusesToSeedPastTheLimit_data();
    void startRefusesToSeedPastTheLimit();
    void resetAndStartRearmTheNotice();
    void mainWindowShowsTheNoticeWithoutWaiting();

private:
    // Seeds food that splits at every step under the small limit and steps
    // until the limit stops the run.
    void RunIntoTheLimit();

    std::unique_ptr<ViewPanel> m_pPanel;
};

void PopulationLimitTest::init()
{
    m_pPanel = std::make_unique<ViewPanel>();
    QVERIFY(m_pPanel->ShowAndLoad());
    m_pPanel->pView->SetPopulationLimit(SMALL_LIMIT);
    MakeFoodSplitEveryStep(*m_pPanel->doc.GetParams());
}

void PopulationLimitTest::cleanup() { m_pPanel.reset(); }

void PopulationLimitTest::RunIntoTheLimit()
{
    m_pPanel->SetTexts("25", "0", "10");
    QTest::mouseClick(m_pPanel->Button("IDC_START"), Qt::LeftButton);
    QCOMPARE(m_pPanel->Count(), 10);
    QVERIFY(m_pPanel->pView->IsStepTimerActive());
    TickUntilSteppingStops(*m_pPanel->pView, 40);
}

void PopulationLimitTest::steppingStopsAtTheLimitAndSaysSoOnce()
{
    QSignalSpy notices(m_pPanel->pView, &CvivarixView::StatusMessage);
    RunIntoTheLimit();

    const std::int32_t nCount = m_pPanel->Count();
    QVERIFY(!m_pPanel->pView->IsStepTimerActive());
    QVERIFY2(nCount >= SMALL_LIMIT, qPrintable(QString::number(nCount)));
    QCOMPARE(m_pPanel->warnings, QStringList{LimitNotice(nCount, SMALL_LIMIT)});
    QCOMPARE(notices.count(), 1);
    QCOMPARE(notices.first().first().toString(), LimitStatus(nCount));

    // The population stays on screen and the diagram goes on sampling it.
    QVERIFY(m_pPanel->pView->IsRedrawTimerActive());
    QCOMPARE(m_pPanel->pView->GetWorld().GetList(), m_pPanel->doc.GetList());
    const std::size_t nSamples = m_pPanel->pView->GetDiagram().GetFoodCounts().size();
    m_pPanel->pView->OnTimer(CvivarixView::TIMER_REDRAW);
    QCOMPARE(m_pPanel->pView->GetDiagram().GetFoodCounts().size(), nSamples + 1);
    QCOMPARE(m_pPanel->pView->GetDiagram().GetFoodCounts().back(), nCount);

    // Further ticks tell nothing new.
    m_pPanel->pView->OnTimer(CvivarixView::TIMER_STEP);
    QCOMPARE(m_pPanel->warnings.size(), 1);
    QCOMPARE(notices.count(), 1);
}

// A tick that comes anyway (one already queued, or a direct call) leaves the
// population and the random source untouched.
void PopulationLimitTest::noStepAtTheLimit()
{
    RunIntoTheLimit();
    const auto population = Fingerprint(*m_pPanel->doc.GetList());
    const std::uint32_t randomState = m_pPanel->doc.GetSimulation().Random().State();

    for (int i = 0; i < 3; ++i)
        m_pPanel->pView->OnTimer(CvivarixView::TIMER_STEP);

    QCOMPARE(Fingerprint(*m_pPanel->doc.GetList()), population);
    QCOMPARE(m_pPanel->doc.GetSimulation().Random().State(), randomState);
    QVERIFY(!m_pPanel->pView->IsStepTimerActive());
}

void PopulationLimitTest::startRefusesToSeedPastTheLimit_data()
{
    QTest::addColumn<std::int32_t>("limit");
    QTest::addColumn<QStringList>("firstStart"); // animals and food of an earlier Start, or empty
    QTest::addColumn<QStringList>("counts");     // animals and food of the Start under test
    QTest::addColumn<QString>("refusal");        // empty: seeded

    QTest::newRow("exactly to the limit") << SMALL_LIMIT << QStringList() << QStringList{"40", "60"} << "";
    QTest::newRow("one past the limit") << SMALL_LIMIT << QStringList() << QStringList{"40", "61"}
                                        << "Start would bring the population to 101 lifeforms, above the limit of 100: "
                                           "enter smaller counts, or press Reset first.";
    QTest::newRow("the living count too")
        << SMALL_LIMIT << QStringList{"30", "30"} << QStringList{"20", "21"}
        << "Start would bring the population to 101 lifeforms, above the limit of 100: "
           "enter smaller counts, or press Reset first.";
    QTest::newRow("the living count, up to the limit")
        << SMALL_LIMIT << QStringList{"30", "30"} << QStringList{"20", "20"} << "";
    // Two counts of a million each pass the field check but not the default limit.
    QTest::newRow("default limit, two full counts")
        << DEFAULT_POPULATION_LIMIT << QStringList() << QStringList{"1000000", "1000000"}
        << "Start would bring the population to 2000000 lifeforms, above the limit of 1000000: "
           "enter smaller counts, or press Reset first.";
    QTest::newRow("default limit, one past")
        << DEFAULT_POPULATION_LIMIT << QStringList{"0", "10"} << QStringList{"0", "999991"}
        << "Start would bring the population to 1000001 lifeforms, above the limit of 1000000: "
           "enter smaller counts, or press Reset first.";
}

void PopulationLimitTest::startRefusesToSeedPastTheLimit()
{
    QFETCH(std::int32_t, limit);
    QFETCH(QStringList, firstStart);
    QFETCH(QStringList, counts);
    QFETCH(QString, refusal);

    ViewPanel panel; // a fresh view shows the default limit
    QVERIFY(panel.ShowAndLoad());
    QCOMPARE(panel.pView->GetPopulationLimit(), DEFAULT_POPULATION_LIMIT);
    panel.pView->SetPopulationLimit(limit);
    std::int32_t nAlive = 0;
    if (!firstStart.isEmpty()) {
        panel.SetTexts("0", firstStart[0], firstStart[1]);
        panel.pView->OnStart();
        nAlive = panel.Count();
    }
    const auto population = Fingerprint(*panel.doc.GetList());
    const std::uint32_t randomState = panel.doc.GetSimulation().Random().State();

    panel.SetTexts("25", counts[0], counts[1]);
    QTest::mouseClick(panel.Button("IDC_START"), Qt::LeftButton);

    if (refusal.isEmpty()) {
        QVERIFY(panel.warnings.isEmpty());
        QCOMPARE(panel.Count(), nAlive + counts[0].toInt() + counts[1].toInt());
        QVERIFY(panel.pView->IsStepTimerActive());
    } else {
        QCOMPARE(panel.warnings, QStringList{refusal});
        QCOMPARE(Fingerprint(*panel.doc.GetList()), population);
        QCOMPARE(panel.doc.GetSimulation().Random().State(), randomState);
        QVERIFY(!panel.pView->IsStepTimerActive());
        QCOMPARE(panel.pView->IsRedrawTimerActive(), !firstStart.isEmpty());
        // The count to change first: the animals', unless that is 0.
        QLineEdit* pRefused = panel.Edit(counts[0] != "0" ? "IDC_ANIMAL_POPULATION" : "IDC_FOOD_POPULATION");
        QCOMPARE(panel.frame.focusWidget(), pRefused);
        QCOMPARE(pRefused->selectedText(), pRefused->text());
    }
}

void PopulationLimitTest::resetAndStartRearmTheNotice()
{
    QSignalSpy notices(m_pPanel->pView, &CvivarixView::StatusMessage);
    RunIntoTheLimit();
    QCOMPARE(m_pPanel->warnings.size(), 1);

    // At the limit, Start cannot add even one.
    m_pPanel->SetTexts("25", "0", "1");
    m_pPanel->pView->OnStart();
    QCOMPARE(m_pPanel->warnings.size(), 2);
    QVERIFY(m_pPanel->warnings.last().startsWith("Start would bring the population to"));
    QVERIFY(!m_pPanel->pView->IsStepTimerActive());

    // Reset takes the notice off the status bar; a new run hears it again.
    QTest::mouseClick(m_pPanel->Button("IDC_RESET"), Qt::LeftButton);
    QCOMPARE(notices.count(), 2);
    QCOMPARE(notices.last().first().toString(), QString());
    m_pPanel->warnings.clear();
    RunIntoTheLimit();
    QVERIFY(!m_pPanel->pView->IsStepTimerActive());
    QCOMPARE(m_pPanel->warnings, QStringList{LimitNotice(m_pPanel->Count(), SMALL_LIMIT)});
    QCOMPARE(notices.count(), 3);
}

// The user's view of it, at the default limit and the form's width: the
// status bar says it in a short form that is shown whole, and a message box
// says it all without holding up the tick that found the limit.
void PopulationLimitTest::mainWindowShowsTheNoticeWithoutWaiting()
{
    CMainFrame frame;
    frame.show();
    frame.OnFileNew();
    QCoreApplication::processEvents();
    frame.resize(frame.sizeHint());
    CvivarixView* pView = frame.GetView();
    QCOMPARE(pView->width(), pView->sizeHint().width());
    // The widest count the default limit lets Start reach, with no step.
    pView->findChild<QLineEdit*>("IDC_ANIMAL_POPULATION")->setText("0");
    pView->findChild<QLineEdit*>("IDC_FOOD_POPULATION")->setText(QString::number(DEFAULT_POPULATION_LIMIT));
    pView->OnStart();

    TickUntilSteppingStops(*pView, 40); // returns: the box does not wait for an answer

    const std::int32_t nCount = frame.GetDocument()->GetList()->m_nCount;
    QCOMPARE(nCount, DEFAULT_POPULATION_LIMIT);
    QVERIFY(!pView->IsStepTimerActive());
    QCOMPARE(frame.statusBar()->currentMessage(), LimitStatus(nCount));
    // Left of the first key pane, the message in ink as wide as the text alone.
    const QImage bar = frame.statusBar()->grab().toImage();
    const int nPaneLeft = frame.findChild<QWidget*>("ID_INDICATOR_CAPS")->x();
    const auto [first, last] = InkColumns(bar, QRect(0, 0, nPaneLeft, bar.height()));
    QVERIFY(first >= 0);
    const int nWhole = InkWidth(LimitStatus(nCount), frame.statusBar()->font());
    QVERIFY2(std::abs(last - first + 1 - nWhole) <= 1,
             qPrintable(QStringLiteral("shown %1 px of %2").arg(last - first + 1).arg(nWhole)));

    QMessageBox* pBox = OpenMessageBox(*pView);
    QVERIFY(pBox);
    QCOMPARE(pBox->text(), LimitNotice(nCount, DEFAULT_POPULATION_LIMIT));
    QCOMPARE(pBox->icon(), QMessageBox::Warning);
    QCOMPARE(pBox->windowTitle(), "Zolvane");
    pBox->accept();
    QTRY_VERIFY(!OpenMessageBox(*pView));

    pView->OnReset();
    QCOMPARE(frame.statusBar()->currentMessage(), QString());
}

ZOLVANE_QTEST_MAIN(PopulationLimitTest)
#include "PopulationLimitTest.moc"
