#pragma once

#include <thread>
#include <utility>

namespace corvane::test
{
// Counts the heap allocations made by one thread while it runs a piece of work. A test program
// that uses this class gets a global operator new (every form) and a C allocator (malloc, calloc,
// realloc, aligned_alloc, posix_memalign, memalign, valloc, pvalloc) that note each allocation of
// a thread that is counting; other threads and other programs are unaffected. Under the thread
// sanitizer the C allocator stays the sanitizer's, so only operator new is counted there.
//
// Set CORVANE_ABORT_ON_ALLOCATION in the environment and run under a debugger to stop at the
// first counted allocation and see where it comes from.
class AllocationCounter
{
public:
    // Runs `work` on the calling thread; returns how many allocations it made.
    template <typename Work>
    static int countOnThisThread (Work&& work)
    {
        begin();
        std::forward<Work> (work)();
        return end();
    }

    // Runs `work` on a fresh thread (like a host's audio thread, not the message thread) and
    // returns how many allocations that thread made while doing it.
    template <typename Work>
    static int countOnNewThread (Work&& work)
    {
        int counted = -1;
        std::thread worker ([&] { counted = countOnThisThread (work); });
        worker.join();
        return counted;
    }

    // Starts counting on the calling thread from zero.
    static void begin() noexcept;
    // Stops counting on the calling thread and returns the count since begin().
    static int end() noexcept;
};
} // namespace corvane::test
