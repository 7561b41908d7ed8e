#include "framework/program/TapTempo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Norvex;

TEST (TapTempoTests, StartsWithThreeEmptyTapsAndNoInterval)
{
    const TapTempo tapTempo;
    EXPECT_EQ (tapTempo.getHistorySize(), 3);
    EXPECT_EQ (tapTempo.getMaxIntervalMs(), 3000);
    EXPECT_DOUBLE_EQ (tapTempo.getLowerLimit(), 2.0);
    EXPECT_DOUBLE_EQ (tapTempo.getUpperLimit(), 960.0);
    EXPECT_DOUBLE_EQ (tapTempo.getLastIntervalMs(), -1.0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (tapTempo.getTime (i), 0);
}

TEST (TapTempoTests, KeepsTheLastThreeTapsNewestFirst)
{
    TapTempo tapTempo;
    double average = 0.0;
    for (const int64_t t : { 100, 200, 300, 400 })
        tapTempo.tap (t, average);
    EXPECT_EQ (tapTempo.getTime (0), 400);
    EXPECT_EQ (tapTempo.getTime (1), 300);
    EXPECT_EQ (tapTempo.getTime (2), 200);
}

// Each row: the tap times and, per tap, whether it gives a value and which.
struct TapCase
{
    const char* name;
    std::vector<int64_t> times;
    std::vector<bool> gives;
    std::vector<double> averages; // only read where gives is true
};

class TapSequenceTests : public ::testing::TestWithParam<TapCase>
{
};

TEST_P (TapSequenceTests, GivesTheAverageOfTheLastTwoIntervals)
{
    const TapCase& c = GetParam();
    TapTempo tapTempo;
    double lastGiven = -1.0;
    for (size_t i = 0; i < c.times.size(); ++i)
    {
        double average = -123.0;
        const bool gave = tapTempo.tap (c.times[i], average);
        EXPECT_EQ (gave, c.gives[i]) << c.name << " tap " << i;
        if (gave)
        {
            EXPECT_DOUBLE_EQ (average, c.averages[i]) << c.name << " tap " << i;
            lastGiven = average;
        }
        else
        {
            EXPECT_DOUBLE_EQ (average, -123.0) << "a blocked tap leaves the output alone";
        }
        EXPECT_DOUBLE_EQ (tapTempo.getLastIntervalMs(), lastGiven) << c.name << " tap " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Sequences, TapSequenceTests,
    ::testing::Values (
        // After a long pause (the history starts at time 0) the third tap gives the first value.
        TapCase { "after a pause", { 100000, 100500, 101000 }, { false, false, true }, { 0, 0, 500.0 } },
        // A fourth tap 4000 ms later is blocked, and so is the next; the one after that is not.
        TapCase { "long gap",
                  { 100000, 100500, 101000, 105000, 105400, 105800 },
                  { false, false, true, false, false, true },
                  { 0, 0, 500.0, 0, 0, 400.0 } },
        // Exactly 3000 ms still counts; 3001 ms does not.
        TapCase { "limit", { 50000, 53000, 56000, 59001 }, { false, false, true, false }, { 0, 0, 3000.0, 0 } },
        // Uneven intervals are averaged: (300 + 600) / 2.
        TapCase { "uneven", { 20000, 20300, 20900 }, { false, false, true }, { 0, 0, 450.0 } },
        // Taps close to time 0 see the zero history as taps of their own.
        TapCase { "near zero", { 0, 500, 1000 }, { true, true, true }, { 0.0, 250.0, 500.0 } }));
