// A monkey on the main window: a fixed-seed sequence of 5,000 random actions
// (clicks on buttons and check boxes, slider drags and keyboard moves, key
// presses, texts typed into the three edit boxes, menu commands that open no
// dialog, step and redraw ticks, saving and opening files). After every
// action the program must still answer, no dialog may be waiting for an
// answer, the population must respect its limit, and the record may hold
// only values that the controls can produce or that the last file opened gave.
#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QtTest>
#include <climits>
#include <functional>
#include <random>
#include <vector>

#include "AppNames.h"
#include "CLifeformList.h"
#include "CMainFrame.h"
#include "CvivarixDoc.h"
#include "CvivarixView.h"
#include "EditNumber.h"
#include "FrameCommands.h"
#include "FrameTestSupport.h"
#include "SimParameters.h"
#include "QtTestRegistry.h"
#include "ViewPanel.h"

namespace {

constexpr int ACTIONS = 5000;
constexpr unsigned SEED = 20240615u;
// Small enough that a step and a repaint stay quick, also in the sanitizer
// build; typed counts up to a million are refused by Start beyond it.
constexpr std::int32_t POPULATION_LIMIT = 4000;
constexpr std::uint32_t MAX_COUNT = 1000000;

const char* const BUTTONS[] = {"IDC_START", "IDC_REFRESH", "IDC_RESET"};
const char* const CHECK_BOXES[] = {"IDC_RANDOMIZE", "IDC_DISABLE_VIEW"};
const char* const SLIDERS[] = {"IDC_FOOD_RAISE_SPEED", "IDC_HUNGRY_LEVEL", "IDC_REPRODUCTION_LEVEL",
                               "IDC_SEGMENTATION_LEVEL"};
const char* const EDITS[] = {"IDC_STEPS_PER_SECOND", "IDC_ANIMAL_POPULATION", "IDC_FOOD_POPULATION"};

// Texts a careless or hostile hand types, besides the small counts that
// most texts are (see RandomText).
const char* const ODD_TEXTS[] = {"",        "   ",     "abc",        "zwölf",      "-5",         "-0",
                                 " -12",    "+7",      " 12abc",     "7.5",        "1e3",        "0x10",
                                 "1000000", "1000001", "4294967295", "4294967296", "2147483648", "99999999999999999999",
                                 "٣"};

// Keys pressed on whatever has the focus. None opens a dialog: the file
// commands that would (Ctrl+O, Ctrl+S) and anything with Alt, which leads
// into the menus, are left out.
const QKeyCombination KEYS[] = {
    QKeyCombination(Qt::Key_Tab),
    QKeyCombination(Qt::Key_Backtab),
    QKeyCombination(Qt::Key_Space),
    QKeyCombination(Qt::Key_Return),
    QKeyCombination(Qt::Key_Enter),
    QKeyCombination(Qt::Key_Escape),
    QKeyCombination(Qt::Key_Backspace),
    QKeyCombination(Qt::Key_Delete),
    QKeyCombination(Qt::Key_Left),
    QKeyCombination(Qt::Key_Right),
    QKeyCombination(Qt::Key_Up),
    QKeyCombination(Qt::Key_Down),
    QKeyCombination(Qt::Key_Home),
    QKeyCombination(Qt::Key_End),
    QKeyCombination(Qt::Key_PageUp),
    QKeyCombination(Qt::Key_PageDown),
    QKeyCombination(Qt::Key_0),
    QKeyCombination(Qt::Key_7),
    QKeyCombination(Qt::Key_Minus),
    QKeyCombination(Qt::Key_Plus),
    QKeyCombination(Qt::Key_X),
    QKeyCombination(Qt::Key_F6),
    Qt::SHIFT | Qt::Key_F6,
    Qt::CTRL | Qt::Key_C,
    Qt::CTRL | Qt::Key_V,
    Qt::CTRL | Qt::Key_X,
    Qt::CTRL | Qt::Key_Z,
    Qt::SHIFT | Qt::Key_Insert,
    Qt::CTRL | Qt::Key_Insert,
    Qt::SHIFT | Qt::Key_Delete,
    Qt::CTRL | Qt::Key_A,
    Qt::CTRL | Qt::Key_N,
};

// Values a file may hold in any field, the awkward ones among them.
const std::int32_t FILE_VALUES[] = {INT_MIN, -1000, -1,  0,   1,    2,    5,    10,      25,      99,
                                    100,     199,   200, 205, 1000, 1050, 2000, 1000000, 1000001, INT_MAX};
// The two food levels stay at or below what their sliders give: a plant's
// drawn size follows its energy, and the world display draws a disc row by
// row, so plants grown thousands of pixels wide (or, with a huge raise speed,
// millions) would make one repaint last minutes. That fault is one of its own.
const std::int32_t FOOD_LEVEL_VALUES[] = {INT_MIN, -1000, -1, 0, 1, 2, 5, 10, 25, 99, 100};
const std::int32_t SEGMENTATION_VALUES[] = {INT_MIN, -1000, -1, 0, 1, 5, 25, 100, 200, 205, 1000, 1050};

// Answers, and counts, every modal dialog that opens: none should, and one
// left waiting would hold the monkey for ever.
class ModalGuard {
public:
    ModalGuard()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* pModal = QApplication::activeModalWidget()) {
                m_astrSeen << QString::fromLatin1(pModal->metaObject()->className()) + u' ' + pModal->windowTitle();
                pModal->close();
            }
        });
        m_timer.start(20);
    }
    const QStringList& Seen() const { return m_astrSeen; }

private:
    QTimer m_timer;
    QStringList m_astrSeen;
};

bool IsMultipleOfTenIn(std::int32_t nValue, std::int32_t nLow, std::int32_t nHigh)
{
    return nValue >= nLow && nValue <= nHigh && nValue % 10 == 0;
}

} // namespace

class MonkeyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void fiveThousandRandomActions();

private:
    using Action = std::function<void()>;
    struct Kind {
        const char* pszName;
        int nWeight;
        Action act;
    };

    template <class Widget>
    Widget* Child(const char* pszName) const
    {
        return m_pFrame->GetView()->findChild<Widget*>(QString::fromLatin1(pszName));
    }
    int Random(int nLow, int nHigh) { return std::uniform_int_distribution<int>(nLow, nHigh)(m_random); }
    template <class T, std::size_t N>
    const T& Pick(const T (&items)[N])
    {
        return items[static_cast<std::size_t>(Random(0, static_cast<int>(N) - 1))];
    }

    std::vector<Kind> Actions();
    void ClickButton();
    void ClickCheckBox();
    void DragSlider();
    void ClickSliderGroove();
    void MoveSliderByKey();
    void TypeText();
    QString RandomText();
    void PressKey();
    void ToggleBar();
    void NewDocument();
    void SaveAndReopen();
    void OpenOddFile();
    void FitFrame();

    void NoteTexts();
    void CheckStillAnswers(const QString& strAction);
    void CheckRecord(const QString& strAction);
    void CheckPopulation(const QString& strAction);

    std::mt19937 m_random{SEED};
    QTemporaryDir m_settingsDir;
    QTemporaryDir m_filesDir;
    std::unique_ptr<CMainFrame> m_pFrame;
    QStringList m_astrWarnings;

    // What the record may hold besides the controls' own values: the last
    // file's record (at first the defaults), and every count or rate an
    // edit box has shown, as Refresh would read it.
    SimParameters m_fileGave;
    QSet<std::int32_t> m_rateTexts;
    QSet<std::int32_t> m_animalTexts;
    QSet<std::int32_t> m_foodTexts;

    // What the run went through, to show that the monkey reached the places
    // it was meant to.
    QSet<std::int32_t> m_foodRaiseSpeeds;
    int m_nLimitStops = 0;
    std::int32_t m_nLargestPopulation = 0;
    QMap<QString, int> m_actionCounts;
};

void MonkeyTest::initTestCase()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    QSettings(QSettings::NativeFormat, QSettings::UserScope, AppNames::ORGANIZATION, AppNames::APPLICATION).clear();
    m_pFrame = std::make_unique<CMainFrame>();
    m_pFrame->OnFileNew();
    FitFrame();
    m_pFrame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pFrame.get()));
    QCoreApplication::processEvents();
    CvivarixView* pView = m_pFrame->GetView();
    pView->SetPopulationLimit(POPULATION_LIMIT);
    pView->SetWarningHandler([this](const QString& strText) {
        m_astrWarnings << strText;
        if (strText.startsWith(QStringLiteral("Population limit reached")))
            ++m_nLimitStops;
    });
    m_fileGave = *m_pFrame->GetDocument()->GetParams();
    NoteTexts();
}

void MonkeyTest::cleanupTestCase() { m_pFrame.reset(); }

// The frame at the form's full size: the offscreen screen is smaller, and a
// control outside the window would not get the monkey's clicks.
void MonkeyTest::FitFrame() { m_pFrame->resize(m_pFrame->sizeHint()); }

std::vector<MonkeyTest::Kind> MonkeyTest::Actions()
{
    CvivarixView* pView = m_pFrame->GetView();
    return {
        {"button", 12, [this] { ClickButton(); }},
        {"check box", 5, [this] { ClickCheckBox(); }},
        {"slider drag", 10, [this] { DragSlider(); }},
        {"groove click", 4, [this] { ClickSliderGroove(); }},
        {"slider key", 8, [this] { MoveSliderByKey(); }},
        {"text", 14, [this] { TypeText(); }},
        {"key", 12, [this] { PressKey(); }},
        {"bar toggle", 2, [this] { ToggleBar(); }},
        {"file new", 1, [this] { NewDocument(); }},
        {"step tick", 10, [pView] { pView->OnTimer(CvivarixView::TIMER_STEP); }},
        {"redraw tick", 3, [pView] { pView->OnTimer(CvivarixView::TIMER_REDRAW); }},
        {"save and reopen", 1, [this] { SaveAndReopen(); }},
        {"odd file", 1, [this] { OpenOddFile(); }},
    };
}

void MonkeyTest::ClickButton() { QTest::mouseClick(Child<QPushButton>(Pick(BUTTONS)), Qt::LeftButton); }

void MonkeyTest::ClickCheckBox()
{
    QCheckBox* pBox = Child<QCheckBox>(Pick(CHECK_BOXES));
    QTest::mouseClick(pBox, Qt::LeftButton, Qt::NoModifier, QPoint(4, pBox->height() / 2));
}

void MonkeyTest::DragSlider()
{
    QSlider* pSlider = Child<QSlider>(Pick(SLIDERS));
    const int nY = pSlider->height() / 2;
    QTest::mousePress(pSlider, Qt::LeftButton, Qt::NoModifier, SliderHandle(*pSlider).center());
    QPoint to;
    for (int nMoves = Random(1, 3); nMoves > 0; --nMoves) {
        // Now and then past either end of the groove.
        to = QPoint(Random(-20, pSlider->width() + 20), nY + Random(-3, 3));
        QTest::mouseMove(pSlider, to);
    }
    QTest::mouseRelease(pSlider, Qt::LeftButton, Qt::NoModifier, to);
}

void MonkeyTest::ClickSliderGroove()
{
    QSlider* pSlider = Child<QSlider>(Pick(SLIDERS));
    QTest::mouseClick(pSlider, Qt::LeftButton, Qt::NoModifier,
                      QPoint(Random(0, pSlider->width() - 1), pSlider->height() / 2));
}

void MonkeyTest::MoveSliderByKey()
{
    static const Qt::Key keys[] = {Qt::Key_Left,   Qt::Key_Right,    Qt::Key_Up,   Qt::Key_Down,
                                   Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
    QSlider* pSlider = Child<QSlider>(Pick(SLIDERS));
    pSlider->setFocus(Qt::TabFocusReason);
    QTest::keyClick(pSlider, Pick(keys));
}

QString MonkeyTest::RandomText()
{
    switch (Random(0, 9)) {
    case 0:
    case 1:
        return QString::fromUtf8(Pick(ODD_TEXTS));
    case 2:
        return QString::number(Random(0, 2000));
    default:
        return QString::number(Random(0, 60));
    }
}

void MonkeyTest::TypeText()
{
    QLineEdit* pEdit = Child<QLineEdit>(Pick(EDITS));
    QTest::mouseClick(pEdit, Qt::LeftButton);
    QTest::keyClick(pEdit, Qt::Key_A, Qt::ControlModifier); // select all, so the typing replaces it
    const QString strText = RandomText();
    if (strText.isEmpty())
        QTest::keyClick(pEdit, Qt::Key_Backspace);
    for (const QChar c : strText) {
        // Qt Test finds a key for ASCII only; other letters come as text alone.
        if (c.unicode() < 0x80)
            QTest::keyClick(pEdit, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, pEdit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void MonkeyTest::PressKey()
{
    const QKeyCombination key = Pick(KEYS);
    QWidget* pTarget = QApplication::focusWidget() ? QApplication::focusWidget() : m_pFrame.get();
    QTest::keyClick(pTarget, key.key(), key.keyboardModifiers());
}

void MonkeyTest::ToggleBar()
{
    const char* const ids[] = {CommandId::VIEW_TOOLBAR, CommandId::VIEW_STATUS_BAR};
    m_pFrame->GetCommand(QString::fromLatin1(Pick(ids)))->trigger();
    FitFrame();
}

void MonkeyTest::NewDocument()
{
    m_pFrame->GetCommand(CommandId::FILE_NEW)->trigger();
    FitFrame();
}

// A file the program wrote itself gives back what the record held.
void MonkeyTest::SaveAndReopen()
{
    const QString strPath = m_filesDir.filePath(QStringLiteral("monkey.sim"));
    QVERIFY(m_pFrame->SaveDocumentFile(strPath));
    QVERIFY(m_pFrame->OpenDocumentFile(strPath));
    m_fileGave = *m_pFrame->GetDocument()->GetParams();
    FitFrame();
}

// A file from elsewhere may hold anything in any field.
void MonkeyTest::OpenOddFile()
{
    SimParameters record;
    for (std::int32_t* pField : {&record.nHungryLevel, &record.nReproductionLevel, &record.nStepsPerSecond,
                                 &record.nAnimalPopulation, &record.nFoodPopulation, &record.bRandomize})
        *pField = Pick(FILE_VALUES);
    record.nFoodRaiseSpeed = Pick(FOOD_LEVEL_VALUES);
    record.nSegmentationLevel = Pick(SEGMENTATION_VALUES);
    const QString strPath = m_filesDir.filePath(QStringLiteral("odd.sim"));
    QVERIFY(WriteRecord(strPath, record));
    QVERIFY(m_pFrame->OpenDocumentFile(strPath));
    QCOMPARE(*m_pFrame->GetDocument()->GetParams(), record);
    m_fileGave = record;
    FitFrame();
}

// Remembers the numbers the edit boxes show now, as Refresh would store them.
void MonkeyTest::NoteTexts()
{
    const std::pair<const char*, QSet<std::int32_t>*> edits[] = {{"IDC_STEPS_PER_SECOND", &m_rateTexts},
                                                                 {"IDC_ANIMAL_POPULATION", &m_animalTexts},
                                                                 {"IDC_FOOD_POPULATION", &m_foodTexts}};
    for (const auto& [pszName, pValues] : edits) {
        const std::optional<std::uint32_t> value = EditNumber::Read(Child<QLineEdit>(pszName)->text());
        if (value && (pValues == &m_rateTexts || *value <= MAX_COUNT))
            pValues->insert(static_cast<std::int32_t>(*value));
    }
}

void MonkeyTest::CheckStillAnswers(const QString& strAction)
{
    bool bAnswered = false;
    QMetaObject::invokeMethod(
        m_pFrame.get(), [&bAnswered] { bAnswered = true; }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    QVERIFY2(bAnswered, qPrintable(strAction));
    QVERIFY2(m_pFrame->isVisible(), qPrintable(strAction));
    QVERIFY2(!QApplication::activeModalWidget(), qPrintable(strAction));
    QVERIFY2(m_pFrame->GetView()->GetDocument() == m_pFrame->GetDocument(), qPrintable(strAction));
}

void MonkeyTest::CheckRecord(const QString& strAction)
{
    const SimParameters& record = *m_pFrame->GetDocument()->GetParams();
    const QString strWhere = strAction + QStringLiteral(": ") + DescribeRecord(record);
    // A value the controls can produce, or the one the last file gave.
    auto allowed = [](std::int32_t nValue, std::int32_t nFileValue, bool bProducible) {
        return bProducible || nValue == nFileValue;
    };
    QVERIFY2(allowed(record.nFoodRaiseSpeed, m_fileGave.nFoodRaiseSpeed,
                     record.nFoodRaiseSpeed >= 0 && record.nFoodRaiseSpeed <= 100),
             qPrintable(strWhere));
    QVERIFY2(allowed(record.nHungryLevel, m_fileGave.nHungryLevel, IsMultipleOfTenIn(record.nHungryLevel, 0, 1000)),
             qPrintable(strWhere));
    QVERIFY2(allowed(record.nReproductionLevel, m_fileGave.nReproductionLevel,
                     IsMultipleOfTenIn(record.nReproductionLevel, 0, 1000)),
             qPrintable(strWhere));
    QVERIFY2(allowed(record.nSegmentationLevel, m_fileGave.nSegmentationLevel,
                     IsMultipleOfTenIn(record.nSegmentationLevel, 50, 1050)),
             qPrintable(strWhere));
    QVERIFY2(allowed(record.nStepsPerSecond, m_fileGave.nStepsPerSecond, m_rateTexts.contains(record.nStepsPerSecond)),
             qPrintable(strWhere));
    QVERIFY2(allowed(record.nAnimalPopulation, m_fileGave.nAnimalPopulation,
                     m_animalTexts.contains(record.nAnimalPopulation)),
             qPrintable(strWhere));
    QVERIFY2(allowed(record.nFoodPopulation, m_fileGave.nFoodPopulation, m_foodTexts.contains(record.nFoodPopulation)),
             qPrintable(strWhere));
    QVERIFY2(allowed(record.bRandomize, m_fileGave.bRandomize, record.bRandomize == 0 || record.bRandomize == 1),
             qPrintable(strWhere));
    m_foodRaiseSpeeds.insert(record.nFoodRaiseSpeed);
}

// Start seeds no further than the limit, and a step can at most double the
// population; once at the limit, no step timer runs.
void MonkeyTest::CheckPopulation(const QString& strAction)
{
    m_pFrame->GetView()->FinishStep(); // the population as it stands between two steps
    const CLifeformList& list = *m_pFrame->GetDocument()->GetList();
    QVERIFY2(list.m_nCount >= 0 && list.m_nCount <= 2 * POPULATION_LIMIT,
             qPrintable(strAction + QStringLiteral(": %1 lifeforms").arg(list.m_nCount)));
    QVERIFY2(list.m_nCount < POPULATION_LIMIT || !m_pFrame->GetView()->IsStepTimerActive() ||
                 list.m_nCount == POPULATION_LIMIT,
             qPrintable(strAction + QStringLiteral(": stepping on at %1 lifeforms").arg(list.m_nCount)));
    m_nLargestPopulation = std::max(m_nLargestPopulation, list.m_nCount);
}

void MonkeyTest::fiveThousandRandomActions()
{
    ModalGuard guard;
    const std::vector<Kind> kinds = Actions();
    std::vector<int> weights;
    for (const Kind& kind : kinds)
        weights.push_back(kind.nWeight);
    std::discrete_distribution<int> pickKind(weights.begin(), weights.end());
    QElapsedTimer clock;
    clock.start();

    for (int nAction = 1; nAction <= ACTIONS; ++nAction) {
        const Kind& kind = kinds[static_cast<std::size_t>(pickKind(m_random))];
        const QString strAction = QStringLiteral("action %1 (%2)").arg(nAction).arg(QString::fromLatin1(kind.pszName));
        kind.act();
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(strAction));
        ++m_actionCounts[QString::fromLatin1(kind.pszName)];
        CheckStillAnswers(strAction);
        NoteTexts();
        CheckRecord(strAction);
        CheckPopulation(strAction);
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY2(guard.Seen().isEmpty(), qPrintable(guard.Seen().join(u'\n')));

    QStringList astrCounts;
    for (auto it = m_actionCounts.cbegin(); it != m_actionCounts.cend(); ++it)
        astrCounts << QStringLiteral("%1 %2").arg(it.value()).arg(it.key());
    qInfo().noquote() << QStringLiteral("%1 actions in %2 ms (%3); %4 warnings, %5 stops at the limit of %6, "
                                        "largest population %7")
                             .arg(ACTIONS)
                             .arg(clock.elapsed())
                             .arg(astrCounts.join(QStringLiteral(", ")))
                             .arg(m_astrWarnings.size())
                             .arg(m_nLimitStops)
                             .arg(POPULATION_LIMIT)
                             .arg(m_nLargestPopulation);

    // The monkey reached what it was meant to: the sliders stored many
    // positions, refusals were met, and a run grew into the limit.
    QVERIFY2(m_foodRaiseSpeeds.size() > 20, qPrintable(QString::number(m_foodRaiseSpeeds.size())));
    QVERIFY(m_astrWarnings.size() > m_nLimitStops);
    QVERIFY(m_nLimitStops > 0);
}

ZOLVANE_QTEST_MAIN(MonkeyTest)
#include "MonkeyTest.moc"
