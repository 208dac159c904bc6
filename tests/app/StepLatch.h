#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <condition_variable>
#include <mutex>

#include "CvivarixView.h"

// Holds each step of the view on the step thread, before it begins, until
// released: a step as long as a test needs, without a clock. The window's
// thread going on while a step is held shows that it does not wait for it.
class StepLatch {
public:
    explicit StepLatch(CvivarixView& view) : m_view(view)
    {
        m_view.SetBeforeStep([this] { Hold(); });
    }
    ~StepLatch()
    {
        Release();
        Settle();
        m_view.SetBeforeStep({});
    }
    StepLatch(const StepLatch&) = delete;
    StepLatch& operator=(const StepLatch&) = delete;

    // Whether a step has reached the latch, the window answering meanwhile.
    bool WaitUntilHeld()
    {
        QElapsedTimer clock;
        clock.start();
        while (!IsHolding() && clock.elapsed() < 10000)
            QCoreApplication::processEvents();
        return IsHolding();
    }
    bool IsHolding()
    {
        std::lock_guard lock(m_mutex);
        return m_bHolding;
    }
    void Release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_bOpen = true;
        }
        m_opened.notify_all();
    }
    // Takes note of the step and of everything that waited for it, without
    // letting the event loop begin another.
    void Settle()
    {
        while (m_view.IsStepRunning() || m_view.IsWaitingForStep())
            m_view.FinishStep();
    }

private:
    void Hold()
    {
        std::unique_lock lock(m_mutex);
        m_bHolding = !m_bOpen;
        m_opened.wait(lock, [this] { return m_bOpen; });
        m_bHolding = false;
    }

    CvivarixView& m_view;
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_bHolding = false;
    bool m_bOpen = false;
};
