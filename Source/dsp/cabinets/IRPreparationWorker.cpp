/*
 * Runs impulse response preparations either at once on the caller's thread or on a background
 * thread. A request marks its job, raises a counter and wakes the thread, which runs the marked
 * jobs under the jobs lock. The outstanding count follows the marks, so isBusy answers without
 * that lock.
 */
#include "dsp/cabinets/IRPreparationWorker.h"

#include <algorithm>

namespace Norvex
{

void ImmediateIRPreparation::requestPreparation (IRPreparationJob& job) noexcept
{
    job.prepareLatest();
}

IRPreparationWorker::IRPreparationWorker() : thread ("Cabinet preparation", this)
{
    thread.startThread();
}

IRPreparationWorker::~IRPreparationWorker()
{
    // Sets the stop request without waiting (a Norvex::Thread is never cancelled), then wakes the
    // thread so that it sees it and waits for it to end.
    thread.stopThread (0);
    // The counter must change before the notification: a waiter that still finds the old value
    // goes back to sleep.
    wakeCounter.fetch_add (1, std::memory_order_release);
    wakeCounter.notify_all();
    thread.stopThread (-1);
}

void IRPreparationWorker::attach (IRPreparationJob& job)
{
    const std::lock_guard<std::mutex> lock (jobsLock);
    if (std::find (jobs.begin(), jobs.end(), &job) == jobs.end())
        jobs.push_back (&job);
}

void IRPreparationWorker::detach (IRPreparationJob& job)
{
    // The lock makes this wait for a running pass, so the worker no longer uses the job once
    // detach returns.
    const std::lock_guard<std::mutex> lock (jobsLock);
    const auto found = std::find (jobs.begin(), jobs.end(), &job);
    if (found == jobs.end())
        return;
    jobs.erase (found);
    if (job.runRequested.exchange (false, std::memory_order_acq_rel))
        outstanding.fetch_sub (1, std::memory_order_acq_rel);
}

void IRPreparationWorker::requestPreparation (IRPreparationJob& job) noexcept
{
    // Three requests before a pass count once and give one run.
    if (! job.runRequested.exchange (true, std::memory_order_acq_rel))
        outstanding.fetch_add (1, std::memory_order_acq_rel);
    wakeCounter.fetch_add (1, std::memory_order_release);
    wakeCounter.notify_one();
}

bool IRPreparationWorker::isBusy() const noexcept
{
    return outstanding.load (std::memory_order_acquire) != 0;
}

void IRPreparationWorker::prepareRequestedHere()
{
    const std::lock_guard<std::mutex> lock (jobsLock);
    runRequestedJobs();
}

void IRPreparationWorker::runRequestedJobs()
{
    // The mark is cleared before the work, so a request arriving meanwhile earns another run. The
    // count drops only afterwards, keeping isBusy true throughout.
    for (IRPreparationJob* job : jobs)
        if (job->runRequested.exchange (false, std::memory_order_acq_rel))
        {
            job->prepareLatest();
            outstanding.fetch_sub (1, std::memory_order_acq_rel);
        }
}

void IRPreparationWorker::run()
{
    // Read before the jobs are scanned: a request during the scan changes the counter, and the
    // wait returns at once.
    uint32_t seen = wakeCounter.load (std::memory_order_acquire);
    while (! thread.threadShouldExit())
    {
        {
            const std::lock_guard<std::mutex> lock (jobsLock);
            runRequestedJobs();
        }
        wakeCounter.wait (seen, std::memory_order_acquire);
        seen = wakeCounter.load (std::memory_order_acquire);
    }
}

IRPreparationWorker& IRPreparationWorker::getShared()
{
    static IRPreparationWorker worker;
    return worker;
}

} // namespace Norvex
