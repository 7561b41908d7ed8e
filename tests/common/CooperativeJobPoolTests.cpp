#include "common/CooperativeJobPool.h"
#include "support/BoundedWait.h"
#include "support/TeardownWatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace
{
using namespace corvane::test;

// Spins until it is asked to exit, counting how often it ran and how it ended.
class SpinningJob final : public juce::ThreadPoolJob
{
public:
    SpinningJob (std::atomic<int>& startedToUse, std::atomic<int>& endedToUse)
        : juce::ThreadPoolJob ("Spinning"), started (startedToUse), ended (endedToUse)
    {
    }
    ~SpinningJob() override { ++ended; }

    JobStatus runJob() override
    {
        ++started;
        while (! shouldExit() || ! juce::Thread::currentThreadShouldExit())
            juce::Thread::yield();
        return jobHasFinished;
    }

private:
    std::atomic<int>& started;
    std::atomic<int>& ended;
};

TEST (CooperativeJobPoolTest, RunsEveryQueuedJobAndReportsIdle)
{
    CooperativeJobPool pool ("Test pool", 2);
    std::atomic<int> runs { 0 };
    for (int i = 0; i < 20; ++i)
        pool.addJob ([&runs] { ++runs; });
    ASSERT_TRUE (pool.waitUntilIdle (30000));
    EXPECT_EQ (runs.load(), 20);
    EXPECT_EQ (pool.getNumJobs(), 0);
}

TEST (CooperativeJobPoolTest, ClosingAsksRunningJobsToExitDropsQueuedOnesAndKillsNothing)
{
    ThreadKillLog log;
    std::atomic<int> started { 0 }, ended { 0 };
    std::atomic<int> queuedRuns { 0 };
    auto pool = std::make_unique<CooperativeJobPool> ("Test pool", 2);
    for (int i = 0; i < 2; ++i)
        pool->addJob (std::make_unique<SpinningJob> (started, ended));
    pool->addJob ([&queuedRuns] { ++queuedRuns; });
    ASSERT_TRUE (waitUntil ([&] { return started.load() == 2; }));
    EXPECT_EQ (pool->getNumJobs(), 3);

    // The spinning jobs end only once both their job and their thread have been asked to exit.
    pool->close();
    EXPECT_EQ (ended.load(), 2);
    EXPECT_EQ (queuedRuns.load(), 0);
    EXPECT_EQ (pool->getNumJobs(), 0);

    // A job added after closing is dropped unrun.
    pool->addJob ([&queuedRuns] { ++queuedRuns; });
    pool.reset();
    EXPECT_EQ (queuedRuns.load(), 0);
    EXPECT_FALSE (log.sawKill());
}

TEST (CooperativeJobPoolTest, APauseEndsEarlyWhenThePoolCloses)
{
    std::atomic<bool> paused { false };
    std::atomic<int> answer { -1 };
    CooperativeJobPool pool ("Test pool", 1);
    pool.addJob (
        [&]
        {
            paused = true;
            // Far longer than any test runs: only the exit request ends it.
            answer = CooperativeJobPool::pauseUnlessStopped (600000) ? 1 : 0;
        });
    ASSERT_TRUE (waitUntil ([&] { return paused.load(); }));
    pool.close();
    EXPECT_EQ (answer.load(), 0);
    // Off the pool's threads a pause is a plain sleep.
    EXPECT_TRUE (CooperativeJobPool::pauseUnlessStopped (1));
}
} // namespace
