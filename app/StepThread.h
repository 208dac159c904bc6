#pragma once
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
    // it. The step begun before must have been waited for.
    void Begin(Simulation& simulation, std::function<void()> afterStep = {});
    // Starts work alone on the step thread, begun and waited for as a step.
    void BeginWithoutStep(std::function<void()> work);
    // Returns once the step begun last, and what follows it, has been done;
    // at once when none was begun.
    void Wait();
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
    bool m_bBusy = false;                    // begun and not yet done
    Simulation* m_pSimulation = nullptr;     // the simulation to step first, if any
    std::function<void()> m_afterStep;
    std::optional<PopulationCount> m_lastStepResult;
    std::chrono::steady_clock::duration m_lastStepTime{};
    bool m_bQuit = false;
    std::thread m_thread; // last: it starts once everything it uses exists
};
