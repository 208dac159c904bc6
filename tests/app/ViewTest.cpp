// The control panel driven through its real widgets: Start, Refresh, Reset,
// the sliders, the check boxes, the timers and the reload from the record.
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <climits>
#include <memory>

#include "CFood.h"
#include "JournalPlayer.h"
#include "RunJournal.h"
#include "Simulation.h"
#include "CoverageDC.h"
#include "PopulationSeeding.h"
#include "RecordCodec.h"
#include "SimRandom.h"
#include "SimulationStep.h"
#include "ViewPanel.h"
#include "PaintCounter.h"
#include "StepLatch.h"
#include "QtTestRegistry.h"

namespace {

// A food plant that counts how often it is drawn.
class CountingFood : public CFood {
public:
    // The plant is placed with fixed energy, size and position, so it lands at the same spot in
    // every picture; its kind and parameters come from CFood and the document.
    CountingFood(CvivarixDoc& doc, int* pnDraws) : CFood(doc.GetList()), m_pnDraws(pnDraws)
    {
        SetParams(doc.GetParams());
        m_nEnergy = 150;
        m_dSize = 15;
        m_dX = 320;
        m_dY = 240;
    }
    // Counts the draws onto the picture; the world's look-ahead for
    // lifeforms hidden under older ones measures on a surface of its own.
    void Draw(CDC* pDC) override
    {
        // Draws onto a CoverageDC are left uncounted, so the count holds only the draws that go
        // into the picture shown.
        if (dynamic_cast<CoverageDC*>(pDC) == nullptr)
            ++*m_pnDraws;
        CFood::Draw(pDC);
    }

private:
    // Points at a counter owned by the test function, which reads it after each redraw tick.
    int* m_pnDraws;
};

// What the screen shows of a widget now, without painting it again.
QImage OnScreen(QWidget* pWidget)
{
    // A window grab reads the pixels already on screen; grabbing the widget itself would paint it
    // again and disturb the paint counts.
    QWidget* pWindow = pWidget->window();
    const QImage window = pWindow->screen()->grabWindow(pWindow->winId()).toImage();
    // The widget's rectangle is mapped into window coordinates, and the crop is taken from the
    // grab of the whole window.
    return window.copy(QRect(pWidget->mapTo(pWindow, QPoint(0, 0)), pWidget->size()));
}

bool IsUniform(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != colour)
                return false;
        }
    }
    // For an empty image the loops run zero times, so this check keeps a null image from counting
    // as uniform.
    return !image.isNull();
}

// A lifeform whose every step takes longer than the repaint period, as a
// step of a million lifeforms does, and that counts where it is drawn.
class SlowLifeform : public CLifeform {
public:
    // It is made a food lifeform, so it shows up in the diagram's food samples; it does not seed
    // itself, and the test pushes it into the list by hand.
    SlowLifeform(CvivarixDoc& doc, std::atomic<int>* pnWindowDraws, std::atomic<int>* pnOtherDraws)
        : m_pnWindowDraws(pnWindowDraws), m_pnOtherDraws(pnOtherDraws)
    {
        m_pList = doc.GetList();
        SetParams(doc.GetParams());
        m_nKind = KIND_FOOD;
        m_nEnergy = 100;
        m_dX = 320;
        m_dY = 240;
    }
    bool Step() override
    {
        // Sleeping for twice the repaint period makes every step outlast at least one redraw tick.
        QThread::msleep(2 * CvivarixView::REDRAW_PERIOD_MS);
        return false;
    }
    // Draws are sorted by the calling thread: the application thread counts as the window's
    // thread, and any other counts as the step thread.
    void Draw(CDC*) override { ++*(QThread::currentThread() == qApp->thread() ? m_pnWindowDraws : m_pnOtherDraws); }

private:
    std::atomic<int>* m_pnWindowDraws;
    std::atomic<int>* m_pnOtherDraws;
};

// Index order matches the field column of refusedTextChangesNothing: 0 step rate, 1 animals, 2
// food.
const char* const EDIT_NAMES[] = {"IDC_STEPS_PER_SECOND", "IDC_ANIMAL_POPULATION", "IDC_FOOD_POPULATION"};

// Index order matches RecordField, so index i names both a slider and the record's field i.
const char* const SLIDER_NAMES[] = {"IDC_FOOD_RAISE_SPEED", "IDC_HUNGRY_LEVEL", "IDC_REPRODUCTION_LEVEL",
                                    "IDC_SEGMENTATION_LEVEL"};

} // namespace

// Drives CvivarixView through clicks, key presses and direct handler calls, and checks the
// document's record, its list, the timers, the journal and the pixels on screen.
class ViewTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstStateAfterInitialUpdate();
    void startSeedsAnimalsFirstAndStartsBothTimers();
    void secondStartAddsInFrontOfTheFirst();
    void stepTimerPeriod_data();
    void stepTimerPeriod();
    void resetEmptiesAndStops();
    void resetRepaintsBothDisplays();
    void worldRepaintsFromItsLastPictureUntilSomethingChanges_data();
    void worldRepaintsFromItsLastPictureUntilSomethingChanges();
    void refreshStoresTheTexts_data();
    void refreshStoresTheTexts();
    void refreshThenSaveWritesFieldsFiveToSeven();
    void sliderReleaseStoresItsField_data();
    void sliderReleaseStoresItsField();
    void keyboardMoveStoresNothingUntilReleased();
    void grooveClickStoresTheNewPosition();
    void reloadShowsRandomizeWithoutDrawing_data();
    void reloadShowsRandomizeWithoutDrawing();
    void refusedTextChangesNothing_data();
    void refusedTextChangesNothing();
    void refusalNamesEveryRefusedField();
    void refusalIsShownInAWarningBox();
    void disableViewStopsOnlyTheWorldRepaint();
    void stepTickIsOneSimulationStep();
    void timersDriveStepsAndSamples();
    void postedReloadComesBeforeTheNextTickAndOnlyOnce_data();
    void postedReloadComesBeforeTheNextTickAndOnlyOnce();
    void newDocumentIsAnsweredWhileAStepRuns();
    void nothingWaitsForAHeldStep_data();
    void nothingWaitsForAHeldStep();
    void resetDuringAHeldStepLeavesTheRunAsItsJournalSays();
    void longStepsAreDrawnOnTheStepThread();
    void largePopulationIsDrawnOnTheStepThread();

private:
    // A fresh panel for every test function, so no state carries from one test to the next.
    std::unique_ptr<ViewPanel> m_pPanel;
};

void ViewTest::init()
{
    m_pPanel = std::make_unique<ViewPanel>();
    // If the window is never exposed, init fails and the test function is skipped.
    QVERIFY(m_pPanel->ShowAndLoad());
}

// The panel's destruction order lets the document outlive the window and view that use it.
void ViewTest::cleanup() { m_pPanel.reset(); }

void ViewTest::firstStateAfterInitialUpdate()
{
    // Before the posted reload runs, the controls show the empty members.
    ViewPanel fresh;
    // Shown and updated without processing events, so the posted reload has not run yet when the
    // texts are compared.
    fresh.frame.show();
    fresh.pView->OnInitialUpdate();
    QCOMPARE(fresh.Texts(), QStringList({"", "", ""}));
    QCoreApplication::processEvents();

    // After the reload, the default record (0, 200, 200, 200 in the first four fields) shows as
    // slider values 0, 20, 20, 20. The three level sliders show a tenth of their field.
    for (ViewPanel* pPanel : {&fresh, m_pPanel.get()}) {
        QCOMPARE(pPanel->Slider("IDC_FOOD_RAISE_SPEED")->value(), 0);
        QCOMPARE(pPanel->Slider("IDC_HUNGRY_LEVEL")->value(), 20);
        QCOMPARE(pPanel->Slider("IDC_REPRODUCTION_LEVEL")->value(), 20);
        QCOMPARE(pPanel->Slider("IDC_SEGMENTATION_LEVEL")->value(), 20);
        QCOMPARE(pPanel->Texts(), QStringList({"25", "25", "25"}));
        QVERIFY(!pPanel->Check("IDC_RANDOMIZE")->isChecked());
        QVERIFY(!pPanel->Check("IDC_DISABLE_VIEW")->isChecked());
        QVERIFY(!pPanel->pView->IsStepTimerActive());
        QVERIFY(!pPanel->pView->IsRedrawTimerActive());
        QCOMPARE(pPanel->Count(), 0);
        QCOMPARE(*pPanel->doc.GetParams(), SimParameters());
    }
}

void ViewTest::startSeedsAnimalsFirstAndStartsBothTimers()
{
    // With the default texts of 25 animals and 25 food, Start seeds 50 lifeforms.
    QTest::mouseClick(m_pPanel->Button("IDC_START"), Qt::LeftButton);

    CLifeformList* pList = m_pPanel->doc.GetList();
    QCOMPARE(pList->m_nCount, 50);
    int index = 0;
    for (const LifeformNode* pNode = pList->m_pHead; pNode; pNode = pNode->pNext, ++index)
        QCOMPARE(pNode->pLifeform->IsKind(KIND_FOOD), index < 25); // the animals, made first, lie at the tail
    QCOMPARE(m_pPanel->pView->GetWorld().GetList(), pList);
    QVERIFY(m_pPanel->pView->IsStepTimerActive());
    // The step interval is 1000 ms divided by the rate: 1000 / 25 = 40. The redraw runs at a fixed
    // 50 ms, twenty times a second.
    QCOMPARE(m_pPanel->pView->GetStepInterval(), 40);
    QVERIFY(m_pPanel->pView->IsRedrawTimerActive());
    QCOMPARE(m_pPanel->pView->GetRedrawInterval(), 50);
    // Start reads the texts but writes none of them into the record.
    QCOMPARE(*m_pPanel->doc.GetParams(), SimParameters()); // Start stores none of the texts
}

void ViewTest::secondStartAddsInFrontOfTheFirst()
{
    m_pPanel->pView->OnStart();
    const LifeformNode* pFirstHead = m_pPanel->doc.GetList()->m_pHead;
    m_pPanel->pView->OnStart();

    QCOMPARE(m_pPanel->Count(), 100);
    // The second Start pushes 50 more in front, so the first run's head now sits at index 50.
    QCOMPARE(m_pPanel->doc.GetList()->GetNodeAt(50), pFirstHead);
    QCOMPARE(m_pPanel->pView->GetStepInterval(), 40);
}

// The expected interval is 1000 / rate with integer division: 3 gives 333, 7 (from "007") gives
// 142, and any rate above 1000 gives 0. A rate of 0 starts no step timer but leaves one already
// running.
void ViewTest::stepTimerPeriod_data()
{
    QTest::addColumn<QString>("firstRate"); // empty: no earlier Start
    QTest::addColumn<QString>("rate");
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("interval");

    QTest::newRow("25 gives 40 ms") << ""
                                    << "25" << true << 40;
    QTest::newRow("3 gives 333 ms") << ""
                                    << "3" << true << 333;
    QTest::newRow("1000 gives 1 ms") << ""
                                     << "1000" << true << 1;
    QTest::newRow("2000 gives 0 ms") << ""
                                     << "2000" << true << 0;
    QTest::newRow("largest rate gives 0 ms") << ""
                                             << "4294967295" << true << 0;
    QTest::newRow("spaces, plus and a word") << ""
                                             << "  +25 per second" << true << 40;
    QTest::newRow("leading zeros") << ""
                                   << "007" << true << 142;
    QTest::newRow("0 starts no step timer") << ""
                                            << "0" << false << 0;
    QTest::newRow("hex prefix reads as 0") << ""
                                           << "0x10" << false << 0;
    QTest::newRow("0 after 25 keeps 40 ms") << "25"
                                            << "0" << true << 40;
    QTest::newRow("a new rate restarts") << "25"
                                         << "50" << true << 20;
}

void ViewTest::stepTimerPeriod()
{
    QFETCH(QString, firstRate);
    QFETCH(QString, rate);
    QFETCH(bool, active);
    QFETCH(int, interval);

    if (!firstRate.isEmpty()) {
        // With 1 animal and 1 food, each Start adds 2 lifeforms, so the count is 2 after one Start
        // and 4 after two.
        m_pPanel->SetTexts(firstRate, "1", "1");
        m_pPanel->pView->OnStart();
    }
    m_pPanel->SetTexts(rate, "1", "1");
    m_pPanel->pView->OnStart();

    QCOMPARE(m_pPanel->pView->IsStepTimerActive(), active);
    if (active)
        QCOMPARE(m_pPanel->pView->GetStepInterval(), interval);
    QVERIFY(m_pPanel->pView->IsRedrawTimerActive());
    QCOMPARE(m_pPanel->pView->GetRedrawInterval(), 50);
    QCOMPARE(m_pPanel->Count(), firstRate.isEmpty() ? 2 : 4);
}

void ViewTest::resetEmptiesAndStops()
{
    m_pPanel->SetTexts("25", "7", "9");
    m_pPanel->pView->OnStart();
    m_pPanel->pView->OnTimer(CvivarixView::TIMER_REDRAW);
    // Each redraw tick takes one sample, so two ticks give two samples of 7 animals.
    m_pPanel->pView->OnTimer(CvivarixView::TIMER_REDRAW);
    CDiagram& diagram = m_pPanel->pView->GetDiagram();
    QCOMPARE(diagram.GetAnimalCounts(), std::vector<std::int32_t>({7, 7}));
    const SimParameters recordBefore = *m_pPanel->doc.GetParams();

    QTest::mouseClick(m_pPanel->Button("IDC_RESET"), Qt::LeftButton);

    QCOMPARE(m_pPanel->Count(), 0);
    QCOMPARE(m_pPanel->doc.GetList()->m_pHead, nullptr);
    QVERIFY(!m_pPanel->pView->IsStepTimerActive());
    QVERIFY(!m_pPanel->pView->IsRedrawTimerActive());
    // Emptied, then sampled once by the repaint that shows the Reset.
    QCOMPARE(diagram.GetAnimalCounts(), std::vector<std::int32_t>({0}));
    QCOMPARE(diagram.GetFoodCounts(), std::vector<std::int32_t>({0}));
    // Reset leaves the record and the typed texts as they were; it only empties the list and stops
    // both timers.
    QCOMPARE(*m_pPanel->doc.GetParams(), recordBefore);
    QCOMPARE(m_pPanel->Texts(), QStringList({"25", "7", "9"}));
    // The world keeps pointing at the document's list, now empty.
    QCOMPARE(m_pPanel->pView->GetWorld().GetList(), m_pPanel->doc.GetList());
}

// What the user sees right after Reset, with no other event: a grey field
// and a diagram of axes and a single sample of 0 and 0.
void ViewTest::resetRepaintsBothDisplays()
{
    // A rate of 0 starts no step timer, so the population stays fixed while the redraw ticks
    // sample it.
    m_pPanel->SetTexts("0", "20", "40");
    QTest::mouseClick(m_pPanel->Button("IDC_START"), Qt::LeftButton);
    m_pPanel->pView->OnTimer(CvivarixView::TIMER_REDRAW);
    m_pPanel->pView->OnTimer(CvivarixView::TIMER_REDRAW);
    CWorld& world = m_pPanel->pView->GetWorld();
    CDiagram& diagram = m_pPanel->pView->GetDiagram();
    const QRgb FIELD = qRgb(127, 127, 127);
    const QRgb GREEN = qRgb(0, 191, 0);
    // With lifeforms drawn, the field is not plain grey.
    QVERIFY(!IsUniform(OnScreen(&world), FIELD));
    // The second food sample, 40 at scale 1, one column right of the axis.
    QCOMPARE(OnScreen(&diagram).pixel(11, 160), GREEN);

    PaintCounter worldPaints(&world);
    PaintCounter diagramPaints(&diagram);
    QTest::mouseClick(m_pPanel->Button("IDC_RESET"), Qt::LeftButton);

    // The Reset click is expected to bring exactly one paint of each display, with no redraw tick
    // needed.
    QCOMPARE(worldPaints.nPaints, 1);
    QCOMPARE(diagramPaints.nPaints, 1);
    QVERIFY(IsUniform(OnScreen(&world), FIELD));
    const QImage shownDiagram = OnScreen(&diagram);
    // The pixel of the old food sample is now white background.
    QCOMPARE(shownDiagram.pixel(11, 160), qRgb(255, 255, 255));
    QCOMPARE(shownDiagram.pixel(10, 100), qRgb(0, 0, 0));  // the count axis
    QCOMPARE(shownDiagram.pixel(300, 200), qRgb(0, 0, 0)); // the time axis
    QCOMPARE(shownDiagram.pixel(10, 200), GREEN);          // the sample of 0 food on it
    QCOMPARE(diagram.GetFoodCounts(), std::vector<std::int32_t>({0}));
}

void ViewTest::worldRepaintsFromItsLastPictureUntilSomethingChanges_data()
{
    QTest::addColumn<QString>("event");
    // Only a step that changes something, a Start that adds lifeforms, a reload or a resize is
    // expected to draw the lifeforms again.
    QTest::addColumn<int>("draws"); // how often the plant is drawn by the next redraw tick
    QTest::newRow("nothing") << "nothing" << 0;
    QTest::newRow("uncovered") << "uncovered" << 0;
    QTest::newRow("slider released") << "slider released" << 0;
    QTest::newRow("step") << "step" << 1;
    QTest::newRow("step at the limit") << "step at the limit" << 0;
    QTest::newRow("Start") << "Start" << 1;
    QTest::newRow("refused Start") << "refused Start" << 0;
    QTest::newRow("file opened") << "file opened" << 1;
    QTest::newRow("resized") << "resized" << 1;
}

// A stopped run is repainted 20 times a second: the lifeforms are drawn
// again only after something changed, and the picture is the same either way.
void ViewTest::worldRepaintsFromItsLastPictureUntilSomethingChanges()
{
    QFETCH(QString, event);
    QFETCH(int, draws);
    CvivarixView& view = *m_pPanel->pView;
    CWorld& world = view.GetWorld();
    // Rate 0, so steps come only from the direct OnTimer calls, and only 30 food is seeded.
    m_pPanel->SetTexts("0", "0", "30");
    view.OnStart();
    int nDraws = 0;
    CLifeformList& list = *m_pPanel->doc.GetList();
    // Both the node and the plant are built by placement new in the list's own memory, and
    // PushFront puts the plant at the head.
    list.PushFront(new (list.Memory()) LifeformNode{new (list.Memory()) CountingFood(m_pPanel->doc, &nDraws), nullptr});
    view.OnTimer(CvivarixView::TIMER_STEP); // the step the new plant's first paint follows
    QCoreApplication::processEvents();

    view.OnTimer(CvivarixView::TIMER_REDRAW);
    // The first redraw after the step draws the plant once.
    QCOMPARE(nDraws, 1);
    const QImage drawn = OnScreen(&world);
    const std::size_t nSamples = view.GetDiagram().GetFoodCounts().size();
    view.OnTimer(CvivarixView::TIMER_REDRAW);
    // The second tick draws nothing new, shows the same picture and still takes a diagram sample.
    QCOMPARE(nDraws, 1);
    QCOMPARE(OnScreen(&world), drawn);
    QCOMPARE(view.GetDiagram().GetFoodCounts().size(), nSamples + 1); // the diagram samples on

    // The count is cleared so that only the draws caused by the event are compared with the table.
    nDraws = 0;
    if (event == "uncovered") {
        // update() repaints the world with nothing changed, as when the window is uncovered.
        world.update();
        QCoreApplication::processEvents();
    } else if (event == "slider released") {
        PressAndReleaseHandle(m_pPanel->Slider("IDC_HUNGRY_LEVEL"));
    } else if (event == "step") {
        view.OnTimer(CvivarixView::TIMER_STEP);
    } else if (event == "step at the limit") {
        // With the limit set to the current count, the step is expected to leave the picture as it
        // was.
        view.SetPopulationLimit(m_pPanel->Count());
        view.OnTimer(CvivarixView::TIMER_STEP);
    } else if (event == "Start") {
        m_pPanel->SetTexts("0", "0", "1");
        view.OnStart();
    } else if (event == "refused Start") {
        // The food text "x" is refused, so this Start adds nothing.
        m_pPanel->SetTexts("0", "0", "x");
        view.OnStart();
    } else if (event == "file opened") {
        view.OnInitialUpdate();
        QCoreApplication::processEvents();
    } else if (event == "resized") {
        // A one-pixel wider size is enough to force the lifeforms to be drawn again.
        world.resize(world.width() + 1, world.height());
    }
    view.OnTimer(CvivarixView::TIMER_REDRAW);
    QCOMPARE(nDraws, draws);

    // The picture kept is the picture a fresh paint gives.
    const QImage shown = OnScreen(&world);
    // PopulationChanged forces a fresh draw; its picture must equal the one kept from before.
    world.PopulationChanged();
    view.OnTimer(CvivarixView::TIMER_REDRAW);
    QCOMPARE(OnScreen(&world), shown);
}

void ViewTest::refreshStoresTheTexts_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("fields");

    QTest::newRow("plain") << QStringList{"10", "5", "7"} << QList<int>{10, 5, 7};
    // The step rate field is a signed 32-bit integer, so 4294967295 is stored as -1, and
    // 2147483648 as INT_MIN in the next row.
    QTest::newRow("largest values") << QStringList{"4294967295", "1000000", "0"} << QList<int>{-1, 1000000, 0};
    QTest::newRow("rate wraps to the lowest field value")
        << QStringList{"2147483648", "+3", " 4 plants"} << QList<int>{INT_MIN, 3, 4};
}

void ViewTest::refreshStoresTheTexts()
{
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, fields);
    m_pPanel->pView->OnStart(); // a running simulation: 25 per second, 50 lifeforms

    m_pPanel->SetTexts(texts[0], texts[1], texts[2]);
    QTest::mouseClick(m_pPanel->Button("IDC_REFRESH"), Qt::LeftButton);

    SimParameters expected;
    expected.nStepsPerSecond = fields[0];
    expected.nAnimalPopulation = fields[1];
    expected.nFoodPopulation = fields[2];
    QCOMPARE(*m_pPanel->doc.GetParams(), expected);
    // Refresh neither reseeds nor restarts the step timer: the count stays 50 and the interval
    // stays 40 ms, though the new rate is 10.
    QCOMPARE(m_pPanel->Count(), 50);
    QCOMPARE(m_pPanel->pView->GetStepInterval(), 40);
    QVERIFY(m_pPanel->warnings.isEmpty());
}

// The saved record is 32 bytes, eight 4-byte little-endian fields in file order. Bytes 16 to 27
// hold the refreshed rate, animals and food (10, 5, 7), and the first 16 hold the default 0, 200,
// 200, 200.
void ViewTest::refreshThenSaveWritesFieldsFiveToSeven()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("fields.sim");
    m_pPanel->SetTexts("10", "5", "7");
    m_pPanel->pView->OnRefresh();
    QVERIFY(m_pPanel->doc.OnSaveDocument(path, nullptr));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes.size(), 32);
    QCOMPARE(bytes.mid(16, 12), QByteArray::fromHex("0a000000"
                                                    "05000000"
                                                    "07000000"));
    QCOMPARE(bytes.left(16), QByteArray::fromHex("00000000"
                                                 "c8000000"
                                                 "c8000000"
                                                 "c8000000"));
}

void ViewTest::sliderReleaseStoresItsField_data()
{
    // The expected values follow the slider's scale. Food raise is stored as shown. Hungry and
    // reproduction are stored as shown × 10, and segmentation as shown × 10 + 50. For example, 200
    // shows 20 and is stored back as 250. Values outside 0 to 100 are shown at the nearer end.
    QTest::addColumn<int>("slider"); // index into SLIDER_NAMES, also the record field
    QTest::addColumn<int>("loaded");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("moveTo"); // -1: released where it stands
    QTest::addColumn<int>("stored");

    QTest::newRow("segmentation 200 gains 50") << 3 << 200 << 20 << -1 << 250;
    QTest::newRow("segmentation 1050 keeps its value") << 3 << 1050 << 100 << -1 << 1050;
    QTest::newRow("segmentation -200 shown at 0") << 3 << -200 << 0 << -1 << 50;
    QTest::newRow("segmentation moved to 0") << 3 << 200 << 20 << 0 << 50;
    QTest::newRow("hungry 205 truncates") << 1 << 205 << 20 << -1 << 200;
    QTest::newRow("hungry 2000 shown at the end") << 1 << 2000 << 100 << -1 << 1000;
    QTest::newRow("hungry moved to 30") << 1 << 200 << 20 << 30 << 300;
    QTest::newRow("reproduction -15 shown at 0") << 2 << -15 << 0 << -1 << 0;
    QTest::newRow("reproduction moved to 100") << 2 << 200 << 20 << 100 << 1000;
    QTest::newRow("food raise 150 shown at the end") << 0 << 150 << 100 << -1 << 100;
    QTest::newRow("food raise moved to 80") << 0 << 37 << 37 << 80 << 80;
}

void ViewTest::sliderReleaseStoresItsField()
{
    QFETCH(int, slider);
    QFETCH(int, loaded);
    QFETCH(int, shown);
    QFETCH(int, moveTo);
    QFETCH(int, stored);

    SimParameters& record = *m_pPanel->doc.GetParams();
    // The record is written directly and shown with OnUpdateControls, without going through a
    // file.
    RecordField(record, slider) = loaded;
    m_pPanel->pView->OnUpdateControls();
    QSlider* pSlider = m_pPanel->Slider(SLIDER_NAMES[slider]);
    QCOMPARE(pSlider->value(), shown);

    // Any other handler brings the slider into its member, but not into the record.
    m_pPanel->pView->OnDisableView();
    // This snapshot is taken after OnDisableView, so anything that handler wrote into the record
    // is in the expected record too.
    const SimParameters beforeRelease = record;
    QCOMPARE(RecordField(record, slider), loaded);

    if (moveTo >= 0)
        pSlider->setValue(moveTo);
    PressAndReleaseHandle(pSlider);

    SimParameters expected = beforeRelease;
    RecordField(expected, slider) = stored;
    QCOMPARE(record, expected);
}

void ViewTest::keyboardMoveStoresNothingUntilReleased()
{
    QSlider* pSlider = m_pPanel->Slider("IDC_HUNGRY_LEVEL");
    pSlider->setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(pSlider, Qt::Key_Right);
    // Three single steps from 20 give 23.
    QCOMPARE(pSlider->value(), 23);

    m_pPanel->pView->OnStart();
    // Start ignores the slider's unreleased position, so the record keeps 200.
    QCOMPARE(m_pPanel->doc.GetParams()->nHungryLevel, 200);

    PressAndReleaseHandle(pSlider);
    // The release stores 23 × 10 = 230.
    QCOMPARE(m_pPanel->doc.GetParams()->nHungryLevel, 230);
}

void ViewTest::grooveClickStoresTheNewPosition()
{
    QSlider* pSlider = m_pPanel->Slider("IDC_FOOD_RAISE_SPEED");
    QCOMPARE(pSlider->value(), 0);
    // A point near the far end of the groove, away from the handle, which sits at the left for
    // value 0.
    const QPoint farEnd(pSlider->width() - 2, pSlider->height() / 2);
    QTest::mousePress(pSlider, Qt::LeftButton, Qt::NoModifier, farEnd);
    QTest::mouseRelease(pSlider, Qt::LeftButton, Qt::NoModifier, farEnd);

    QVERIFY(pSlider->value() > 0);
    // Food raise is stored unscaled, so the field equals the slider value.
    QCOMPARE(m_pPanel->doc.GetParams()->nFoodRaiseSpeed, pSlider->value());
}

void ViewTest::reloadShowsRandomizeWithoutDrawing_data()
{
    QTest::addColumn<int>("bRandomize");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("afterClick");

    // Any nonzero value shows the box ticked, and a click stores 0 or 1 according to the new check
    // state.
    QTest::newRow("0 clear") << 0 << false << 1;
    QTest::newRow("1 ticked") << 1 << true << 0;
    QTest::newRow("7 ticked") << 7 << true << 0;
    QTest::newRow("-1 ticked") << -1 << true << 0;
}

void ViewTest::reloadShowsRandomizeWithoutDrawing()
{
    QFETCH(int, bRandomize);
    QFETCH(bool, checked);
    QFETCH(int, afterClick);

    SimParameters& record = *m_pPanel->doc.GetParams();
    record = MakeRecord(55, 310, 420, 530, 25, 25, 25, bRandomize);
    const SimRandom& random = m_pPanel->doc.GetSimulation().Random();
    // The reload must draw no random numbers, so the generator's state is compared before and
    // after.
    const std::uint32_t randomState = random.State();
    m_pPanel->pView->OnUpdateControls();

    QCOMPARE(random.State(), randomState);
    // The reload shows the field without normalising it: 7 or -1 stays in the record.
    QCOMPARE(record.bRandomize, bRandomize);
    QCOMPARE(m_pPanel->Check("IDC_RANDOMIZE")->isChecked(), checked);
    QCOMPARE(m_pPanel->Slider("IDC_FOOD_RAISE_SPEED")->value(), 55);
    // 310, 420 and 530 show as 31, 42 and 53, one tenth each; 55 shows unscaled.
    QCOMPARE(m_pPanel->Slider("IDC_HUNGRY_LEVEL")->value(), 31);
    QCOMPARE(m_pPanel->Slider("IDC_REPRODUCTION_LEVEL")->value(), 42);
    QCOMPARE(m_pPanel->Slider("IDC_SEGMENTATION_LEVEL")->value(), 53);

    QTest::mouseClick(m_pPanel->Check("IDC_RANDOMIZE"), Qt::LeftButton);
    QCOMPARE(record.bRandomize, afterClick);
}

void ViewTest::refusedTextChangesNothing_data()
{
    QTest::addColumn<bool>("refresh"); // false: Start
    QTest::addColumn<int>("field");    // 0 step rate, 1 animals, 2 food
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    const QString rateMessage = "Steps per second: enter a whole number from 0 to 4294967295.";
    const QString animalMessage = "Animal population: enter a whole number from 0 to 1000000.";
    const QString foodMessage = "Food population: enter a whole number from 0 to 1000000.";
    for (bool refresh : {false, true}) {
        const char* command = refresh ? "Refresh" : "Start";
        QTest::addRow("%s, empty rate", command) << refresh << 0 << "" << rateMessage;
        QTest::addRow("%s, letters", command) << refresh << 0 << "abc" << rateMessage;
        QTest::addRow("%s, minus sign", command) << refresh << 0 << "-5" << rateMessage;
        QTest::addRow("%s, spaces then minus", command) << refresh << 0 << " -5" << rateMessage;
        QTest::addRow("%s, plus without digits", command) << refresh << 0 << "+ 5" << rateMessage;
        QTest::addRow("%s, above 32 bits", command) << refresh << 0 << "4294967296" << rateMessage;
        QTest::addRow("%s, animals above a million", command) << refresh << 1 << "1000001" << animalMessage;
        QTest::addRow("%s, animals above 32 bits", command) << refresh << 1 << "99999999999" << animalMessage;
        QTest::addRow("%s, food letters", command) << refresh << 2 << "many" << foodMessage;
        QTest::addRow("%s, food above a million", command) << refresh << 2 << "1000001" << foodMessage;
    }
}

void ViewTest::refusedTextChangesNothing()
{
    QFETCH(bool, refresh);
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, message);

    // Only the field under test gets the bad text; the other two stay valid at 25.
    QStringList texts{"25", "25", "25"};
    texts[field] = text;
    m_pPanel->SetTexts(texts[0], texts[1], texts[2]);
    const SimRandom& random = m_pPanel->doc.GetSimulation().Random();
    const std::uint32_t randomState = random.State();
    if (refresh)
        QTest::mouseClick(m_pPanel->Button("IDC_REFRESH"), Qt::LeftButton);
    else
        QTest::mouseClick(m_pPanel->Button("IDC_START"), Qt::LeftButton);

    // Exactly one warning, naming only the refused field.
    QCOMPARE(m_pPanel->warnings, QStringList{message});
    QCOMPARE(m_pPanel->Count(), 0);
    QCOMPARE(*m_pPanel->doc.GetParams(), SimParameters());
    QVERIFY(!m_pPanel->pView->IsStepTimerActive());
    QVERIFY(!m_pPanel->pView->IsRedrawTimerActive());
    QCOMPARE(m_pPanel->pView->GetWorld().GetList(), nullptr);
    // A refused command touches nothing: no list, no timers, no record change, no random numbers
    // drawn.
    QCOMPARE(random.State(), randomState);
    QCOMPARE(m_pPanel->Texts(), texts);

    // The refused field has the focus and its whole text selected: typing replaces it.
    QLineEdit* pRefused = m_pPanel->Edit(EDIT_NAMES[field]);
    QCOMPARE(m_pPanel->frame.focusWidget(), pRefused);
    // The whole refused text is selected, so the two key clicks below replace it.
    QCOMPARE(pRefused->selectedText(), text);
    QTest::keyClicks(pRefused, "12");
    QCOMPARE(pRefused->text(), "12");
}

void ViewTest::refusalNamesEveryRefusedField()
{
    // Two fields are refused, the rate and the food. One warning joins their messages with a
    // newline in field order, and the focus goes to the first one refused.
    m_pPanel->SetTexts("", "25", "-1");
    m_pPanel->pView->OnStart();

    QCOMPARE(m_pPanel->warnings.size(), 1);
    QCOMPARE(m_pPanel->warnings.first(), "Steps per second: enter a whole number from 0 to 4294967295.\n"
                                         "Food population: enter a whole number from 0 to 1000000.");
    QCOMPARE(m_pPanel->frame.focusWidget(), m_pPanel->Edit("IDC_STEPS_PER_SECOND"));

    // With the animals and food refused, the focus goes to the animals, the first of the two.
    m_pPanel->SetTexts("25", "x", "-1");
    m_pPanel->pView->OnRefresh();
    QCOMPARE(m_pPanel->frame.focusWidget(), m_pPanel->Edit("IDC_ANIMAL_POPULATION"));
    QCOMPARE(m_pPanel->Edit("IDC_ANIMAL_POPULATION")->selectedText(), "x");
}

void ViewTest::refusalIsShownInAWarningBox()
{
    ViewPanel panel; // the view's own message box, not the tests' handler
    // A default-constructed handler makes the view fall back on its own message box.
    panel.pView->SetWarningHandler(CvivarixView::WarningHandler());
    QVERIFY(panel.ShowAndLoad());

    QString shownText;
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    QTimer closer;
    // The modal box blocks OnStart in its own event loop. This timer fires inside that loop every
    // 10 ms, records the box's text and icon, and accepts it.
    connect(&closer, &QTimer::timeout, this, [&] {
        if (auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shownText = pBox->text();
            shownIcon = pBox->icon();
            pBox->accept();
        }
    });
    closer.start(10);
    panel.Edit("IDC_ANIMAL_POPULATION")->setText("1000001");
    panel.pView->OnStart();

    QCOMPARE(shownText, "Animal population: enter a whole number from 0 to 1000000.");
    QCOMPARE(shownIcon, QMessageBox::Warning);
    QCOMPARE(panel.Count(), 0);
    // Once the box is closed, the refused text is ready to be typed over.
    QTRY_COMPARE(panel.frame.focusWidget(), panel.Edit("IDC_ANIMAL_POPULATION"));
    QCOMPARE(panel.Edit("IDC_ANIMAL_POPULATION")->selectedText(), "1000001");
}

void ViewTest::disableViewStopsOnlyTheWorldRepaint()
{
    m_pPanel->pView->OnStart();
    PaintCounter worldPaints(&m_pPanel->pView->GetWorld());
    const CDiagram& diagram = m_pPanel->pView->GetDiagram();
    // The paints of one redraw tick, once the window has settled after a click.
    const auto redrawTick = [&] {
        // Pending events from the click are run first, so only the tick's own paints are counted.
        QCoreApplication::processEvents();
        const int nWorldBefore = worldPaints.nPaints;
        const std::size_t nSamplesBefore = diagram.GetAnimalCounts().size();
        m_pPanel->pView->OnTimer(CvivarixView::TIMER_REDRAW);
        return std::pair(worldPaints.nPaints - nWorldBefore, diagram.GetAnimalCounts().size() - nSamplesBefore);
    };

    // While enabled, each tick brings one world paint and one diagram sample.
    QCOMPARE(redrawTick(), std::pair(1, std::size_t{1}));
    // Anywhere on the check box's rectangle, beyond its caption too.
    QCheckBox* pDisableView = m_pPanel->Check("IDC_DISABLE_VIEW");
    // The click lands near the right edge, beyond the caption, and must still toggle the box.
    QTest::mouseClick(pDisableView, Qt::LeftButton, Qt::NoModifier, QPoint(pDisableView->width() - 2, 6));
    QVERIFY(pDisableView->isChecked());
    // While disabled, the world is not painted but the diagram keeps sampling.
    QCOMPARE(redrawTick(), std::pair(0, std::size_t{1}));
    QCOMPARE(redrawTick(), std::pair(0, std::size_t{1}));
    QTest::mouseClick(m_pPanel->Check("IDC_DISABLE_VIEW"), Qt::LeftButton);
    QCOMPARE(redrawTick(), std::pair(1, std::size_t{1}));
}

void ViewTest::stepTickIsOneSimulationStep()
{
    // The same seed is used for the view's simulation and the twin, so their random sequences
    // match step for step.
    constexpr std::uint32_t START_STATE = 12345;
    m_pPanel->SetTexts("0", "6", "9");
    Simulation& simulation = m_pPanel->doc.GetSimulation();
    simulation.Random().SetState(START_STATE);
    m_pPanel->pView->OnStart();

    // The same population, stepped by the reference step.
    Simulation twin(StepKind::Reference);
    twin.Record() = simulation.Record();
    twin.Random().SetState(START_STATE);
    // Start(6, 9) matches the typed 6 animals and 9 food, so both lists start equal.
    twin.Start(6, 9);
    const CLifeformList& list = simulation.List();
    QCOMPARE(Fingerprint(list), Fingerprint(twin.List()));

    for (int i = 0; i < 3; ++i) {
        const std::uint32_t before = simulation.Random().State();
        // Neither a redraw tick nor an unknown timer id may draw random numbers or step.
        m_pPanel->pView->OnTimer(CvivarixView::TIMER_REDRAW);
        m_pPanel->pView->OnTimer(7); // no timer of the view: nothing happens
        QCOMPARE(simulation.Random().State(), before);

        // One step tick must advance the same state as one reference step.
        m_pPanel->pView->OnTimer(CvivarixView::TIMER_STEP);
        twin.Step();
        QCOMPARE(simulation.Random().State(), twin.Random().State());
        QCOMPARE(Fingerprint(list), Fingerprint(twin.List()));
    }
}

void ViewTest::timersDriveStepsAndSamples()
{
    // 100 per second gives a 10 ms step interval; the real timers run the steps here.
    m_pPanel->SetTexts("100", "3", "3");
    m_pPanel->pView->OnStart();
    const CLifeformList& list = *m_pPanel->doc.GetList();
    const auto oldestAge = [&list] {
        std::int32_t age = 0;
        for (const LifeformNode* pNode = list.m_pHead; pNode; pNode = pNode->pNext)
            age = std::max(age, pNode->pLifeform->m_nAge);
        return age;
    };
    QSignalSpy steps(m_pPanel->pView, &CvivarixView::StepTaken);
    QTRY_VERIFY(steps.count() >= 2);
    // FinishStep is called before the list is walked, because steps run on another thread.
    m_pPanel->pView->FinishStep(); // the list is read between two steps
    // After at least two steps, some lifeform has aged at least 2.
    QVERIFY(oldestAge() >= 2);
    QTRY_VERIFY(m_pPanel->pView->GetDiagram().GetAnimalCounts().size() >= 2);
}

void ViewTest::postedReloadComesBeforeTheNextTickAndOnlyOnce_data()
{
    QTest::addColumn<int>("timer");
    QTest::newRow("step") << CvivarixView::TIMER_STEP;
    QTest::newRow("redraw") << CvivarixView::TIMER_REDRAW;
}

// As a posted message comes before a timer tick, the reload of a new
// document comes before the next tick; its own posted call then finds it
// done and must not overwrite what was typed since.
void ViewTest::postedReloadComesBeforeTheNextTickAndOnlyOnce()
{
    QFETCH(int, timer);
    CvivarixView& view = *m_pPanel->pView;
    // The record now differs from the texts shown, so the reload can be seen once it runs.
    m_pPanel->doc.GetParams()->nStepsPerSecond = 40;
    view.OnInitialUpdate();
    QCOMPARE(m_pPanel->Texts(), QStringList({"25", "25", "25"}));

    view.OnTimer(timer);
    // The tick runs the pending reload first, so the texts show the new 40.
    QCOMPARE(m_pPanel->Texts(), QStringList({"40", "25", "25"}));
    m_pPanel->Edit("IDC_STEPS_PER_SECOND")->setText("7");
    // The posted call runs now; it finds the reload done and must keep the typed 7.
    QCoreApplication::processEvents();
    QCOMPARE(m_pPanel->Texts(), QStringList({"7", "25", "25"}));
}

// A run whose steps the timer begins as fast as it can, each long enough to
// be caught running: once it is, it stays running for the window until the
// window's thread takes note of it.
bool CatchStepRunning(ViewPanel& panel)
{
    // 1000 per second gives a 1 ms interval, and 4040 lifeforms make each step long enough to be
    // caught running.
    panel.SetTexts("1000", "40", "4000");
    panel.pView->OnStart();
    QElapsedTimer clock;
    clock.start();
    // The wait gives up after 10 seconds, and the result then reports whether a step was caught.
    while (!panel.pView->IsStepRunning() && clock.elapsed() < 10000)
        QCoreApplication::processEvents();
    return panel.pView->IsStepRunning();
}

// File New reloads the controls from the record, which the step only reads:
// neither the command nor its reload waits for the step.
void ViewTest::newDocumentIsAnsweredWhileAStepRuns()
{
    CvivarixView& view = *m_pPanel->pView;
    // The record is changed while no step runs, so the reload has something new to show.
    m_pPanel->doc.GetParams()->nAnimalPopulation = 17;
    QVERIFY(CatchStepRunning(*m_pPanel));
    QSignalSpy steps(&view, &CvivarixView::StepTaken);
    view.OnInitialUpdate();
    view.OnUpdateControls();
    // The texts show the record's 17 although the step is still running.
    QCOMPARE(m_pPanel->Texts(), QStringList({"25", "17", "25"}));
    QVERIFY(view.IsStepRunning());
    // No step finished while the commands were answered, so they did not wait for one.
    QCOMPARE(steps.count(), 0);
}

void ViewTest::nothingWaitsForAHeldStep_data()
{
    QTest::addColumn<QString>("action");
    for (const char* action : {"slider", "redraw", "pause", "single step", "start"})
        QTest::newRow(action) << QString::fromLatin1(action);
}

// A step held on the step thread: the command returns at once, the displays
// show the last whole step, and what changes the run is done right after the
// step, as it would have been had the step run on the window's thread.
void ViewTest::nothingWaitsForAHeldStep()
{
    QFETCH(QString, action);
    CvivarixView& view = *m_pPanel->pView;
    StepLatch latch(view);
    m_pPanel->SetTexts("1000", "10", "30");
    view.OnStart();
    // The first step of the run is held on the step thread before any command is given.
    QVERIFY(latch.WaitUntilHeld());
    // The step count, journal length and lifeform count are taken while the step is held, so the
    // checks after release count only the held step and what follows it.
    const std::int64_t nStepsBefore = view.GetRunRecorder().Steps();
    const std::size_t nEventsBefore = view.GetRunRecorder().Journal().events.size();
    const std::int32_t nCountBefore = m_pPanel->Count();
    QSignalSpy steps(&view, &CvivarixView::StepTaken);

    if (action == "slider") {
        m_pPanel->Slider("IDC_FOOD_RAISE_SPEED")->setValue(30);
        PressAndReleaseHandle(m_pPanel->Slider("IDC_FOOD_RAISE_SPEED"));
        // The release goes into RecordAhead and not the record, which the held step reads; the
        // world shows a wait cursor until the step ends.
        QCOMPARE(m_pPanel->doc.GetParams()->nFoodRaiseSpeed, 0); // the step reads the record
        QCOMPARE(view.RecordAhead().nFoodRaiseSpeed, 30);
        QVERIFY(view.IsWaitingForStep());
        QCOMPARE(view.GetWorld().cursor().shape(), Qt::WaitCursor);
    } else if (action == "redraw") {
        view.OnTimer(CvivarixView::TIMER_REDRAW);
        const std::vector<std::int32_t>& animals = view.GetDiagram().GetAnimalCounts();
        const std::vector<std::int32_t>& food = view.GetDiagram().GetFoodCounts();
        // The sample taken during the held step sums to the population of the last whole step.
        QCOMPARE(animals.back() + food.back(), nCountBefore); // the last whole step's
    } else if (action == "pause") {
        view.OnPauseContinue();
        QVERIFY(view.IsPaused());
    } else if (action == "single step") {
        view.OnPauseContinue();
        view.OnSingleStep();
    } else {
        m_pPanel->SetTexts("0", "0", "5");
        view.OnStart();
        // A Start given during the held step is not journaled until the step ends.
        QCOMPARE(view.GetRunRecorder().Journal().events.size(), nEventsBefore);
    }
    QVERIFY(latch.IsHolding()); // the command returned, the step still held
    QCOMPARE(steps.count(), 0);

    latch.Release();
    latch.Settle();
    // After a pause, the single step runs once the held step ends, so two steps are taken.
    const int nStepsTaken = action == "single step" ? 2 : 1;
    QCOMPARE(steps.count(), nStepsTaken);
    QCOMPARE(view.GetRunRecorder().Steps(), nStepsBefore + nStepsTaken);
    QVERIFY(!view.IsWaitingForStep());
    QCOMPARE(view.GetWorld().cursor().shape(), Qt::ArrowCursor);
    const RunJournal& journal = view.GetRunRecorder().Journal();
    if (action == "slider") {
        QCOMPARE(journal.events.back().kind, JournalEvent::Kind::Record);
        // The slider change is journaled at the step right after the held one and only then
        // reaches the record.
        QCOMPARE(journal.events.back().nStep, nStepsBefore + 1);
        QCOMPARE(journal.events.back().record.nFoodRaiseSpeed, 30);
        QCOMPARE(m_pPanel->doc.GetParams()->nFoodRaiseSpeed, 30);
    } else if (action == "start") {
        QCOMPARE(journal.events.back().kind, JournalEvent::Kind::Start);
        QCOMPARE(journal.events.back().nStep, nStepsBefore + 1);
    }
}

// Reset abandons a held step and answers at once: the field turns grey and
// the diagram shows none, while the step thread still holds the step. Once
// it lets go, the run is as its whole steps left it: the abandoned step is
// in no journal, and the state is that of the journal replayed.
void ViewTest::resetDuringAHeldStepLeavesTheRunAsItsJournalSays()
{
    CvivarixView& view = *m_pPanel->pView;
    // Rate 0, so only the three direct step ticks advance the run.
    m_pPanel->SetTexts("0", "15", "60");
    view.OnStart();
    for (int i = 0; i < 3; ++i)
        view.OnTimer(CvivarixView::TIMER_STEP);
    const auto isBareField = [&view] {
        // The grab is converted to RGB32 so that each pixel compares directly with the grey.
        const QImage field =
            view.GetWorld().grab(QRect(0, 0, 640, 480)).toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < field.height(); ++y)
            for (int x = 0; x < field.width(); ++x)
                if (field.pixel(x, y) != qRgb(127, 127, 127))
                    return false;
        return true;
    };
    QVERIFY(!isBareField());

    StepLatch latch(view);
    // The single step is the one the latch holds.
    view.OnSingleStep();
    QVERIFY(latch.WaitUntilHeld());
    QSignalSpy steps(&view, &CvivarixView::StepTaken);
    QTest::mouseClick(m_pPanel->Button("IDC_RESET"), Qt::LeftButton);
    QVERIFY(latch.IsHolding());
    // Reset is answered while the step is still held: bare field and one zero sample in each
    // series.
    QVERIFY(isBareField());
    QCOMPARE(view.GetDiagram().GetAnimalCounts(), std::vector<std::int32_t>{0});
    QCOMPARE(view.GetDiagram().GetFoodCounts(), std::vector<std::int32_t>{0});

    latch.Release();
    latch.Settle();
    // The abandoned step emits no StepTaken signal.
    QCOMPARE(steps.count(), 0);
    QCOMPARE(m_pPanel->Count(), 0);
    const RunJournal& journal = view.GetRunRecorder().Journal();
    QCOMPARE(journal.events.back().kind, JournalEvent::Kind::Reset);
    // The Reset is journaled after step 3, the last whole step.
    QCOMPARE(journal.events.back().nStep, 3);

    Simulation replayed;
    JournalPlayer player(journal, replayed);
    player.Begin();
    // The replay applies the events journaled after each step number, then takes the step, three
    // times over.
    for (std::int64_t nStep = 0; nStep < 3; ++nStep) {
        QVERIFY(player.ApplyAfter(nStep));
        replayed.Step();
    }
    // The events after step 3 include the Reset; the replayed state must then match the live one,
    // random state included.
    QVERIFY(player.ApplyAfter(3));
    QCOMPARE(replayed.Fingerprint(), m_pPanel->doc.GetSimulation().Fingerprint());
    QCOMPARE(replayed.Random().State(), m_pPanel->doc.GetSimulation().Random().State());

    // The run goes on from there as any other: a new Start is taken at once.
    m_pPanel->SetTexts("0", "2", "2");
    view.OnStart();
    // 2 animals and 2 food make 4, so the list was empty before this Start.
    QCOMPARE(m_pPanel->Count(), 4);
}

// Once a step takes longer than the repaint period, the step thread draws
// the population after each step, and the repaints on the window's thread
// only copy those pictures.
void ViewTest::longStepsAreDrawnOnTheStepThread()
{
    CvivarixView& view = *m_pPanel->pView;
    // Atomics, because draws are counted from the window's thread and the step thread at once.
    std::atomic<int> nWindowDraws = 0, nOtherDraws = 0;
    CLifeformList& list = *m_pPanel->doc.GetList();
    list.PushFront(new (list.Memory()) LifeformNode{
        new (list.Memory()) SlowLifeform(m_pPanel->doc, &nWindowDraws, &nOtherDraws), nullptr});
    // With no animals or food seeded, the slow lifeform is the whole population, stepped as fast
    // as the timer allows.
    m_pPanel->SetTexts("1000", "0", "0");
    view.OnStart();
    QTRY_VERIFY(nOtherDraws >= 2);
    view.FinishStep();
    // Window draws are counted only from here, once off-thread drawing has begun.
    const int nWindowDrawsBefore = nWindowDraws;
    const std::size_t nSamplesBefore = view.GetDiagram().GetFoodCounts().size();
    QTRY_VERIFY(nOtherDraws >= 5);
    view.FinishStep();
    QVERIFY(view.GetDiagram().GetFoodCounts().size() > nSamplesBefore); // repaints went on meanwhile
    // Repaints went on, but none drew the lifeform on the window's thread.
    QCOMPARE(nWindowDraws.load(), nWindowDrawsBefore);
}

// A large population whose picture is out of date, as after Start, is drawn
// on the step thread when the repaint comes, and only once while it stays.
void ViewTest::largePopulationIsDrawnOnTheStepThread()
{
    CvivarixView& view = *m_pPanel->pView;
    std::atomic<int> nWindowDraws = 0, nOtherDraws = 0;
    CLifeformList& list = *m_pPanel->doc.GetList();
    list.PushFront(new (list.Memory()) LifeformNode{
        new (list.Memory()) SlowLifeform(m_pPanel->doc, &nWindowDraws, &nOtherDraws), nullptr});
    // A food population of DRAW_ON_STEP_THREAD_FROM at rate 0 gives a large population and no step
    // timer.
    m_pPanel->SetTexts("0", "0", QString::number(CvivarixView::DRAW_ON_STEP_THREAD_FROM));
    view.OnStart();
    QVERIFY(!view.IsStepTimerActive());
    QTRY_VERIFY(view.GetDiagram().GetFoodCounts().size() >= 2);
    const int nDrawn = nOtherDraws;
    QVERIFY(nDrawn > 0);
    QTRY_VERIFY(view.GetDiagram().GetFoodCounts().size() >= 5);
    // It was drawn once on the step thread and not again, though the diagram kept sampling.
    QCOMPARE(nOtherDraws.load(), nDrawn);
    QCOMPARE(nWindowDraws.load(), 0);
}

ZOLVANE_QTEST_MAIN(ViewTest)
#include "ViewTest.moc"
