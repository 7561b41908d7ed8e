#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// A small pool of worker threads that runs queued jobs one per thread. Closing never kills a thread:
// queued jobs are dropped unrun, running ones are asked to exit (their shouldExit(), and the exit
// request of the worker they run on, which also cancels the network requests it makes), and then
// the pool waits for every worker without limit. Jobs therefore end promptly when asked: they poll
// shouldExit() or juce::Thread::currentThreadShouldExit() in long loops and pause with
// pauseUnlessStopped.
//
// addJob, getNumJobs and waitUntilIdle may be called from any thread; close (and the destructor)
// from any thread but the pool's own workers.
class CooperativeJobPool
{
public:
    // The workers start at once and are all named `threadName`.
    CooperativeJobPool (const juce::String& threadName, int numberOfThreads);
    // Closes the pool.
    ~CooperativeJobPool();
    CooperativeJobPool (const CooperativeJobPool&) = delete;
    CooperativeJobPool& operator= (const CooperativeJobPool&) = delete;

    // Queues a job, which the pool owns and deletes (on a worker) once it has finished. A job that
    // answers jobNeedsRunningAgain is queued again at the end. After close, the job is deleted unrun.
    void addJob (std::unique_ptr<juce::ThreadPoolJob> job);
    // Queues a function as a job.
    void addJob (std::function<void()> job);

    // Jobs queued or running.
    int getNumJobs() const;
    // Waits until no job is queued or running, at most `timeoutMs`; true when idle.
    bool waitUntilIdle (int timeoutMs) const;

    // Drops the queued jobs, asks the running ones to exit and waits until every worker has ended.
    // Later calls return at once.
    void close();

    // On a worker: waits `milliseconds` unless its thread is asked to exit, and answers whether the
    // job may go on. Elsewhere: sleeps and answers true.
    static bool pauseUnlessStopped (int milliseconds);

private:
    class Worker;
    friend class Worker;

    // A worker's next job (now counted as running), or null once the pool closes.
    std::unique_ptr<juce::ThreadPoolJob> takeJob();
    // Takes back a job that has run; returns it when it is to be deleted.
    std::unique_ptr<juce::ThreadPoolJob> jobRan (std::unique_ptr<juce::ThreadPoolJob> job,
                                                 juce::ThreadPoolJob::JobStatus status);

    mutable std::mutex lock;
    mutable std::condition_variable changed;
    std::deque<std::unique_ptr<juce::ThreadPoolJob>> queue;
    std::vector<juce::ThreadPoolJob*> running;
    bool closing = false;
    std::vector<std::unique_ptr<Worker>> workers;
};
