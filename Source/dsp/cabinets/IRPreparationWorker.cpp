#include "dsp/cabinets/IRPreparationWorker.h"

namespace Norvex
{

void ImmediateIRPreparation::requestPreparation (IRPreparationJob& job) noexcept
{
    job.prepareLatest();
}

IRPreparationWorker::IRPreparationWorker()
    : entries (std::make_unique<Entry[]> (maxJobs)), thread ("Cabinet preparation", this)
{
    thread.startThread();
}

IRPreparationWorker::~IRPreparationWorker()
{
    // Sets the stop request, then wakes the thread so that it sees it.
    thread.stopThread (0);
    wakeCounter.fetch_add (1, std::memory_order_release);
    wakeCounter.notify_all();
    thread.stopThread (-1);
}

void IRPreparationWorker::attach (IRPreparationJob& job)
{
    const std::lock_guard<std::mutex> lock (jobsLock);
    const size_t count = entryCount.load (std::memory_order_relaxed);
    for (size_t i = 0; i < count; ++i)
        if (entries[i].job == nullptr)
        {
            entries[i].requested.store (false, std::memory_order_relaxed);
            entries[i].job = &job;
            return;
        }
    if (count == maxJobs)
        return; // requests of this job are then refused: it keeps its previous response
    entries[count].job = &job;
    entryCount.store (count + 1, std::memory_order_release);
}

void IRPreparationWorker::detach (IRPreparationJob& job)
{
    const std::lock_guard<std::mutex> lock (jobsLock);
    if (Entry* entry = find (job))
    {
        if (entry->requested.exchange (false, std::memory_order_acq_rel))
            outstanding.fetch_sub (1, std::memory_order_acq_rel);
        entry->job = nullptr;
    }
}

IRPreparationWorker::Entry* IRPreparationWorker::find (IRPreparationJob& job) noexcept
{
    const size_t count = entryCount.load (std::memory_order_acquire);
    for (size_t i = 0; i < count; ++i)
        if (entries[i].job == &job)
            return &entries[i];
    return nullptr;
}

void IRPreparationWorker::requestPreparation (IRPreparationJob& job) noexcept
{
    Entry* entry = find (job);
    if (entry == nullptr)
        return;
    if (! entry->requested.exchange (true, std::memory_order_acq_rel))
        outstanding.fetch_add (1, std::memory_order_acq_rel);
    wakeCounter.fetch_add (1, std::memory_order_release);
    wakeCounter.notify_one();
}

bool IRPreparationWorker::isBusy() const noexcept
{
    return outstanding.load (std::memory_order_acquire) != 0;
}

void IRPreparationWorker::run()
{
    uint32_t seen = wakeCounter.load (std::memory_order_acquire);
    while (! thread.threadShouldExit())
    {
        {
            const std::lock_guard<std::mutex> lock (jobsLock);
            const size_t count = entryCount.load (std::memory_order_acquire);
            for (size_t i = 0; i < count; ++i)
            {
                IRPreparationJob* job = entries[i].job.load (std::memory_order_acquire);
                if (job != nullptr && entries[i].requested.exchange (false, std::memory_order_acq_rel))
                {
                    job->prepareLatest();
                    outstanding.fetch_sub (1, std::memory_order_acq_rel);
                }
            }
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
