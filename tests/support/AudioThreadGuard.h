#pragma once

#include "support/AllocationCounter.h"

#include <thread>
#include <utility>

namespace corvane::test
{
// Watches what one thread does while it runs a piece of work that must keep the real-time rule
// (a processBlock, a parameter callback made on the audio thread): it counts the thread's heap
// allocations (through AllocationCounter) and its blocking calls. A test program that uses this
// class gets C library entry points that note each blocking call of a thread that is watching:
// mutex locks (pthread_mutex_lock, timedlock, clocklock; read and write locks), condition waits
// (pthread_cond_wait, timedwait, clockwait), semaphore waits, sleeps (nanosleep, clock_nanosleep,
// usleep, sleep), sched_yield (how spin locks wait), pthread_join and futex waits made through
// syscall(). A trylock is never counted, failed or not: it does not wait.
//
// Under the thread sanitizer its runtime owns those entry points (it follows every lock), so they
// are not replaced there: only allocations through operator new are counted and
// countsBlockingCalls() answers false.
//
// Set CORVANE_ABORT_ON_BLOCKING in the environment and run under a debugger to stop at the first
// counted blocking call and see where it comes from (CORVANE_ABORT_ON_ALLOCATION does the same for
// allocations).
class AudioThreadGuard
{
public:
    struct Counts
    {
        int allocations = 0;
        int blockingCalls = 0;
        // The C entry point of the first blocking call counted, or nullptr.
        const char* firstBlockingCall = nullptr;

        bool isClean() const noexcept { return allocations == 0 && blockingCalls == 0; }
    };

    // Runs `work` on the calling thread; returns what it did.
    template <typename Work>
    static Counts countOnThisThread (Work&& work)
    {
        begin();
        std::forward<Work> (work)();
        return end();
    }

    // Runs `work` on a fresh thread (like a host's audio thread) and returns what that thread did.
    template <typename Work>
    static Counts countOnNewThread (Work&& work)
    {
        Counts counted;
        std::thread worker ([&] { counted = countOnThisThread (work); });
        worker.join();
        return counted;
    }

    // Starts watching the calling thread from zero.
    static void begin() noexcept;
    // Stops watching the calling thread and returns the counts since begin().
    static Counts end() noexcept;

    // Whether blocking calls are counted in this build (false under the thread sanitizer).
    static bool countsBlockingCalls() noexcept;
};
} // namespace corvane::test
