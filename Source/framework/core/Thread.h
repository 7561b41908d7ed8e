#pragma once

#include "framework/core/CriticalSection.h"
#include "framework/core/Runnable.h"
#include "framework/core/String.h"

#include <atomic>
#include <pthread.h>

namespace Norvex
{
// Runs one task (not owned) on a detached system thread. Stopping is cooperative: stopThread()
// raises a flag that the task polls through threadShouldExit() and waits, polling every 2 ms, for
// run() to return. A task that does not return in time is left running (never cancelled, so it
// can neither kill the process nor leave a lock held); the destructor waits for it without limit,
// so neither the Thread nor, by the owner's order of deletion, its task is freed under it.
//
// A subclass that overrides run() must call stopThread(-1) in its own destructor, because its
// members are gone by the time ~Thread waits.
class Thread
{
public:
    Thread (const String& name, Runnable* task);
    virtual ~Thread();
    Thread (const Thread&) = delete;
    Thread& operator= (const Thread&) = delete;

    // Calls the task's run(); a subclass may replace it.
    virtual void run();

    // Starts the thread unless it is running. A failed system thread creation leaves it idle.
    void startThread();

    // Whether a started thread has not yet returned from run(). Read without the lock: a hint
    // that callers confirm under their own CriticalSection.
    bool isThreadRunning() const;

    // Asks the thread to stop and waits: not at all for 0, without limit for a negative timeout,
    // else up to the timeout in milliseconds. Returns true when no thread is running any more.
    bool stopThread (int timeoutMilliseconds);

    // Whether a stop was requested. The request stays set for the life of the object.
    bool threadShouldExit() const;

    const String& getThreadName() const { return name; }

    // The system identifier of the running thread, 0 when idle.
    pthread_t getThreadId() const;

private:
    static void* threadEntryPoint (void* thread);

    std::atomic<pthread_t> threadId { 0 };
    String name;
    std::atomic<bool> running { false };
    CriticalSection startStopLock;
    std::atomic<bool> stopRequested { false };
    Runnable* task;
};
} // namespace Norvex
