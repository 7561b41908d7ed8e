#include "CpuTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The paired timer on a clock of the test's own: each read advances it by a read's cost, as a real
// clock read takes time, and each call of the work advances it by that call's cost. No real time is
// read, so the figures are exact.
namespace
{
struct SteppedClock
{
    static inline double now = 0.0;
    static inline double readCost = 0.0;
    static double seconds() noexcept
    {
        now += readCost;
        return now;
    }
};

using SteppedTiming = corvane::bench::BasicPairedTiming<SteppedClock>;

// Work whose first `slowCalls` calls cost `slowSeconds` each and every later call `seconds`.
struct SteppedWork
{
    double seconds;
    int slowCalls;
    double slowSeconds;
    std::int64_t made = 0;

    void operator()()
    {
        SteppedClock::now += made < slowCalls ? slowSeconds : seconds;
        ++made;
    }
};

class PairedTimingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SteppedClock::now = 0.0;
        SteppedClock::readCost = 1.5e-6;
    }
};

struct SlowStartCase
{
    const char* name;
    double callSeconds;
    int slowCalls;
    double slowSeconds;
    double secondsPerRound;
};

// Work of 100 ns and of 10 us a call, after none, one or three slow calls of 5 ms (longer than a
// round) or 50 us, with rounds asked of 2 ms, 1 ms and 1 us (shorter than the clock reads allow).
const std::vector<SlowStartCase> slowStartCases {
    { "quick work, no slow call", 100e-9, 0, 0.0, 2e-3 },
    { "quick work, one slow call longer than a round", 100e-9, 1, 5e-3, 2e-3 },
    { "quick work, three slow calls longer than a round", 100e-9, 3, 5e-3, 1e-3 },
    { "quick work, one slow call, rounds asked shorter than the clock allows", 100e-9, 1, 50e-6, 1e-6 },
    { "slower work, one slow call longer than a round", 10e-6, 1, 5e-3, 2e-3 },
};

TEST_F (PairedTimingTest, RoundsHoldEnoughCallsWhateverTheFirstCallsCost)
{
    for (const SlowStartCase& c : slowStartCases)
    {
        SCOPED_TRACE (c.name);
        SetUp();
        SteppedWork first { c.callSeconds, c.slowCalls, c.slowSeconds };
        SteppedWork second { 2.0 * c.callSeconds, c.slowCalls, c.slowSeconds };
        const auto fastest = SteppedTiming::fastestRounds (c.secondsPerRound, 5, first, second);

        // The two clock reads of a round are under 1 % of it.
        EXPECT_GE (fastest[0], 1e9 * c.callSeconds);
        EXPECT_LE (fastest[0], 1.01e9 * c.callSeconds);
        EXPECT_GE (fastest[1], 2e9 * c.callSeconds);
        EXPECT_LE (fastest[1], 2.02e9 * c.callSeconds);
    }
}

TEST_F (PairedTimingTest, RatioIsFirstOverSecondPerCall)
{
    SteppedWork first { 300e-9, 1, 5e-3 };
    SteppedWork second { 200e-9, 1, 5e-3 };
    const auto timing = SteppedTiming::measure (first, second);
    EXPECT_NEAR (timing.ratio(), 1.5, 0.015);
}

TEST_F (PairedTimingTest, CallCountFillsTheRoundAtTheSteadyRate)
{
    SteppedWork work { 1e-6, 1, 10e-3 };
    const std::int64_t calls = SteppedTiming::callsFilling (work, 2e-3);
    // At least 2 ms of 1 us calls, and not far beyond (the count has 10 % to spare).
    EXPECT_GE (calls, 2000 - 2);
    EXPECT_LE (calls, 2400);
}

TEST_F (PairedTimingTest, RoundIsLongEnoughForTheClockReads)
{
    SteppedClock::readCost = 2e-6;
    EXPECT_NEAR (SteppedTiming::clockReadSeconds(), 2e-6, 1e-12);
    EXPECT_NEAR (SteppedTiming::roundSeconds (1e-6), 2.0 * 2e-6 / SteppedTiming::clockShare, 1e-12);
    EXPECT_EQ (SteppedTiming::roundSeconds (5e-3), 5e-3);
}
} // namespace

namespace
{
// A load that doubles the cost of every call during some rounds falls on both pieces of those rounds:
// the per-round ratios stay exact, and their median is the pieces' true ratio.
TEST_F (PairedTimingTest, InterleavedRoundsKeepEachRoundsRatioWhenTheLoadComesAndGoes)
{
    double load = 1.0;
    int turns = 0;
    auto loaded = [&] (double seconds) { return [&, seconds] { SteppedClock::now += seconds * load; }; };
    auto subject = loaded (3e-6);
    auto anchorWork = loaded (1e-6);
    // The load comes and goes every few rounds, at times in the middle of a turn.
    auto anchor = [&]
    {
        anchorWork();
        if (++turns % 7000 == 0)
            load = load == 1.0 ? 2.0 : 1.0;
    };
    const auto rounds = SteppedTiming::interleavedRounds (2e-3, 9, subject, anchor);
    ASSERT_EQ (rounds.size(), 9u);
    std::vector<double> ratios;
    for (const auto& r : rounds)
        ratios.push_back (r[0] / r[1]);
    EXPECT_NEAR (corvane::bench::medianOf (ratios), 3.0, 0.01);
}

TEST (MedianOf, OddEvenAndEmpty)
{
    EXPECT_EQ (corvane::bench::medianOf ({ 5.0, 1.0, 3.0 }), 3.0);
    EXPECT_EQ (corvane::bench::medianOf ({ 4.0, 1.0, 3.0, 2.0 }), 2.5);
    EXPECT_EQ (corvane::bench::medianOf ({}), 0.0);
}
} // namespace
