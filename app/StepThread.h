#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "PopulationCount.h"

class Simulation;

// Takes the window's simulation steps on a thread of its own, one at a time,
// so that the window goes on answering input while a step of a large
// population runs. The steps keep their order and their trajectory: the
// caller begins a step only when the one before has been waited for, and
// touches nothing of the simulation in between. Waiting hands everything
// the step wrote back to the thread that waits.
class StepThread {
public:
    // onFinished runs on the step thread after every step, with nothing locked.
    explicit StepThread(std::function<void()> onFinished);
    // Waits for the step in progress, then ends the thread.
    ~StepThread();
    StepThread(const StepThread&) = delete;
    StepThread& operator=(const StepThread&) = delete;

    // Starts one step of the simulation, and then, on the step thread,
    // afterStep (if any), which may read the population as the step left
    // it. The step begun before must have finished. Once *pAbandon is set
    // the step stops between two turns (see Simulation::Step), and afterStep
    // is left out: the population is half stepped, fit only for Reset.
    void Begin(Simulation& simulation, std::function<void()> afterStep = {},
               const std::atomic<bool>* pAbandon = nullptr);
    // Starts work alone on the step thread, begun and waited for as a step.
    void BeginWithoutStep(std::function<void()> work);
    // Returns once the step begun last, and what follows it, has been done;
    // at once when none was begun. The window's thread calls it only when
    // nothing runs, or when the step was abandoned (then it waits a turn).
    void Wait();
    // Runs on the step thread before each step, for tests that hold a step
    // there to show that the window does not wait for it. Set while idle.
    void SetBeforeStep(std::function<void()> beforeStep);
    // A step or work has been begun and is not yet done.
    bool IsBusy();
    // What the last step reported: its counts, or none when the population
    // had reached the limit and no step was taken. Read after Wait.
    std::optional<PopulationCount> LastStepResult();
    // How long the last step taken took, without what followed it.
    std::chrono::steady_clock::duration LastStepTime();

private:
    void Run();

    std::function<void()> m_onFinished;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bBusy = false;                // begun and not yet done
    Simulation* m_pSimulation = nullptr; // the simulation to step first, if any
    const std::atomic<bool>* m_pAbandon = nullptr;
    std::function<void()> m_beforeStep;
    std::function<void()> m_afterStep;
    std::optional<PopulationCount> m_lastStepResult;
    std::chrono::steady_clock::duration m_lastStepTime{};
    bool m_bQuit = false;
    std::thread m_thread; // last: it starts once everything it uses exists
};
