// The guard that the real-time tests rely on must see every blocking call and allocation of the
// watched thread and none of the others; a guard that always answers zero would pass them all.
#include "support/AudioThreadGuard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

using corvane::test::AudioThreadGuard;

namespace
{
// Storing an allocation's address in a volatile pointer is a visible effect, which keeps the
// compiler from removing the allocation. The memory is already freed once the statement ends, so
// the pointer must not be followed.
void* volatile lastAllocation = nullptr;

void requireBlockingCallCounting()
{
    if (! AudioThreadGuard::countsBlockingCalls())
        GTEST_SKIP() << "the thread sanitizer keeps the lock and wait entry points";
}
} // namespace

// Runs each piece of work under the guard on this thread and again on a new one. Calls that wait
// stand beside close relatives that do not, such as a trylock, a futex wake or getpid, so a guard
// that counted by family would fail.
TEST (AudioThreadGuard, CountsEveryKindOfBlockingCallOnTheWatchedThread)
{
    requireBlockingCallCounting();
    struct Case
    {
        const char* name;
        std::function<void()> work;
        int blockingCalls;
    };
    // Static, so the lambdas can use them without a capture.
    static std::mutex mutex;
    static std::timed_mutex timedMutex;
    static std::shared_mutex sharedMutex;
    static std::condition_variable condition;
    const Case cases[] = {
        { "nothing", [] {}, 0 },
        { "mutex lock", [] { const std::lock_guard lock (mutex); }, 1 },
        { "timed mutex lock",
          []
          {
              (void) timedMutex.try_lock_for (std::chrono::milliseconds (1));
              timedMutex.unlock();
          },
          1 },
        { "read lock", [] { const std::shared_lock lock (sharedMutex); }, 1 },
        { "write lock", [] { const std::unique_lock lock (sharedMutex); }, 1 },
        { "trylock that succeeds",
          []
          {
              if (mutex.try_lock())
                  mutex.unlock();
          },
          0 },
        { "condition wait",
          []
          {
              // Takes the lock by trylock, which is not counted, so the wait is the single
              // blocking call of this case.
              std::unique_lock lock (mutex, std::defer_lock);
              if (! lock.try_lock())
                  return;
              (void) condition.wait_for (lock, std::chrono::microseconds (10));
          },
          1 },
        { "sleep", [] { std::this_thread::sleep_for (std::chrono::microseconds (1)); }, 1 },
        { "usleep", [] { ::usleep (1); }, 1 },
        { "yield", [] { std::this_thread::yield(); }, 1 },
        { "futex wait",
          []
          {
              int word = 0;
              // The word is not 1, so the kernel returns at once; the call is a wait all the same.
              (void) ::syscall (SYS_futex, &word, FUTEX_WAIT_PRIVATE, 1, nullptr, nullptr, 0);
          },
          1 },
        { "futex wake",
          []
          {
              // Nobody waits on this word, so the call wakes no one and returns. It goes through
              // the same system call as the wait, and only the operation tells them apart.
              int word = 0;
              (void) ::syscall (SYS_futex, &word, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
          },
          0 },
        { "other system call", [] { (void) ::syscall (SYS_getpid); }, 0 },
    };
    for (const auto& c : cases)
    {
        const auto& work = c.work;
        const auto here = AudioThreadGuard::countOnThisThread (work);
        EXPECT_EQ (here.blockingCalls, c.blockingCalls) << c.name;
        EXPECT_EQ (here.allocations, 0) << c.name;
        // The count must equal the one above, so starting and joining the new thread may not show
        // up in it.
        EXPECT_EQ (AudioThreadGuard::countOnNewThread (work).blockingCalls, c.blockingCalls)
            << c.name << " on a new thread";
        // The name is null exactly when nothing was counted, so callers have to check the count
        // before they make a string of it.
        if (c.blockingCalls == 0)
            EXPECT_EQ (here.firstBlockingCall, nullptr) << c.name;
        else
            EXPECT_NE (here.firstBlockingCall, nullptr) << c.name;
    }
}

TEST (AudioThreadGuard, AFailedTrylockIsAllowed)
{
    requireBlockingCallCounting();
    std::mutex mutex;
    // The try comes from another thread because calling try_lock on a std::mutex the same thread
    // already owns is undefined.
    const std::lock_guard heldHere (mutex);
    const auto counts = AudioThreadGuard::countOnNewThread ([&] { EXPECT_FALSE (mutex.try_lock()); });
    EXPECT_TRUE (counts.isClean());
}

// The lock comes before the yield, so the count reaches 2 while the name must stay that of the
// lock. Releasing the mutex adds nothing.
TEST (AudioThreadGuard, NamesTheFirstBlockingCall)
{
    requireBlockingCallCounting();
    std::mutex mutex;
    const auto counts = AudioThreadGuard::countOnThisThread (
        [&]
        {
            {
                const std::lock_guard lock (mutex);
            }
            std::this_thread::yield();
        });
    EXPECT_EQ (counts.blockingCalls, 2);
    EXPECT_EQ (std::string (counts.firstBlockingCall), "pthread_mutex_lock");
}

// Does not ask for blocking call counting, since allocations are counted without it and the
// expected 0 blocking calls hold either way.
TEST (AudioThreadGuard, CountsAllocationsBesideBlockingCalls)
{
    const auto counts = AudioThreadGuard::countOnThisThread ([] { lastAllocation = std::make_unique<int> (3).get(); });
    EXPECT_EQ (counts.allocations, 1);
    EXPECT_EQ (counts.blockingCalls, 0);
    EXPECT_FALSE (counts.isClean());
}

// The other thread may take its 100 locks while this one is being watched, yet only the join
// counts, giving 1 and not 101.
TEST (AudioThreadGuard, OtherThreadsAndUnwatchedWorkAreNotCounted)
{
    requireBlockingCallCounting();
    std::mutex mutex;
    std::thread other;
    // Starting a thread is not watched here; joining it is a wait, and counted.
    other = std::thread (
        [&]
        {
            for (int i = 0; i < 100; ++i)
            {
                const std::lock_guard lock (mutex);
            }
        });
    const auto counts = AudioThreadGuard::countOnThisThread ([&] { other.join(); });
    EXPECT_EQ (counts.blockingCalls, 1);
    {
        // A lock taken between two watched stretches must not carry over into the next count.
        const std::lock_guard unwatched (mutex);
    }
    EXPECT_TRUE (AudioThreadGuard::countOnThisThread ([] {}).isClean());
}
