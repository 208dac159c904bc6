#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class CLifeformList;

// Takes the view's simulation steps on a thread of its own, one at a time,
// so that the window goes on answering input while a step of a large
// population runs. The steps keep their order and their trajectory: the
// caller begins a step only when the one before has been waited for, and
// touches neither the list, nor the parameter record, nor the random source
// in between. The one thread takes every step, so the fast step's index,
// kept per thread, lasts from one step to the next. The random source is
// kept per thread too: a step goes on from the state of the thread that
// began it, and waiting for the step hands the state it left back to that
// thread.
class StepThread {
public:
    // onFinished runs on the step thread after every step, with nothing locked.
    explicit StepThread(std::function<void()> onFinished);
    // Waits for the step in progress, then ends the thread.
    ~StepThread();
    StepThread(const StepThread&) = delete;
    StepThread& operator=(const StepThread&) = delete;

    // Starts one step of the list, and then, on the step thread, afterStep
    // (if any), which may read the list as the step left it. The step begun
    // before must have been waited for, on the thread that begins this one.
    void Begin(CLifeformList& list, std::function<void()> afterStep = {});
    // Starts work alone on the step thread, begun and waited for as a step.
    void BeginWithoutStep(std::function<void()> work);
    // Returns once the step begun last, and what follows it, has been done;
    // at once when none was begun.
    void Wait();
    // A step or work has been begun and is not yet done.
    bool IsBusy();
    // How long the last step taken took, without what followed it.
    std::chrono::steady_clock::duration LastStepTime();

private:
    void Run();

    std::function<void()> m_onFinished;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bBusy = false;             // begun and not yet done
    CLifeformList* m_pList = nullptr; // the list to step first, if any
    std::function<void()> m_afterStep;
    std::uint32_t m_nRandomState = 0; // at the step's start, then at its end
    bool m_bRandomStateToHandBack = false;
    std::chrono::steady_clock::duration m_lastStepTime{};
    bool m_bQuit = false;
    std::thread m_thread; // last: it starts once everything it uses exists
};
