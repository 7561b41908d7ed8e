/*
 * Checks a drive pedal in two halves, the clipping branch and the tone and level circuit. The
 * first tests turn a knob and read back the filter corners and clipper settings it produced, or
 * run the drive branch alone on a steady signal. The circuit tests measure analog magnitudes
 * against expected levels in decibels. The last two cover what ties the halves together: rate
 * changes, the glide of the tone and level knobs, and the bypass.
 */
#include "PedalTestSupport.h"

#include "dsp/pedals/HorizonDevicesPrecisionDriveLite.h"

#include <gtest/gtest.h>

using namespace Norvex;
using namespace corvane::test;

using Pedal = HorizonDevicesPrecisionDriveLite;

TEST (HorizonDevicesPrecisionDriveLite, AttackPicksOneOfSixCorners)
{
    struct Row
    {
        float attack;
        double corner;
    };
    // The second row lies one float below 1/6 and must still pick the first corner. Full travel
    // times six would be an index past the last of six corners, so 1.0 has to stay on the top one.
    for (const Row& row : { Row { 0.0f, 482.0 }, Row { std::nextafter (1.0f / 6.0f, 0.0f), 482.0 },
                            Row { 0.5f, 2342.0 }, Row { 1.0f, 4825.0 } })
    {
        Pedal pedal;
        pedal.setParameter (Pedal::AttackParameter, row.attack);
        EXPECT_NEAR (highPassCutoff (pedal.feedbackHighPass), row.corner, row.corner * 1e-9) << row.attack;
    }
}

TEST (HorizonDevicesPrecisionDriveLite, DriveSetsClipperGainAndLowPass)
{
    struct Row
    {
        float drive;
        double gain, corner;
    };
    // Both values are linear in the knob: the gain is 15 + 495 * drive and the corner 25000 -
    // 15500 * drive, so 0.5 gives 262.5 and 17250 Hz.
    for (const Row& row : { Row { 0.0f, 15.0, 25000.0 }, Row { 0.5f, 262.5, 17250.0 }, Row { 1.0f, 510.0, 9500.0 } })
    {
        Pedal pedal;
        pedal.setParameter (Pedal::DriveParameter, row.drive);
        EXPECT_EQ (pedal.clipper1.inputGain, row.gain);
        EXPECT_NEAR (lowPassCutoff (pedal.feedbackLowPass), row.corner, row.corner * 1e-9);
        // The thresholds stay knee times limit on both sides.
        EXPECT_EQ (pedal.clipper1.thresholdPos, (double) 0.7f * (double) 0.8f);
        // 0.75 is exact in binary and needs no cast, but 0.8f has to be widened from float, since
        // plain 0.8 is a different double and the comparison is exact.
        EXPECT_EQ (pedal.clipper1.thresholdNeg, -0.75 * (double) 0.8f);
    }
}

TEST (HorizonDevicesPrecisionDriveLite, TheDryTermTakesTheUnfilteredInput)
{
    // A steady input: the high-pass lets nothing through once settled, so the second clipper sees
    // only the dry term.
    Pedal pedal;
    // The last sample is the one examined, so the 20000 samples are there to let the high-pass
    // settle first.
    std::vector<double> data (20000, 0.1);
    Pedal::DriveBranch { pedal }.process (data.data(), (int) data.size());
    EXPECT_NEAR (data.back(), pedal.clipper2.processSample (0.1 * (double) 2.8f), 1e-9);
    // This rules out a pass in which both sides of the previous check are small: the 2.8 dry gain
    // must lift 0.1 even after the clipper.
    EXPECT_GT (data.back(), 0.1);
}

TEST (HorizonDevicesPrecisionDriveLite, ToneLevelCircuitResponse)
{
    HorizonDevicesPrecisionDriveToneLevelCircuit middle;
    struct Row
    {
        double hz, expectedDb, tolerance;
    };
    for (const Row& row : { Row { 30.0, -7.0, 1.0 }, Row { 300.0, -5.5, 0.6 }, Row { 1000.0, -5.5, 0.6 },
                            Row { 3000.0, -12.0, 1.0 }, Row { 10000.0, -22.0, 1.0 } })
        EXPECT_NEAR (decibels (analogMagnitude (middle, row.hz)), row.expectedDb, row.tolerance) << row.hz;

    HorizonDevicesPrecisionDriveToneLevelCircuit bright;
    bright.setParameter (0, 1.0f, true);
    EXPECT_NEAR (decibels (analogMagnitude (bright, 1000.0) / analogMagnitude (middle, 1000.0)), 9.5, 1.0);
    EXPECT_NEAR (decibels (analogMagnitude (bright, 3000.0) / analogMagnitude (middle, 3000.0)), 15.0, 1.0);

    // Level 0 is the clamped 0.005 of the pot: about 46 dB under full level, not silent.
    HorizonDevicesPrecisionDriveToneLevelCircuit quiet, full;
    quiet.setParameter (1, 0.0f, true);
    full.setParameter (1, 1.0f, true);
    // A share of 0.005 alone is 20 log10 (0.005) = -46.0 dB, which the tolerance around -46.3
    // includes.
    for (double hz : { 100.0, 1000.0 })
        EXPECT_NEAR (decibels (analogMagnitude (quiet, hz) / analogMagnitude (full, hz)), -46.3, 1.0) << hz;

    HorizonDevicesPrecisionDriveToneLevelCircuitNeuralTracer tracer;
    // The numerators match at the default knobs, so the two responses differ through their
    // denominators: the tracer stays near -2.3 dB at 10 kHz, where the pedal circuit is down to
    // about -22 dB.
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ (tracer.analogNumerator[i], middle.analogNumerator[i]);
    for (double hz : { 3000.0, 10000.0, 20000.0 })
        EXPECT_NEAR (decibels (analogMagnitude (tracer, hz)), -2.3, 0.5) << hz;
}

TEST (HorizonDevicesPrecisionDriveLite, ToneLevelCircuitBlocksDcEverywhere)
{
    for (float tone : { 0.0f, 0.5f, 1.0f })
        for (float level : { 0.0f, 0.5f, 1.0f })
        {
            HorizonDevicesPrecisionDriveToneLevelCircuit circuit;
            circuit.setParameter (0, tone, false);
            // Both knobs are in place before the coefficients are read, and the last of the two
            // calls is the one that passes true.
            circuit.setParameter (1, level, true);
            EXPECT_EQ (circuit.analogNumerator[0], 0.0);
            // With the s^0 and s^1 terms both zero, the response has a double zero at DC.
            EXPECT_EQ (circuit.analogNumerator[1], 0.0);
            // The digital numerator sums to zero up to its rounding.
            double sum = 0.0, size = 0.0;
            // The numerator's sum is its value at z = 1, which is DC. It is judged against the sum
            // of magnitudes because large coefficients cancel here and the rounding left over
            // grows with them.
            for (double b : circuit.digitalNumerator)
            {
                sum += b;
                size += std::abs (b);
            }
            EXPECT_LT (std::abs (sum), 1e-12 * size);
        }
}

TEST (HorizonDevicesPrecisionDriveLite, RateChangesKeepCornersAndSetTheGlideInterval)
{
    struct Row
    {
        float rate;
        int interval;
    };
    for (const Row& row : { Row { 44100.0f, 1 }, Row { 96000.0f, 2 }, Row { 192000.0f, 4 } })
    {
        Pedal pedal;
        // Attack is set before the rate, so the 2342 Hz corner has to be worked out again for the
        // new rate and not fall back to a default.
        pedal.setParameter (Pedal::AttackParameter, 0.5f);
        pedal.setSampleRate (row.rate);
        EXPECT_EQ (pedal.toneLevelSmoother.stepInterval, row.interval);
        EXPECT_EQ (pedal.toneLevelSmoother.getSampleRate(), row.rate);
        EXPECT_NEAR (highPassCutoff (pedal.feedbackHighPass), 2342.0, 0.01);
        EXPECT_NEAR (lowPassCutoff (pedal.feedbackLowPass), 25000.0, 0.01);
    }
}

TEST (HorizonDevicesPrecisionDriveLite, KnobsGlideAndStatusOffBypasses)
{
    // Construction leaves the targets on the knobs' defaults.
    Pedal pedal;
    // Equal targets and filter values mean that a new pedal has no distance to glide on its first
    // block.
    EXPECT_EQ (pedal.toneLevelSmoother.targets[0], pedal.toneLevelSmoother.getFilter()->parameters[0]);
    EXPECT_EQ (pedal.toneLevelSmoother.targets[1], pedal.toneLevelSmoother.getFilter()->parameters[1]);
    pedal.setParameter (Pedal::LevelParameter, 1.0f);
    EXPECT_TRUE (pedal.toneLevelSmoother.gliding);
    EXPECT_EQ (pedal.toneLevelSmoother.targets[1], 1.0f);
    const auto input = sineWave (220.0, 44100.0, 4000, 0.3);
    const auto out = renderPedal (pedal, input);
    // The 4000 samples are more than the glide needs, so the flag must have dropped by the end of
    // this render.
    EXPECT_FALSE (pedal.toneLevelSmoother.gliding);
    for (double y : out)
        ASSERT_TRUE (std::isfinite (y));
    EXPECT_NE (out, input);
    pedal.setParameter (Pedal::StatusParameter, 0.0f);
    EXPECT_EQ (renderPedal (pedal, input), input);
}
