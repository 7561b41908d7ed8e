/*
 * Drives a poll timer's pace through runs of quiet and busy polls and checks the interval it asks
 * for after each one. A pace is built from an active interval, an idle interval and the number of
 * quiet polls in a row that makes it idle; a poll that finds work, or a wake, restarts the count.
 */
#include "framework/juce_ext/PollPace.h"

#include <gtest/gtest.h>

#include <vector>

using Norvex::juce_ext::PollPace;

namespace
{
// Each case: the polls in order (whether each found work) and the interval after each.
TEST (PollPace, SlowsAfterARunOfQuietPollsAndSpeedsUpOnWork)
{
    struct Case
    {
        const char* name;
        std::vector<bool> found;
        std::vector<int> intervals;
    };
    // In the second case work at the third poll restarts the count, so 100 first appears at the
    // sixth poll, not the third.
    const Case cases[] = {
        { "three quiet polls make it idle", { false, false, false, false }, { 10, 10, 100, 100 } },
        { "work resets the count", { false, false, true, false, false, false, true }, { 10, 10, 10, 10, 10, 100, 10 } },
        { "busy stays active", { true, true, true, true }, { 10, 10, 10, 10 } },
        { "one found poll in an idle run",
          { false, false, false, true, false, false, false },
          { 10, 10, 100, 10, 10, 10, 100 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PollPace pace (10, 100, 3);
        EXPECT_EQ (pace.getIntervalMs(), 10) << "it starts active";
        std::vector<int> intervals;
        for (const bool found : c.found)
            intervals.push_back (pace.notePoll (found));
        EXPECT_EQ (intervals, c.intervals);
    }
}

TEST (PollPace, AWakeReturnsToTheActiveInterval)
{
    PollPace pace (33, 250, 2);
    pace.notePoll (false);
    pace.notePoll (false);
    ASSERT_TRUE (pace.isIdle());
    EXPECT_EQ (pace.getIntervalMs(), 250);
    pace.wake();
    EXPECT_FALSE (pace.isIdle());
    EXPECT_EQ (pace.getIntervalMs(), 33);
    EXPECT_EQ (pace.notePoll (false), 33) << "a full run of quiet polls again before idling";
    EXPECT_EQ (pace.notePoll (false), 250);
}

TEST (PollPace, KeepsItsIntervalsSensible)
{
    // Zero and negative arguments are raised: 0 becomes 1 ms, and the idle interval of -5 becomes
    // at least the active one, so 1 too.
    const PollPace pace (0, -5, 0);
    EXPECT_EQ (pace.getActiveIntervalMs(), 1);
    EXPECT_EQ (pace.getIdleIntervalMs(), 1) << "never faster when idle than when active";
}
} // namespace
