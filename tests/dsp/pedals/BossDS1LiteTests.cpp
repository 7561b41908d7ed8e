/*
 * Checks the BossDS1Lite pedal mostly from the inside, reading the coefficients, limits and state
 * of its stages after a knob or the sample rate changes. Helpers turn a filter back into its
 * cutoff or its gain at a frequency, so expectations can be written in hertz and in component
 * values. Audio is rendered where behaviour over time matters: keeping state across a rate change,
 * silence after a reset and the decay of a bias.
 */
#include "PedalTestSupport.h"

#include "dsp/pedals/BossDS1Lite.h"

#include <gtest/gtest.h>

using namespace Norvex;
using namespace corvane::test;

namespace
{
template <int N>
void expectSameDigital (const double* expected, const double* actual, double tolerance)
{
    // N is the filter's order, so there are N + 1 coefficients, and it has to be written at the
    // call because pointers do not carry it. The tolerance is absolute up to a magnitude of 1 and
    // relative above it: with 1e-12, a coefficient of 250 may differ by 2.5e-10.
    for (int i = 0; i <= N; ++i)
        EXPECT_NEAR (actual[i], expected[i], tolerance * std::max (1.0, std::abs (expected[i]))) << "index " << i;
}
} // namespace

TEST (BossDS1Lite, DriveOpensTheLowPassAboveMidTravel)
{
    struct Row
    {
        float drive;
        double cutoff;
    };
    // Flat at 10500 Hz up to mid travel, then a straight climb to 22000 Hz: 0.75 is halfway, 10500
    // + 5750 = 16250.
    for (const Row& row :
         { Row { 0.0f, 10500.0 }, Row { 0.5f, 10500.0 }, Row { 0.75f, 16250.0 }, Row { 1.0f, 22000.0 } })
    {
        BossDS1Lite ds1;
        ds1.setParameter (BossDS1Lite::DriveParameter, row.drive);
        EXPECT_NEAR (lowPassCutoff (ds1.lowPass), row.cutoff, 0.01) << "drive " << row.drive;
    }
    BossDS1Lite ds1;
    ds1.setParameter (BossDS1Lite::DriveParameter, 1.0f);
    // Set after the drive on purpose of order: the later call must not pull the cutoff away from
    // where the drive put it.
    ds1.setParameter (BossDS1Lite::LowPassFrequencyParameter, 0.1f);
    EXPECT_NEAR (lowPassCutoff (ds1.lowPass), 22000.0, 0.01);
}

TEST (BossDS1Lite, KnobEndsGiveTheClampedCircuits)
{
    BossDS1Lite atEnds, clamped;
    for (float end : { 0.0f, 1.0f })
    {
        // The knobs are held within 0.005 to 0.995, so an end stop and its clamped value must give
        // bit-identical coefficients, not merely close ones.
        const float inside = end == 0.0f ? 0.005f : 0.995f;
        for (int index :
             { (int) BossDS1Lite::DriveParameter, (int) BossDS1Lite::ToneParameter, (int) BossDS1Lite::LevelParameter })
        {
            atEnds.setParameter (index, end);
            clamped.setParameter (index, inside);
        }
        for (int i = 0; i <= 2; ++i)
        {
            EXPECT_EQ (atEnds.opampStage.digitalNumerator[i], clamped.opampStage.digitalNumerator[i]);
            EXPECT_EQ (atEnds.opampStage.digitalDenominator[i], clamped.opampStage.digitalDenominator[i]);
            EXPECT_EQ (atEnds.toneLevel.digitalNumerator[i], clamped.toneLevel.digitalNumerator[i]);
            EXPECT_EQ (atEnds.toneLevel.digitalDenominator[i], clamped.toneLevel.digitalDenominator[i]);
        }
    }
}

TEST (BossDS1Lite, ClippersAreLinearUpToTheirKnees)
{
    BossDS1Lite ds1;
    struct Row
    {
        // A reference, so a row reads the pedal's own clipper and ds1 has to outlive the table.
        const RationalKneeClipper& clipper;
        double limit, linearUpTo;
    };
    // The linear part is a fraction of the limit: 0.5 * 10.05 = 5.025 for the input clipper and
    // 0.85 * 1.62 = 1.377 for the diodes.
    for (const Row& row : { Row { ds1.inClipper, 10.05, 5.025 }, Row { ds1.diodeClipper, 1.62, 1.377 } })
    {
        EXPECT_NEAR (row.clipper.limitPos, row.limit, 1e-5);
        EXPECT_NEAR (row.clipper.thresholdPos, row.linearUpTo, 1e-5);
        EXPECT_NEAR (row.clipper.thresholdNeg, -row.linearUpTo, 1e-5);
        const double inside = row.clipper.thresholdPos * 0.999;
        EXPECT_DOUBLE_EQ (row.clipper.clip (inside), inside);
        EXPECT_DOUBLE_EQ (row.clipper.clip (-inside), -inside);
        // Beyond the knee: continuous, bent below the line, bounded by the limit.
        const double outside = row.clipper.thresholdPos * 1.5;
        EXPECT_LT (row.clipper.clip (outside), outside);
        EXPECT_NEAR (row.clipper.clip (row.clipper.thresholdPos * (1.0 + 1e-9)), row.clipper.thresholdPos, 1e-6);
        EXPECT_LT (row.clipper.clip (row.limit * 10.0), row.limit);
        EXPECT_GT (row.clipper.clip (1e9), row.limit * 0.999);
        EXPECT_GT (row.clipper.clip (-row.limit * 10.0), -row.limit);
    }
    EXPECT_EQ (ds1.inputBias, 0.0);
}

TEST (BossDS1Lite, KneeOneIsAHardClipAndKneeZeroBendsFromZero)
{
    // The knee is the fraction of the limit that stays linear. At 1 nothing is left to bend, so
    // the curve is cut off at 2; at 0 the bend starts at once, and an input of 1 gives 1 / 1.5,
    // about 0.667.
    RationalKneeClipper clipper;
    clipper.setLimit (2.0);
    clipper.setKnee (1.0);
    EXPECT_DOUBLE_EQ (clipper.clip (1.999), 1.999);
    EXPECT_DOUBLE_EQ (clipper.clip (5.0), 2.0);
    EXPECT_DOUBLE_EQ (clipper.clip (-5.0), -2.0);
    clipper.setKnee (0.0);
    for (double v : { 0.1, 1.0, 7.0 })
    {
        EXPECT_NEAR (clipper.clip (v), v / (1.0 + v / 2.0), 1e-15);
        EXPECT_NEAR (clipper.clip (-v), -v / (1.0 + v / 2.0), 1e-15);
    }
}

TEST (BossDS1Lite, RateChangesKeepCutoffsAndRoundTrip)
{
    BossDS1Lite ds1;
    ds1.setParameter (BossDS1Lite::DriveParameter, 0.3f);
    const BossDS1Lite reference;
    BossDS1Lite initial;
    initial.setParameter (BossDS1Lite::DriveParameter, 0.3f);

    renderPedal (ds1, sineWave (440.0, 44100.0, 300, 0.3));
    const double stateBefore = ds1.toneLevel.structure.state[0];
    ds1.setSampleRate (96000.0f);
    // A rate change recomputes coefficients but keeps the filter's memory.
    EXPECT_EQ (ds1.toneLevel.structure.state[0], stateBefore);
    EXPECT_NEAR (lowPassCutoff (ds1.lowPass), 10500.0, 0.01);
    // Solves the blocker's R for its corner: R = 1 / (1 + 2 pi * 23 / 96000), about 0.9985, gives
    // back 23 Hz.
    EXPECT_NEAR ((1.0 - ds1.dcBlocker.R) / (ds1.dcBlocker.R * 2.0 * M_PI / 96000.0), 23.0, 1e-4);
    EXPECT_NE (ds1.opampStage.digitalNumerator[1], initial.opampStage.digitalNumerator[1]);

    ds1.setSampleRate (44100.0f);
    expectSameDigital<2> (initial.opampStage.digitalNumerator, ds1.opampStage.digitalNumerator, 1e-12);
    expectSameDigital<2> (initial.toneLevel.digitalDenominator, ds1.toneLevel.digitalDenominator, 1e-12);
    expectSameDigital<2> (initial.inputBoost.digitalNumerator, ds1.inputBoost.digitalNumerator, 1e-12);
    EXPECT_NEAR (ds1.lowPass.a, initial.lowPass.a, 1e-6 * initial.lowPass.a);
    EXPECT_NEAR (ds1.dcBlocker.R, initial.dcBlocker.R, 1e-7);
}

TEST (BossDS1Lite, BiasDecaysThroughTheHighPassAndZeroBiasGivesExactSilence)
{
    BossDS1Lite ds1;
    renderPedal (ds1, sineWave (110.0, 44100.0, 500, 0.8));
    // The sine has filled the filters, so the exact zeros below depend on this reset as well as on
    // a zero bias.
    ds1.reset();
    for (double y : renderPedal (ds1, std::vector<double> (2048, 0.0)))
        ASSERT_EQ (y, 0.0);

    ds1.setParameter (BossDS1Lite::InBiasParameter, 0.75f); // +2 before the input clipper
    ds1.reset();
    // With silent input the bias is the sole source of sound. It is constant, so the high-pass
    // lets through its onset and then drains it; after one second less than a thousandth of sample
    // 100 may remain.
    const auto out = renderPedal (ds1, std::vector<double> (44100, 0.0));
    EXPECT_NE (out[1], 0.0);
    EXPECT_LT (std::abs (out.back()), std::abs (out[100]) * 1e-3);
}

TEST (BossDS1Lite, OpampStageGainFollowsTheDrivePot)
{
    // Between its corners the stage gains 1 + r / R: the pot's feedback part over the rest of it
    // plus 4.7 kOhm; at DC it is a follower.
    struct Row
    {
        float drive;
        double r, R;
    };
    // The pot is 100 kOhm with its ends clamped: drive 0 leaves r = 500 and R = 99500 + 4700. The
    // gains come to about 1.005, 1.91 and 20.1.
    for (const Row& row :
         { Row { 0.0f, 500.0, 104200.0 }, Row { 0.5f, 50000.0, 54700.0 }, Row { 1.0f, 99500.0, 5200.0 } })
    {
        BossDS1OpampStageFilter stage;
        stage.setParameter (0, row.drive, true);
        EXPECT_NEAR (analogMagnitude (stage, 0.0), 1.0, 1e-12);
        EXPECT_NEAR (analogMagnitude (stage, 3000.0), 1.0 + row.r / row.R, 0.01 * (1.0 + row.r / row.R)) << row.drive;
        EXPECT_NEAR (digitalMagnitude (stage, 3000.0), 1.0 + row.r / row.R, 0.02 * (1.0 + row.r / row.R)) << row.drive;
    }
    // The input boost passes no DC, gains N1 / D1 (about 41 dB) between its poles near 1.2 kHz and
    // 180 kHz, and returns to unity far above the band.
    BossDS1InputBoostFilter boost;
    EXPECT_EQ (boost.analogNumerator[0], 0.0);
    // Evaluates to about 110.6, or 40.9 dB; the pole terms still count at 20 kHz, hence the 5%
    // margin.
    const double midBand = (-43230.6 + 19880069.4 * 100.0) / (2419667.865 + 155560.365 * 100.0);
    EXPECT_NEAR (analogMagnitude (boost, 20000.0), midBand, 0.05 * midBand);
    EXPECT_NEAR (analogMagnitude (boost, 1e10), 1.0, 1e-3);
}
