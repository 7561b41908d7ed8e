// The allocation counter that the audio-path tests rely on must see every allocation of the counted
// thread and none of the others; a counter that always answers zero would pass them all.
#include "framework/core/Array.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using corvane::test::AllocationCounter;

namespace
{
// Publishing the pointer keeps the compiler from leaving out a new/delete pair.
void* volatile lastAllocation = nullptr;

template <typename T>
T* kept (T* p)
{
    lastAllocation = p;
    return p;
}
} // namespace

TEST (AllocationCounter, CountsEveryFormOfNewOnTheCountedThread)
{
    EXPECT_EQ (AllocationCounter::countOnThisThread ([] {}), 0);
    EXPECT_EQ (AllocationCounter::countOnThisThread ([] { delete kept (new int (1)); }), 1);
    EXPECT_EQ (AllocationCounter::countOnThisThread ([] { delete[] kept (new double[64]); }), 1);
    EXPECT_EQ (AllocationCounter::countOnThisThread (
                   []
                   {
                       struct alignas (64) Wide
                       {
                           double lanes[8];
                       };
                       delete kept (new Wide());
                   }),
               1);
    EXPECT_EQ (AllocationCounter::countOnThisThread (
                   []
                   {
                       std::vector<int> v (1000);
                       kept (v.data());
                   }),
               1);
    EXPECT_EQ (AllocationCounter::countOnNewThread ([] { auto s = std::make_unique<std::string> (200, 'x'); }), 2);
}

TEST (AllocationCounter, CountsEveryFormOfTheCAllocatorOnTheCountedThread)
{
    struct Case
    {
        const char* name;
        std::function<void()> work;
        int allocations;
    };
    const Case cases[] = {
        { "malloc", [] { std::free (kept (std::malloc (100))); }, 1 },
        { "calloc", [] { std::free (kept (std::calloc (10, 100))); }, 1 },
        { "realloc from nothing", [] { std::free (kept (std::realloc (nullptr, 100))); }, 1 },
        { "malloc then realloc", [] { std::free (kept (std::realloc (kept (std::malloc (16)), 4000))); }, 2 },
        { "aligned_alloc", [] { std::free (kept (std::aligned_alloc (64, 256))); }, 1 },
        { "posix_memalign",
          []
          {
              void* p = nullptr;
              ASSERT_EQ (posix_memalign (&p, 64, 256), 0);
              std::free (kept (p));
          },
          1 },
        { "free alone", [] { std::free (nullptr); }, 0 },
    };
    for (const auto& c : cases)
    {
        // A function object copied into the lambda may allocate before counting starts, not during.
        const auto& work = c.work;
        EXPECT_EQ (AllocationCounter::countOnThisThread (work), c.allocations) << c.name;
        EXPECT_EQ (AllocationCounter::countOnNewThread (work), c.allocations) << c.name << " on a new thread";
    }
}

TEST (AllocationCounter, SeesTheFrameworkArrayGrowing)
{
    // The framework's array keeps its elements in C-allocator storage, not through operator new.
    Norvex::Array<int> numbers;
    const int counted = AllocationCounter::countOnThisThread (
        [&]
        {
            for (int i = 0; i < 1000; ++i)
                numbers.add (i);
        });
    EXPECT_GT (counted, 0);
    EXPECT_EQ (AllocationCounter::countOnThisThread ([&] { numbers.set (3, 7); }), 0);
}

TEST (AllocationCounter, OtherThreadsAreNotCounted)
{
    const int counted = AllocationCounter::countOnThisThread (
        []
        {
            std::thread other ([] { delete kept (new int (2)); });
            other.join();
        });
    // Starting a thread may allocate its state on this thread, but the other thread's new is not ours.
    const int threadStartOnly = AllocationCounter::countOnThisThread (
        []
        {
            std::thread other ([] {});
            other.join();
        });
    EXPECT_EQ (counted, threadStartOnly);
}
