// zolvane-bench-response: how long the main window takes to answer Ctrl+N
// while a population of about a million lifeforms is being stepped and
// repainted.
//
// The probe opens the real main window with a bloom (food raise speed 100,
// segmentation level 50, 25 animals, 1,000 food plants, 1,000 steps a second,
// or the .sim file given), starts the run with the population limit raised
// out of the way, and once the population has reached the target it sets the
// food raise speed to 0 whenever the population is at or above the target and
// back to the file's below it, as a watchful user with the slider would: the
// plants stop growing and splitting while the animals eat, so about the
// target stays on screen while the steps go on. Then another thread, at
// random moments, posts a Ctrl+N key press to the window and notes the time;
// the GUI thread notes when File New has been carried out (the command's
// handler has returned and the reload it posts has run), when the window
// shows it (the reloaded step rate's edit box has been painted) and when the
// next paint of the world display has finished. Every handler the GUI thread
// runs meanwhile (the note of a step taken on the step thread, a repaint) is
// timed too, so each answer can be split into the handler the key press
// found running and the ones that ran before it.
#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QInputDevice>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "CLifeformList.h"
#include "CMainFrame.h"
#include "CvivarixDoc.h"
#include "CvivarixView.h"
#include "FrameCommands.h"
#include "SimParameters.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

enum class Work { Step, Redraw, WorldPaint, NewCommand, RatePaint, Other };

const char* WorkName(Work work)
{
    switch (work) {
    case Work::Step:
        return "step";
    case Work::Redraw:
        return "redraw";
    case Work::WorldPaint:
        return "world paint";
    case Work::NewCommand:
        return "File New";
    case Work::RatePaint:
        return "paint of the step rate";
    default:
        return "other";
    }
}

struct Interval {
    Work work;
    Clock::time_point start;
    Clock::time_point end;
};

// Times every top-level event the GUI thread handles, and the world
// display's paints (which the redraw timer's handler runs inside itself).
class ProbeApplication : public QApplication {
public:
    using QApplication::QApplication;

    void Watch(QWidget* pWorld, QWidget* pFrame, QWidget* pRateEdit)
    {
        m_pWorld = pWorld;
        m_pFrame = pFrame;
        m_pRateEdit = pRateEdit;
    }
    void KeepLog(bool bKeep) { m_bKeepLog = bKeep; }
    std::vector<Interval> TakeLog() { return std::exchange(m_log, {}); }
    Clock::time_point LastWorldPaintEnd() const { return m_lastWorldPaintEnd; }
    Clock::time_point LastRatePaintEnd() const { return m_lastRatePaintEnd; }
    void Trace(bool bTrace, Clock::time_point origin)
    {
        m_bTrace = bTrace;
        m_traceOrigin = origin;
    }

    void NoteStep() { ++m_nSteps; }

    bool notify(QObject* pReceiver, QEvent* pEvent) override
    {
        Work work = Classify(pReceiver, pEvent);
        const bool bOuter = m_nDepth == 0;
        const Clock::time_point start = Clock::now();
        const int nStepsBefore = m_nSteps;
        const Clock::time_point paintBefore = m_lastWorldPaintEnd;
        ++m_nDepth;
        const bool bResult = QApplication::notify(pReceiver, pEvent);
        --m_nDepth;
        const Clock::time_point end = Clock::now();
        // A timer tick reaches the view directly or through a posted call:
        // what it did tells which one it was.
        if (work == Work::Other && bOuter) {
            if (m_nSteps != nStepsBefore)
                work = Work::Step;
            else if (m_lastWorldPaintEnd != paintBefore)
                work = Work::Redraw;
        }
        if (work == Work::WorldPaint)
            m_lastWorldPaintEnd = end;
        if (work == Work::RatePaint)
            m_lastRatePaintEnd = end;
        if (m_bKeepLog && (bOuter || work == Work::WorldPaint) && work != Work::Other)
            m_log.push_back({work, start, end});
        if (m_bTrace && bOuter && MsBetween(start, end) > 1.0)
            std::printf("    %.1f ms: %s event %d to %s (%s)\n", MsBetween(m_traceOrigin, start), WorkName(work),
                        static_cast<int>(pEvent->type()), pReceiver->metaObject()->className(),
                        qPrintable(pReceiver->objectName()));
        return bResult;
    }

private:
    Work Classify(QObject* pReceiver, QEvent* pEvent) const
    {
        if (pEvent->type() == QEvent::Paint && pReceiver == m_pWorld)
            return Work::WorldPaint;
        if (pEvent->type() == QEvent::KeyPress && pReceiver == m_pFrame)
            return Work::NewCommand;
        if (pEvent->type() == QEvent::Paint && pReceiver == m_pRateEdit)
            return Work::RatePaint;
        return Work::Other;
    }

    QWidget* m_pWorld = nullptr;
    QWidget* m_pFrame = nullptr;
    QWidget* m_pRateEdit = nullptr;
    int m_nSteps = 0;
    int m_nDepth = 0;
    bool m_bKeepLog = false;
    bool m_bTrace = false;
    Clock::time_point m_traceOrigin;
    std::vector<Interval> m_log;
    Clock::time_point m_lastWorldPaintEnd;
    Clock::time_point m_lastRatePaintEnd;
};

struct Sample {
    std::int32_t nPopulation = 0;
    double dCommandMs = 0;    // key press posted until File New's handler returned
    double dReloadMs = 0;     // ... until the reload it posts has run: the new document in place
    double dShownMs = 0;      // ... until the reloaded step rate has been painted: the window shows it
    double dPaintMs = 0;      // ... until the next paint of the world display finished
    double dInProgressMs = 0; // of the first: the rest of the handler running when the key came
    Work inProgress = Work::Other;
    double dStepsMs = 0;   // of the first: whole steps run before the key press got its turn
    double dRedrawsMs = 0; // of the first: whole repaints run before it
    double dNewMs = 0;     // File New's own handler
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

double Maximum(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

double Mean(const std::vector<double>& values)
{
    double dSum = 0;
    for (double d : values)
        dSum += d;
    return values.empty() ? 0 : dSum / static_cast<double>(values.size());
}

// The bloom of the issue: food raise speed 100, hungry and reproduction level
// 200, segmentation level 50, 1,000 steps a second, 25 animals, 1,000 plants.
bool WriteRecordFile(const QString& strPath, const std::int32_t (&anFields)[8])
{
    QByteArray bytes;
    for (std::int32_t nField : anFields) {
        char acField[4];
        qToLittleEndian(nField, acField);
        bytes.append(acField, 4);
    }
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool WriteBloomFile(const QString& strPath) { return WriteRecordFile(strPath, {100, 200, 200, 50, 1000, 25, 1000, 0}); }

// The animal boom a user measured: food raise speed 100, the other levels at
// their defaults, 100 steps a second, 123 animals and 200,000 plants. Each
// step grows slower as the animals multiply.
bool WriteBoomFile(const QString& strPath)
{
    return WriteRecordFile(strPath, {100, 200, 200, 200, 100, 123, 200000, 0});
}

// Runs the event loop until done() holds (or a minute has passed); the
// milliseconds it took, or a negative number when it timed out.
template <class Done>
double MsUntil(Done done)
{
    const Clock::time_point start = Clock::now();
    while (!done()) {
        if (Clock::now() - start > std::chrono::minutes(1))
            return -1;
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return MsBetween(start, Clock::now());
}

// The answers that the window must give however long a step takes: with the
// boom stepped for a while (bBoomSeconds) or each step made slow by holding
// it nSlowStepMs on the step thread before it begins (the same wait, without
// a minute of growth), at moments when a step runs: Ctrl+N until the caption
// says the new document, Reset until the field has been painted grey, and
// the run's export until its progress dialog shows.
int ProbeSlowSteps(ProbeApplication& app, CMainFrame& frame, const QString& strFile, int nBoomSeconds, int nSlowStepMs,
                   int nSamples)
{
    CvivarixView* pView = frame.GetView();
    pView->SetPopulationLimit(2000000);
    std::atomic<int> nHoldMs = 0;
    pView->SetBeforeStep([&nHoldMs] { std::this_thread::sleep_for(std::chrono::milliseconds(nHoldMs.load())); });
    auto* pWorld = &pView->GetWorld();
    app.Watch(pWorld, &frame, nullptr);
    std::vector<double> caption, grey;
    std::mt19937 random(1);
    for (int i = 0; i < nSamples; ++i) {
        QString strError;
        if (!frame.OpenDocument(strFile, &strError)) {
            std::fprintf(stderr, "zolvane-bench-response: %s\n", qPrintable(strError));
            return 1;
        }
        QApplication::processEvents();
        nHoldMs = 0;
        pView->OnStart();
        const Clock::time_point started = Clock::now();
        std::int64_t nStepsSeen = 0;
        QObject::connect(pView, &CvivarixView::StepTaken, &app, [&nStepsSeen] { ++nStepsSeen; });
        MsUntil([&] { return nStepsSeen >= 3 && Clock::now() - started >= std::chrono::seconds(nBoomSeconds); });
        nHoldMs = nSlowStepMs;
        // At a random moment within a step.
        MsUntil([&] { return pView->IsStepRunning(); });
        const int nDelayMs = std::uniform_int_distribution<int>(1, 40)(random);
        std::this_thread::sleep_for(std::chrono::milliseconds(nDelayMs));
        const bool bStepRan = pView->IsStepRunning();
        QCoreApplication::postEvent(&frame, new QKeyEvent(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier));
        QCoreApplication::postEvent(&frame, new QKeyEvent(QEvent::KeyRelease, Qt::Key_N, Qt::ControlModifier));
        caption.push_back(MsUntil([&] { return frame.windowTitle().startsWith(QLatin1String("Untitled")); }));
        const Clock::time_point resetPosted = Clock::now();
        QMetaObject::invokeMethod(pView, &CvivarixView::OnReset, Qt::QueuedConnection);
        grey.push_back(MsUntil([&] { return app.LastWorldPaintEnd() > resetPosted; }));
        std::printf("%2d: after %lld steps (%.1f s), step running %s: Ctrl+N to caption %.1f ms, Reset to grey %.1f "
                    "ms\n",
                    i + 1, static_cast<long long>(nStepsSeen), MsBetween(started, resetPosted) / 1000,
                    bStepRan ? "yes" : "no", caption.back(), grey.back());
        std::fflush(stdout);
        QObject::disconnect(pView, &CvivarixView::StepTaken, &app, nullptr);
        nHoldMs = 0;
    }
    std::printf("%d samples, wall time in ms: Ctrl+N to caption median %.1f max %.1f; Reset to grey median %.1f max "
                "%.1f\n",
                nSamples, Median(caption), Maximum(caption), Median(grey), Maximum(grey));
    return 0;
}

// Posts the key presses from its own thread, each at a random moment once the
// GUI thread has finished with the one before.
class KeyPoster {
public:
    KeyPoster(QWidget* pTarget, unsigned nSeed) : m_pTarget(pTarget), m_random(nSeed) {}

    void Run(int nSamples)
    {
        std::uniform_int_distribution<int> pauseMs(200, 900);
        for (int i = 0; i < nSamples; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs(m_random)));
            {
                std::lock_guard lock(m_mutex);
                m_posted = Clock::now();
                m_bAnswered = false;
            }
            QCoreApplication::postEvent(m_pTarget, new QKeyEvent(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier));
            QCoreApplication::postEvent(m_pTarget, new QKeyEvent(QEvent::KeyRelease, Qt::Key_N, Qt::ControlModifier));
            std::unique_lock lock(m_mutex);
            m_answered.wait(lock, [this] { return m_bAnswered || m_bStop; });
            if (m_bStop)
                return;
        }
    }
    Clock::time_point Posted()
    {
        std::lock_guard lock(m_mutex);
        return m_posted;
    }
    void Answered()
    {
        std::lock_guard lock(m_mutex);
        m_bAnswered = true;
        m_answered.notify_one();
    }
    void Stop()
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
        m_answered.notify_one();
    }

private:
    QWidget* m_pTarget;
    std::mt19937 m_random;
    std::mutex m_mutex;
    std::condition_variable m_answered;
    Clock::time_point m_posted;
    bool m_bAnswered = false;
    bool m_bStop = false;
};

// Splits the wait for the command into the handler the key press found
// running and the whole handlers that ran after it, before the command.
void Attribute(Sample& sample, const std::vector<Interval>& log, Clock::time_point posted,
               Clock::time_point commandStart)
{
    for (const Interval& interval : log) {
        if (interval.work == Work::WorldPaint || interval.end <= posted || interval.start >= commandStart)
            continue;
        if (interval.start <= posted) {
            sample.inProgress = interval.work;
            sample.dInProgressMs = MsBetween(posted, interval.end);
        } else if (interval.work == Work::Step) {
            sample.dStepsMs += MsBetween(interval.start, interval.end);
        } else if (interval.work == Work::Redraw) {
            sample.dRedrawsMs += MsBetween(interval.start, interval.end);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    // `make bench` runs every benchmark, also where there is no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ProbeApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Measures how long the main window takes to carry out Ctrl+N (File New) while about a million "
                       "lifeforms are stepped and repainted."));
    parser.addHelpOption();
    const QCommandLineOption samplesOption(QStringLiteral("samples"), QStringLiteral("key presses to time (20)"),
                                           QStringLiteral("N"), QStringLiteral("20"));
    const QCommandLineOption targetOption(QStringLiteral("target"),
                                          QStringLiteral("population to hold while timing (1000000)"),
                                          QStringLiteral("N"), QStringLiteral("1000000"));
    const QCommandLineOption paramsOption(
        QStringLiteral("params"), QStringLiteral("a .sim file to open instead of the bloom"), QStringLiteral("FILE"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("seed of the random moments (1)"),
                                        QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption verboseOption(QStringLiteral("verbose"), QStringLiteral("print every sample"));
    const QCommandLineOption traceOption(QStringLiteral("trace"),
                                         QStringLiteral("print every event handled in more than 1 ms"));
    const QCommandLineOption boomOption(
        QStringLiteral("boom"),
        QStringLiteral("step the animal boom this many seconds, then time Ctrl+N and Reset during a step"),
        QStringLiteral("SECONDS"));
    const QCommandLineOption slowStepOption(
        QStringLiteral("slow-step"),
        QStringLiteral("time Ctrl+N and Reset during steps of the boom held this long on the step thread"),
        QStringLiteral("MS"));
    parser.addOptions({samplesOption, targetOption, paramsOption, seedOption, verboseOption, traceOption, boomOption,
                       slowStepOption});
    parser.process(app);
    const int nSamples = parser.value(samplesOption).toInt();
    const std::int32_t nTarget = parser.value(targetOption).toInt();
    const bool bVerbose = parser.isSet(verboseOption);

    QTemporaryDir tempDir;
    QString strParams = parser.value(paramsOption);
    if (strParams.isEmpty()) {
        strParams = tempDir.filePath(QStringLiteral("bloom.sim"));
        if (!WriteBloomFile(strParams)) {
            std::fprintf(stderr, "zolvane-bench-response: cannot write %s\n", qPrintable(strParams));
            return 1;
        }
    }

    if (parser.isSet(boomOption) || parser.isSet(slowStepOption)) {
        const QString strBoom = tempDir.filePath(QStringLiteral("boom.sim"));
        if (!WriteBoomFile(strBoom))
            return 1;
        CMainFrame frame;
        frame.show();
        frame.activateWindow();
        MsUntil([&frame] { return frame.isActiveWindow(); });
        return ProbeSlowSteps(app, frame, strBoom, parser.value(boomOption).toInt(),
                              parser.value(slowStepOption).toInt(), parser.isSet(boomOption) ? 1 : nSamples);
    }

    CMainFrame frame;
    QString strError;
    if (!frame.OpenDocument(strParams, &strError)) {
        std::fprintf(stderr, "zolvane-bench-response: %s\n", qPrintable(strError));
        return 1;
    }
    frame.show();
    // Ctrl+N is a shortcut of the window: it answers only while the window is
    // active, which without a window manager takes asking.
    frame.activateWindow();
    for (int i = 0; i < 200 && !frame.isActiveWindow(); ++i) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!frame.isActiveWindow()) {
        std::fprintf(stderr, "zolvane-bench-response: the window did not become active\n");
        return 1;
    }
    CvivarixView* pView = frame.GetView();
    CvivarixDoc* pDoc = frame.GetDocument();
    const CLifeformList& list = *pDoc->GetList();
    // The limit would stop the steps at the target; the probe wants them running.
    pView->SetPopulationLimit(2 * nTarget + 1000);
    pView->SetWarningHandler(
        [](const QString& text) { std::fprintf(stderr, "zolvane-bench-response: %s\n", qPrintable(text)); });
    QApplication::processEvents(); // the reload fills the texts Start reads
    QApplication::processEvents();
    pView->OnStart();
    if (!pView->IsStepTimerActive()) {
        std::fprintf(stderr, "zolvane-bench-response: the run does not step (a step rate of 0?)\n");
        return 1;
    }
    auto* pRateEdit = pView->findChild<QLineEdit*>(QStringLiteral("IDC_STEPS_PER_SECOND"));
    app.Watch(&pView->GetWorld(), &frame, pRateEdit);
    const std::int32_t nFoodRaiseSpeed = pDoc->GetParams()->nFoodRaiseSpeed;
    // The list and the record are the step thread's while a step runs: the
    // probe reads and changes them only once a step has been taken and
    // before the next one begins.
    std::int32_t nPopulation = list.m_nCount;
    QObject::connect(pView, &CvivarixView::StepTaken, &app, [&] {
        app.NoteStep();
        nPopulation = list.m_nCount;
        // As the food raise speed slider would, moved by a watchful user: a
        // plant stops growing, and so splitting, while the population is at
        // or above the target, and grows as the file says below it. The
        // animals eat meanwhile, so the population stays at about the target
        // while the steps go on.
        pDoc->GetParams()->nFoodRaiseSpeed = nPopulation < nTarget ? nFoodRaiseSpeed : 0;
    });
    std::printf("platform %s, step period %d ms, growing to %d lifeforms...\n", qPrintable(app.platformName()),
                pView->GetStepInterval(), nTarget);
    std::fflush(stdout);

    // A key event made in another thread would create the keyboard device
    // there, outside the application's thread.
    QInputDevice::primaryKeyboard();
    KeyPoster poster(&frame, parser.value(seedOption).toUInt());
    std::vector<Sample> samples;
    std::thread posterThread;
    Clock::time_point commandStart;
    Sample pending;
    // Every step, repaint and world paint timed while the probe ran.
    std::vector<double> allStepNotes, allStepGaps, allRedraws, allWorldPaints;
    enum class Phase { Growing, WaitCommand, WaitReload, WaitPaint } phase = Phase::Growing;
    const Clock::time_point growStart = Clock::now();

    // The command's handler has run when the action has triggered (the frame's
    // slot was connected first); the reload it posts has run when the step
    // rate's edit box, marked meanwhile, shows the record again.
    QAction* pNew = frame.GetCommand(QString::fromUtf8(CommandId::FILE_NEW));
    QObject::connect(pNew, &QAction::triggered, &app, [&] {
        if (phase != Phase::WaitCommand)
            return;
        const Clock::time_point now = Clock::now();
        const Clock::time_point posted = poster.Posted();
        pending.dCommandMs = MsBetween(posted, now);
        phase = Phase::WaitReload;
        // The reload puts the record's step rate back into its edit box.
        pRateEdit->setText(QStringLiteral("reload pending"));
    });
    QObject::connect(pRateEdit, &QLineEdit::textChanged, &app, [&] {
        if (phase != Phase::WaitReload || pRateEdit->text() == QLatin1String("reload pending"))
            return;
        pending.dReloadMs = MsBetween(poster.Posted(), Clock::now());
        phase = Phase::WaitPaint;
    });

    QTimer watch;
    // Often enough to see each answer finish, and seldom enough not to take
    // from the step thread the processor that an idle window leaves it.
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, &app, [&] {
        switch (phase) {
        case Phase::Growing:
            if (nPopulation < nTarget)
                return;
            std::printf("reached %d lifeforms after %.1f s; timing %d key presses\n", nPopulation,
                        MsBetween(growStart, Clock::now()) / 1000, nSamples);
            std::fflush(stdout);
            app.KeepLog(true);
            app.Trace(parser.isSet(traceOption), growStart);
            phase = Phase::WaitCommand;
            posterThread = std::thread([&] { poster.Run(nSamples); });
            return;
        case Phase::WaitPaint: {
            const Clock::time_point posted = poster.Posted();
            const Clock::time_point paintEnd = app.LastWorldPaintEnd();
            const Clock::time_point shownEnd = app.LastRatePaintEnd();
            if (MsBetween(posted, paintEnd) < pending.dReloadMs || MsBetween(posted, shownEnd) < pending.dReloadMs)
                return;
            pending.dPaintMs = MsBetween(posted, paintEnd);
            pending.dShownMs = MsBetween(posted, shownEnd);
            pending.nPopulation = nPopulation;
            const std::vector<Interval> log = app.TakeLog();
            std::optional<Clock::time_point> lastStepNote;
            for (const Interval& interval : log) {
                if (interval.work == Work::Step) {
                    allStepNotes.push_back(MsBetween(interval.start, interval.end));
                    if (lastStepNote)
                        allStepGaps.push_back(MsBetween(*lastStepNote, interval.end));
                    lastStepNote = interval.end;
                } else if (interval.work == Work::WorldPaint)
                    allWorldPaints.push_back(MsBetween(interval.start, interval.end));
                else if (interval.work == Work::Redraw)
                    allRedraws.push_back(MsBetween(interval.start, interval.end));
            }
            for (const Interval& interval : log) {
                if (interval.work == Work::NewCommand && interval.start >= posted) {
                    commandStart = interval.start;
                    pending.dNewMs = MsBetween(interval.start, interval.end);
                    break;
                }
            }
            Attribute(pending, log, posted, commandStart);
            samples.push_back(pending);
            if (bVerbose) {
                std::printf("%2zu: posted at %.1f ms, %7d lifeforms  command %6.1f ms  new document %6.1f ms  shown "
                            "%6.1f ms  next paint %6.1f ms"
                            "  (key came during: %s, %.1f ms left; then steps %.1f ms, repaints %.1f ms)\n",
                            samples.size(), MsBetween(growStart, posted), pending.nPopulation, pending.dCommandMs,
                            pending.dReloadMs, pending.dShownMs, pending.dPaintMs,
                            pending.inProgress == Work::Other ? "nothing timed" : WorkName(pending.inProgress),
                            pending.dInProgressMs, pending.dStepsMs, pending.dRedrawsMs);
                std::fflush(stdout);
            }
            pending = Sample();
            if (static_cast<int>(samples.size()) == nSamples) {
                app.quit();
                return;
            }
            phase = Phase::WaitCommand;
            poster.Answered();
            return;
        }
        default:
            return;
        }
    });
    watch.start();
    app.exec();
    poster.Stop();
    if (posterThread.joinable())
        posterThread.join();

    std::vector<double> command, reload, shown, paint, inProgress, steps, redraws, news;
    for (const Sample& sample : samples) {
        command.push_back(sample.dCommandMs);
        reload.push_back(sample.dReloadMs);
        shown.push_back(sample.dShownMs);
        paint.push_back(sample.dPaintMs);
        inProgress.push_back(sample.dInProgressMs);
        steps.push_back(sample.dStepsMs);
        redraws.push_back(sample.dRedrawsMs);
        news.push_back(sample.dNewMs);
    }
    std::printf("%zu samples at %d to %d lifeforms, wall time in ms:\n", samples.size(),
                samples.empty() ? 0 : samples.front().nPopulation, samples.empty() ? 0 : samples.back().nPopulation);
    std::printf("  %-46s median %7.1f  max %7.1f\n", "Ctrl+N posted until File New has run", Median(command),
                Maximum(command));
    std::printf("  %-46s median %7.1f  max %7.1f\n", "... until the new document is in place", Median(reload),
                Maximum(reload));
    std::printf("  %-46s median %7.1f  max %7.1f\n", "... until the window shows it", Median(shown), Maximum(shown));
    std::printf("  %-46s median %7.1f  max %7.1f\n", "... until the next world paint has finished", Median(paint),
                Maximum(paint));
    std::printf("  of the first: the handler the key found running  mean %7.1f  max %7.1f\n", Mean(inProgress),
                Maximum(inProgress));
    std::printf("                steps noted before the key's turn mean %7.1f  max %7.1f\n", Mean(steps),
                Maximum(steps));
    std::printf("                repaints run before the key's turn mean %7.1f  max %7.1f\n", Mean(redraws),
                Maximum(redraws));
    std::printf("                File New's own handler            mean %7.1f  max %7.1f\n", Mean(news), Maximum(news));
    // The steps run on the view's step thread; the window's thread only
    // notes each one taken.
    std::printf("  while timing: a step taken every %.1f ms (median of %zu), its note %.2f ms; a repaint of both "
                "displays %.1f ms (median of %zu), of which the world display %.1f ms\n",
                Median(allStepGaps), allStepGaps.size(), Median(allStepNotes), Median(allRedraws), allRedraws.size(),
                Median(allWorldPaints));
    return 0;
}
