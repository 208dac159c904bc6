/*
 * Runs one job at a time on a worker thread, handed over under one mutex and condition variable:
 * Begin or BeginWithoutStep stores the job and sets the busy flag, Run takes it, steps unlocked,
 * records the result and time, runs the follow-up work, then clears the flag, wakes waiters and
 * calls onFinished.
 */
#include "StepThread.h"

#include <utility>

#include "Simulation.h"

StepThread::StepThread(std::function<void()> onFinished)
    : m_onFinished(std::move(onFinished)), m_thread([this] { Run(); })
{
}

StepThread::~StepThread()
{
    {
        std::unique_lock lock(m_mutex);
        // A job already begun is finished before the thread is told to quit.
        m_changed.wait(lock, [this] { return !m_bBusy; });
        m_bQuit = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void StepThread::Begin(Simulation& simulation, std::function<void()> afterStep, const std::atomic<bool>* pAbandon)
{
    {
        std::lock_guard lock(m_mutex);
        m_bBusy = true;
        m_pSimulation = &simulation;
        m_pAbandon = pAbandon;
        m_afterStep = std::move(afterStep);
    }
    m_changed.notify_all();
}

void StepThread::BeginWithoutStep(std::function<void()> work)
{
    {
        std::lock_guard lock(m_mutex);
        m_bBusy = true;
        m_pSimulation = nullptr;
        m_afterStep = std::move(work);
    }
    m_changed.notify_all();
}

void StepThread::Wait()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_bBusy; });
}

void StepThread::SetBeforeStep(std::function<void()> beforeStep)
{
    std::lock_guard lock(m_mutex);
    m_beforeStep = std::move(beforeStep);
}

std::optional<PopulationCount> StepThread::LastStepResult()
{
    std::lock_guard lock(m_mutex);
    return m_lastStepResult;
}

std::chrono::steady_clock::duration StepThread::LastStepTime()
{
    std::lock_guard lock(m_mutex);
    return m_lastStepTime;
}

bool StepThread::IsBusy()
{
    std::lock_guard lock(m_mutex);
    return m_bBusy;
}

void StepThread::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_bBusy || m_bQuit; });
        if (m_bQuit)
            return;
        // Clearing the slots means a later BeginWithoutStep never steps a simulation left over
        // from an earlier Begin.
        Simulation* pSimulation = std::exchange(m_pSimulation, nullptr);
        std::function<void()> afterStep = std::exchange(m_afterStep, {});
        if (pSimulation != nullptr) {
            const std::atomic<bool>* pAbandon = std::exchange(m_pAbandon, nullptr);
            // A copy, so SetBeforeStep may replace it while the step runs.
            const std::function<void()> beforeStep = m_beforeStep;
            // Unlocked while stepping, so IsBusy and the other getters never wait for a step.
            lock.unlock();
            if (beforeStep)
                beforeStep();
            const auto start = std::chrono::steady_clock::now();
            const std::optional<PopulationCount> result = pSimulation->Step(pAbandon);
            const auto end = std::chrono::steady_clock::now();
            // A half-stepped population is never drawn.
            if (pSimulation->IsHalfStepped())
                afterStep = {};
            lock.lock();
            m_lastStepResult = result;
            m_lastStepTime = end - start;
        }
        lock.unlock();
        if (afterStep)
            afterStep();
        lock.lock();
        // Waiters are released before onFinished runs, so Wait can return while onFinished still
        // runs, unlocked.
        m_bBusy = false;
        m_changed.notify_all();
        lock.unlock();
        m_onFinished();
        lock.lock();
    }
}
