#include "framework/core/CriticalSection.h"
#include "framework/core/Thread.h"
#include "support/BoundedWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <sched.h>

using corvane::test::waitUntil;

namespace
{
// A task that counts its runs, optionally waits at a gate, and optionally honours the stop flag.
class GatedTask : public Norvex::Runnable
{
public:
    Norvex::Thread* thread = nullptr;
    std::atomic<bool> gateOpen { true };
    std::atomic<bool> honourStop { true };
    std::atomic<int> started { 0 };
    std::atomic<int> finished { 0 };
    std::atomic<bool> sawStopRequest { false };

    void run() override
    {
        started.fetch_add (1);
        while (! gateOpen.load())
        {
            if (honourStop.load() && thread != nullptr && thread->threadShouldExit())
            {
                sawStopRequest = true;
                break;
            }
            sched_yield();
        }
        finished.fetch_add (1);
    }
};

struct ThreadWithTask
{
    GatedTask task;
    std::unique_ptr<Norvex::Thread> thread;

    explicit ThreadWithTask (bool gateOpen)
    {
        task.gateOpen = gateOpen;
        thread = std::make_unique<Norvex::Thread> (Norvex::String ("Worker"), &task);
        task.thread = thread.get();
    }
};

TEST (Thread, NeverStartedIsIdleAndDestroysAtOnce)
{
    GatedTask task;
    {
        Norvex::Thread thread (Norvex::String ("Idle"), &task);
        EXPECT_FALSE (thread.isThreadRunning());
        EXPECT_TRUE (thread.stopThread (0));
        EXPECT_FALSE (thread.threadShouldExit()); // stopping an idle thread raises no flag
        EXPECT_EQ (thread.getThreadId(), pthread_t {});
    }
    EXPECT_EQ (task.started.load(), 0);
}

TEST (Thread, RunsTheTaskAndBecomesIdleWhenItReturns)
{
    ThreadWithTask t (true);
    t.thread->startThread();
    ASSERT_TRUE (waitUntil ([&] { return ! t.thread->isThreadRunning(); }));
    EXPECT_EQ (t.task.finished.load(), 1);
    EXPECT_EQ (t.thread->getThreadId(), pthread_t {});
}

TEST (Thread, StartWhileRunningDoesNothingAndRestartRunsAgain)
{
    ThreadWithTask t (false);
    t.task.honourStop = false;
    t.thread->startThread();
    ASSERT_TRUE (waitUntil ([&] { return t.task.started.load() == 1; }));
    t.thread->startThread();
    EXPECT_TRUE (t.thread->isThreadRunning());
    t.task.gateOpen = true;
    EXPECT_TRUE (t.thread->stopThread (-1));
    EXPECT_EQ (t.task.started.load(), 1);

    t.thread->startThread();
    EXPECT_TRUE (t.thread->stopThread (-1));
    EXPECT_EQ (t.task.finished.load(), 2);
    EXPECT_TRUE (t.thread->threadShouldExit()); // the request stays set across restarts
}

TEST (Thread, UnlimitedStopReturnsOnlyAfterRunReturned)
{
    ThreadWithTask t (false);
    t.thread->startThread();
    ASSERT_TRUE (waitUntil ([&] { return t.task.started.load() == 1; }));
    EXPECT_TRUE (t.thread->stopThread (-1));
    EXPECT_EQ (t.task.finished.load(), 1);
    EXPECT_TRUE (t.task.sawStopRequest.load());
    EXPECT_FALSE (t.thread->isThreadRunning());
}

TEST (Thread, StopWithoutWaitingOnlyRaisesTheFlag)
{
    ThreadWithTask t (false);
    t.task.honourStop = false;
    t.thread->startThread();
    ASSERT_TRUE (waitUntil ([&] { return t.task.started.load() == 1; }));
    EXPECT_FALSE (t.thread->stopThread (0));
    EXPECT_TRUE (t.thread->threadShouldExit());
    EXPECT_TRUE (t.thread->isThreadRunning()); // not cancelled: the task keeps its thread
    t.task.gateOpen = true;
    EXPECT_TRUE (t.thread->stopThread (-1));
    EXPECT_EQ (t.task.finished.load(), 1);
}

TEST (Thread, TimedOutStopLeavesTheTaskRunningAndTheDestructorWaitsForIt)
{
    auto t = std::make_unique<ThreadWithTask> (false);
    t->task.honourStop = false;
    t->thread->startThread();
    ASSERT_TRUE (waitUntil ([&] { return t->task.started.load() == 1; }));
    EXPECT_FALSE (t->thread->stopThread (5));
    EXPECT_TRUE (t->thread->isThreadRunning());
    EXPECT_EQ (t->task.finished.load(), 0);

    // Opens the gate from another thread while the destructor is waiting.
    struct Opener : Norvex::Runnable
    {
        GatedTask* task;
        void run() override { task->gateOpen = true; }
    } opener;
    opener.task = &t->task;
    Norvex::Thread openerThread (Norvex::String ("Opener"), &opener);
    openerThread.startThread();
    t->thread.reset();
    EXPECT_EQ (t->task.finished.load(), 1);
}

TEST (Thread, SubclassMayReplaceRun)
{
    class Counting : public Norvex::Thread
    {
    public:
        Counting() : Norvex::Thread (Norvex::String ("Counting"), nullptr) {}
        ~Counting() override { stopThread (-1); }
        std::atomic<int> runs { 0 };
        void run() override { runs.fetch_add (1); }
    };
    Counting thread;
    thread.startThread();
    EXPECT_TRUE (thread.stopThread (-1));
    EXPECT_EQ (thread.runs.load(), 1);
}

TEST (CriticalSection, SerialisesIncrementsFromTwoThreads)
{
    struct Incrementer : Norvex::Runnable
    {
        Norvex::CriticalSection* lock = nullptr;
        long* counter = nullptr;
        void run() override
        {
            for (int i = 0; i < 100000; ++i)
            {
                Norvex::ScopedLock scope (*lock);
                ++*counter;
            }
        }
    };
    Norvex::CriticalSection lock;
    long counter = 0;
    Incrementer a, b;
    a.lock = b.lock = &lock;
    a.counter = b.counter = &counter;
    Norvex::Thread first (Norvex::String ("A"), &a), second (Norvex::String ("B"), &b);
    first.startThread();
    second.startThread();
    EXPECT_TRUE (first.stopThread (-1));
    EXPECT_TRUE (second.stopThread (-1));
    EXPECT_EQ (counter, 200000);
}
} // namespace
