// The allocation counter that the audio-path tests rely on must see every allocation of the counted
// thread and none of the others; a counter that always answers zero would pass them all.
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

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
