/*
 * Checks the plain tremolo partly through its oscillator's fields and partly through its output:
 * with a constant input of 1.0 each output sample is the gain itself. The tests cover the state
 * after construction, then depth, rate, tempo and sync, and last the whole control path under an
 * allocation count.
 */
#include "dsp/effects/modulation/Tremolo.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using namespace Norvex;
using corvane::test::AllocationCounter;

// applyProgram is not called, so this pins the state that the constructor leaves. At 44100 Hz a 10
// Hz cycle lasts 4410 samples, and the buffer holds exactly one.
TEST (Tremolo, UnappliedAfterConstructionRunsATenHertzSineAtHalfDepth)
{
    Tremolo tremolo;
    EXPECT_EQ (tremolo.effect.lfo.frequency, 10.0);
    EXPECT_EQ (tremolo.effect.lfo.periodSamples, 4410);
    EXPECT_EQ (tremolo.effect.depth, 0.5);
    std::vector<double> x (4410, 1.0), y (4410);
    tremolo.processDoubleLayout0 (x.data(), y.data(), 4410);
    EXPECT_NEAR (y[0], 1.0, 1e-12);    // a restarted sine starts at gain 1
    EXPECT_NEAR (y[2205], 0.5, 1e-12); // half a cycle later: 1 - depth
}

TEST (Tremolo, DepthShapesTheGain)
{
    struct Case
    {
        float depth;
        double lowest;
    };
    for (const auto& c : { Case { 0.0f, 1.0 }, Case { 1.0f, 0.0 }, Case { 0.25f, 0.75 } })
    {
        Tremolo tremolo;
        tremolo.applyProgram();
        tremolo.setParameter (Tremolo::DepthParameter, c.depth);
        // One second of input holds a full cycle even at the slowest free rate of 1 Hz, so both
        // extremes of the gain occur. The lowest is 1 - depth: 0.25 gives 0.75.
        std::vector<double> x (44100, 1.0), y (44100);
        tremolo.processDoubleLayout0 (x.data(), y.data(), 44100);
        double lowest = 1.0, highest = 0.0;
        for (const double v : y)
        {
            lowest = std::min (lowest, v);
            highest = std::max (highest, v);
        }
        EXPECT_NEAR (lowest, c.lowest, 1e-6) << c.depth;
        EXPECT_NEAR (highest, 1.0, 1e-6) << c.depth;
    }
}

TEST (Tremolo, RateAndTempoSetTheFrequency)
{
    struct Case
    {
        float tempo;
        bool sync;
        float position;
        double hz;
    };
    // Under sync the position picks a note length instead of a rate: 0.5 is one cycle a beat, 120
    // / 60 = 2 Hz, and 13.5 / 21 is one every two beats, 90 / 60 / 2 = 0.75 Hz.
    const Case cases[] = { { 120.0f, false, 0.0f, 1.0 },
                           { 120.0f, false, 1.0f, 10.0 },
                           { 120.0f, true, 0.5f, 2.0 },
                           { 90.0f, true, 13.5f / 21.0f, 0.75 } };
    for (const auto& c : cases)
    {
        Tremolo tremolo;
        tremolo.applyProgram();
        tremolo.setTempo (c.tempo);
        tremolo.setParameter (Tremolo::BpmSyncParameter, c.sync ? 1.0f : 0.0f);
        tremolo.setParameter (c.sync ? Tremolo::TempoParameter : Tremolo::RateParameter, c.position);
        EXPECT_NEAR (tremolo.effect.lfo.frequency, c.hz, 1e-6) << c.tempo << " " << c.position;
    }

    // A rate change under sync waits for sync to go off; a tempo of 0 keeps the running rate.
    Tremolo tremolo;
    tremolo.applyProgram();
    tremolo.setParameter (Tremolo::BpmSyncParameter, 1.0f);
    tremolo.setParameter (Tremolo::RateParameter, 1.0f);
    EXPECT_NEAR (tremolo.effect.lfo.frequency, 2.0, 1e-6);
    tremolo.setTempo (0.0f);
    EXPECT_NEAR (tremolo.effect.lfo.frequency, 2.0, 1e-6);
    tremolo.setParameter (Tremolo::BpmSyncParameter, 0.0f);
    EXPECT_NEAR (tremolo.effect.lfo.frequency, 10.0, 1e-6);
}

TEST (Tremolo, AutomationOnTheAudioThreadAllocatesNothing)
{
    Tremolo tremolo;
    tremolo.setSampleRate (48000.0f);
    std::vector<double> x (256, 0.5), y (256);
    const int allocations = AllocationCounter::countOnNewThread (
        [&]
        {
            for (int step = 0; step <= 12; ++step)
            {
                for (int index = 0; index < Tremolo::numParameters; ++index)
                    tremolo.setParameter (index, (float) ((step * 5 + index) % 13) / 12.0f);
                tremolo.setParameter (Tremolo::StatusParameter, 1.0f);
                tremolo.setTempo (step % 3 == 0 ? 0.0f : 100.0f + (float) step);
                tremolo.processDoubleLayout0 (x.data(), y.data(), 256);
                // Resetting is counted as well, and because it follows each block, the next one
                // starts from the reset state.
                tremolo.reset();
            }
        });
    EXPECT_EQ (allocations, 0);
    for (const double v : y)
        ASSERT_TRUE (std::isfinite (v));
}

} // namespace
