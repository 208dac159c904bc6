#include "StepThread.h"

#include <utility>

#include "FastStep.h"
#include "SimRandom.h"

StepThread::StepThread(std::function<void()> onFinished)
    : m_onFinished(std::move(onFinished)), m_thread([this] { Run(); })
{
}

StepThread::~StepThread()
{
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_pList == nullptr; });
        m_bQuit = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void StepThread::Begin(CLifeformList& list, std::function<void()> afterStep)
{
    {
        std::lock_guard lock(m_mutex);
        m_pList = &list;
        m_afterStep = std::move(afterStep);
        m_nRandomState = GetSimRandomState();
        m_bRandomStateToHandBack = true;
    }
    m_changed.notify_all();
}

void StepThread::Wait()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_pList == nullptr; });
    if (m_bRandomStateToHandBack) {
        SetSimRandomState(m_nRandomState);
        m_bRandomStateToHandBack = false;
    }
}

std::chrono::steady_clock::duration StepThread::LastStepTime()
{
    std::lock_guard lock(m_mutex);
    return m_lastStepTime;
}

bool StepThread::IsBusy()
{
    std::lock_guard lock(m_mutex);
    return m_pList != nullptr;
}

void StepThread::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_pList != nullptr || m_bQuit; });
        if (m_bQuit)
            return;
        CLifeformList* pList = m_pList;
        const std::function<void()> afterStep = std::exchange(m_afterStep, {});
        SetSimRandomState(m_nRandomState);
        lock.unlock();
        const auto start = std::chrono::steady_clock::now();
        SimulateStepFast(*pList);
        const auto end = std::chrono::steady_clock::now();
        const std::uint32_t nRandomStateAfter = GetSimRandomState();
        if (afterStep)
            afterStep();
        lock.lock();
        m_nRandomState = nRandomStateAfter;
        m_lastStepTime = end - start;
        m_pList = nullptr;
        m_changed.notify_all();
        lock.unlock();
        m_onFinished();
        lock.lock();
    }
}
