#include "common/CooperativeJobPool.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace
{
class FunctionJob final : public juce::ThreadPoolJob
{
public:
    explicit FunctionJob (std::function<void()> functionToRun)
        : juce::ThreadPoolJob ("Function job"), function (std::move (functionToRun))
    {
    }

    JobStatus runJob() override
    {
        if (function)
            function();
        return jobHasFinished;
    }

private:
    std::function<void()> function;
};
} // namespace

class CooperativeJobPool::Worker final : public juce::Thread
{
public:
    Worker (CooperativeJobPool& ownerToUse, const juce::String& name) : juce::Thread (name), owner (ownerToUse) {}
    ~Worker() override { stopThread (-1); }

    void run() override
    {
        while (! threadShouldExit())
        {
            auto job = owner.takeJob();
            if (job == nullptr)
                return;
            auto status = juce::ThreadPoolJob::jobHasFinished;
            // An exception leaving a thread would end the host; the job simply counts as finished.
            try
            {
                status = job->runJob();
            }
            catch (...)
            {
                status = juce::ThreadPoolJob::jobHasFinished;
            }
            // Deleted here, outside the pool's lock.
            owner.jobRan (std::move (job), status).reset();
        }
    }

private:
    CooperativeJobPool& owner;
};

CooperativeJobPool::CooperativeJobPool (const juce::String& threadName, int numberOfThreads)
{
    for (int i = 0; i < std::max (1, numberOfThreads); ++i)
        workers.push_back (std::make_unique<Worker> (*this, threadName));
    for (auto& worker : workers)
        worker->startThread();
}

CooperativeJobPool::~CooperativeJobPool()
{
    close();
}

void CooperativeJobPool::addJob (std::unique_ptr<juce::ThreadPoolJob> job)
{
    if (job == nullptr)
        return;
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (! closing)
        {
            queue.push_back (std::move (job));
            changed.notify_all();
            return;
        }
    }
    // Closed: dropped unrun, outside the lock.
    job.reset();
}

void CooperativeJobPool::addJob (std::function<void()> job)
{
    addJob (std::make_unique<FunctionJob> (std::move (job)));
}

int CooperativeJobPool::getNumJobs() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return static_cast<int> (queue.size() + running.size());
}

bool CooperativeJobPool::waitUntilIdle (int timeoutMs) const
{
    std::unique_lock<std::mutex> guard (lock);
    return changed.wait_for (guard, std::chrono::milliseconds (std::max (0, timeoutMs)),
                             [this] { return queue.empty() && running.empty(); });
}

void CooperativeJobPool::close()
{
    std::deque<std::unique_ptr<juce::ThreadPoolJob>> unrun;
    {
        const std::lock_guard<std::mutex> guard (lock);
        closing = true;
        unrun.swap (queue);
        for (auto* job : running)
            job->signalJobShouldExit();
        changed.notify_all();
    }
    // Every worker is asked first, so that they all wind down side by side; then each is waited for.
    for (auto& worker : workers)
    {
        worker->signalThreadShouldExit();
        worker->notify();
    }
    for (auto& worker : workers)
        worker->stopThread (-1);
    unrun.clear();
}

bool CooperativeJobPool::pauseUnlessStopped (int milliseconds)
{
    auto* thread = juce::Thread::getCurrentThread();
    if (thread == nullptr)
    {
        juce::Thread::sleep (milliseconds);
        return true;
    }
    if (! thread->threadShouldExit())
        thread->wait (milliseconds);
    return ! thread->threadShouldExit();
}

std::unique_ptr<juce::ThreadPoolJob> CooperativeJobPool::takeJob()
{
    std::unique_lock<std::mutex> guard (lock);
    changed.wait (guard, [this] { return closing || ! queue.empty(); });
    if (closing)
        return nullptr;
    auto job = std::move (queue.front());
    queue.pop_front();
    running.push_back (job.get());
    return job;
}

std::unique_ptr<juce::ThreadPoolJob> CooperativeJobPool::jobRan (std::unique_ptr<juce::ThreadPoolJob> job,
                                                                 juce::ThreadPoolJob::JobStatus status)
{
    const std::lock_guard<std::mutex> guard (lock);
    running.erase (std::remove (running.begin(), running.end(), job.get()), running.end());
    if (status == juce::ThreadPoolJob::jobNeedsRunningAgain && ! closing)
        queue.push_back (std::move (job));
    changed.notify_all();
    return job;
}
