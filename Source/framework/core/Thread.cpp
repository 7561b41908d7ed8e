#include "framework/core/Thread.h"

#include <chrono>
#include <time.h>

namespace Norvex
{
namespace
{
void sleepPollInterval()
{
    const timespec interval { 0, 2'000'000 };
    nanosleep (&interval, nullptr);
}
} // namespace

Thread::Thread (const String& threadName, Runnable* runnable) : name (threadName), task (runnable) {}

Thread::~Thread()
{
    stopThread (-1);
}

void Thread::run()
{
    if (task != nullptr)
        task->run();
}

void Thread::startThread()
{
    ScopedLock scope (startStopLock);
    if (running.load (std::memory_order_acquire))
        return;

    // Marked running before the thread exists, so the thread's own "finished" store always comes
    // after this one.
    running.store (true, std::memory_order_release);
    pthread_t handle {};
    if (pthread_create (&handle, nullptr, &Thread::threadEntryPoint, this) != 0)
    {
        running.store (false, std::memory_order_release);
        return;
    }
    pthread_detach (handle);
}

bool Thread::isThreadRunning() const
{
    return running.load (std::memory_order_acquire);
}

bool Thread::stopThread (int timeoutMilliseconds)
{
    ScopedLock scope (startStopLock);
    if (! running.load (std::memory_order_acquire))
        return true;

    stopRequested.store (true, std::memory_order_release);

    if (timeoutMilliseconds < 0)
    {
        while (running.load (std::memory_order_acquire))
            sleepPollInterval();
    }
    else if (timeoutMilliseconds > 0)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMilliseconds);
        while (running.load (std::memory_order_acquire) && std::chrono::steady_clock::now() <= deadline)
            sleepPollInterval();
    }
    return ! running.load (std::memory_order_acquire);
}

bool Thread::threadShouldExit() const
{
    return stopRequested.load (std::memory_order_acquire);
}

pthread_t Thread::getThreadId() const
{
    return threadId.load (std::memory_order_acquire);
}

void* Thread::threadEntryPoint (void* argument)
{
    auto* thread = static_cast<Thread*> (argument);
    thread->threadId.store (pthread_self(), std::memory_order_release);
    try
    {
        thread->run();
    }
    catch (...)
    {
        // A task's exception must not end the process; the thread simply finishes.
    }
    thread->threadId.store (0, std::memory_order_release);
    // Last access to the object: once this is seen, the owner may delete it.
    thread->running.store (false, std::memory_order_release);
    return nullptr;
}
} // namespace Norvex
