/*
 * Runs a sweep's pending runs in this process on a pool of worker threads and writes each run's
 * CSV through an atomic file. RunAll starts the workers, each of which loops on
 * SharedProgress::Take, calls RunOne and reports back with Finished. The calling thread sits in
 * Wait redrawing progress until every worker has called ThreadDone, and only then joins them. A
 * single failure sets a stop flag, so runs not yet taken are skipped while runs already taken are
 * allowed to finish.
 */
#include "SweepExecutor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "AtomicFile.h"
#include "CsvWriter.h"
#include "ProgressMeter.h"
#include "Quoted.h"
#include "SimRunner.h"

namespace {

// What the threads share: the next run to take, the count of runs done, and
// the failures.
class SharedProgress {
public:
    explicit SharedProgress(const std::vector<const SweepRun*>& runs) : m_runs(runs) {}

    // Lock-free because m_next and m_stop are atomics: each caller gets a distinct index, and
    // indexes past the end yield nullptr, which ends that worker's loop.
    const SweepRun* Take()
    {
        if (m_stop)
            return nullptr;
        const std::size_t index = m_next++;
        return index < m_runs.size() ? m_runs[index] : nullptr;
    }

    // Recording an error also stops further Take calls, but m_done still counts the failed run so
    // progress stays accurate.
    void Finished(const Outcome& result)
    {
        std::lock_guard lock(m_mutex);
        if (!result.Ok()) {
            m_errors.push_back(result.strError);
            m_stop = true;
        }
        ++m_done;
        m_changed.notify_all();
    }

    // Waits until every taken run has finished, reporting progress meanwhile.
    std::vector<std::string> Wait(std::size_t nThreads, ProgressMeter& progress)
    {
        std::unique_lock lock(m_mutex);
        const auto total = static_cast<std::int64_t>(m_runs.size());
        // Waits on finished threads rather than on m_done, because after a stop some runs are
        // never taken and m_done would never reach the total; the 100 ms timeout redraws progress
        // even when no notification arrives.
        while (m_finishedThreads < nThreads) {
            progress.Update(static_cast<std::int64_t>(m_done), total);
            m_changed.wait_for(lock, std::chrono::milliseconds(100));
        }
        progress.Update(static_cast<std::int64_t>(m_done), total);
        progress.Finish();
        return m_errors;
    }

    void ThreadDone()
    {
        std::lock_guard lock(m_mutex);
        ++m_finishedThreads;
        m_changed.notify_all();
    }

private:
    const std::vector<const SweepRun*>& m_runs;
    std::atomic<std::size_t> m_next{0};
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_done = 0;
    std::size_t m_finishedThreads = 0;
    std::vector<std::string> m_errors;
};

void Work(SharedProgress& shared)
{
    // A thrown exception is turned into a refusal so that this thread still reaches ThreadDone;
    // otherwise Wait would never see every thread finish.
    while (const SweepRun* pRun = shared.Take()) {
        Outcome result;
        try {
            result = SweepExecutor::RunOne(*pRun);
        } catch (const std::exception& e) {
            result = Outcome::Refused("the run for " + Quoted(pRun->csvPath) + " failed: " + e.what());
        }
        shared.Finished(result);
    }
    shared.ThreadDone();
}

} // namespace

std::vector<std::string> SweepExecutor::RunAll(const std::vector<const SweepRun*>& runs, unsigned jobs,
                                               ProgressMeter& progress)
{
    SharedProgress shared(runs);
    // For example, jobs 8 with 3 runs gives 3 threads, jobs 0 gives 1, and 0 runs gives 1 thread
    // that finds nothing to take and returns at once.
    const std::size_t nThreads = std::clamp<std::size_t>(jobs, 1, std::max<std::size_t>(runs.size(), 1));
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < nThreads; ++i)
        threads.emplace_back(Work, std::ref(shared));
    std::vector<std::string> errors = shared.Wait(nThreads, progress);
    for (std::thread& thread : threads)
        thread.join();
    return errors;
}

Outcome SweepExecutor::RunOne(const SweepRun& run)
{
    // Copied because run is const and ContinueFromCheckpoint changes the settings to pick up from
    // any saved state.
    RunSettings settings = run.settings;
    const Outcome continued = settings.ContinueFromCheckpoint();
    if (!continued.Ok())
        return continued;
    const OutcomeOf<std::unique_ptr<AtomicFile>> created = AtomicFile::Create(run.csvPath);
    if (!created.Ok())
        return Outcome::Refused("cannot write to " + Quoted(run.csvPath) + ": " + created.strError);
    const std::unique_ptr<AtomicFile>& file = created.value;
    CsvWriter csv(file->Writer());
    csv.WriteHeader();
    SimRunner(settings, csv, nullptr).Run();
    // Every early return happens before Commit, so a failed run leaves no committed CSV under its
    // name.
    if (!file->Commit())
        return Outcome::Refused(file->ErrorText());
    return Outcome::Done();
}
