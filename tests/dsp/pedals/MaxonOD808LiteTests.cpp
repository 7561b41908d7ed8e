/*
 * Checks an overdrive by reading the settings its knobs produce and then by running it. The drive
 * tests look at the clipper, the low-pass and the sum gain; the tone tests set the output buffer
 * directly and rebuild its coefficients from the part values. The glide and linearity tests
 * process audio, since the tone smoother moves its filter during processing.
 */
#include "PedalTestSupport.h"

#include "dsp/pedals/MaxonOD808Lite.h"

#include <gtest/gtest.h>

using namespace Norvex;
using namespace corvane::test;

namespace
{
// Samples until a Tone jump from 0.5 to 1 has finished gliding, and the steps it took.
struct Glide
{
    int samples = 0;
    int steps = 0;
};

Glide glideToneToFullAt (float rate)
{
    MaxonOD808Lite od;
    od.setSampleRate (rate);
    od.setParameter (MaxonOD808Lite::ToneParameter, 1.0f);
    Glide glide;
    double sample = 0.0;
    float previous = od.toneSmoother.getFilter()->parameters[0];
    // The sample count is capped so that a glide which never ends fails the test instead of
    // hanging it.
    while (od.toneSmoother.gliding && glide.samples < 100000)
    {
        od.processDoubleLayout0 (&sample, &sample, 1);
        ++glide.samples;
        const float now = od.toneSmoother.getFilter()->parameters[0];
        // A step is seen as a change in the filter's own parameter. At rates with an interval
        // above 1, the samples between steps leave it unchanged and are not counted.
        if (now != previous)
            ++glide.steps;
        previous = now;
    }
    return glide;
}
} // namespace

TEST (MaxonOD808Lite, OverdriveSetsGainLowPassAndSum)
{
    struct Row
    {
        float overdrive;
        double gain, sumGain, cutoff;
    };
    const double atRest = 2.5 / (56000.0 * 2.0 * M_PI * 5.1e-11);
    // From rest to full drive the gain rises by 1046000 / 56000, about 18.7, and the cutoff falls
    // by the same factor, from 139316 Hz to about 7459 Hz.
    for (const Row& row : { Row { 0.0f, 11.914893593242828, 0.825, 139316.296875 },
                            Row { 1.0f, 222.55319250390886, 0.625, 2.5 / (1046000.0 * 2.0 * M_PI * 5.1e-11) } })
    {
        MaxonOD808Lite od;
        od.setParameter (MaxonOD808Lite::OverdriveParameter, row.overdrive);
        EXPECT_NEAR (od.clipper.inputGain, row.gain, 1e-9);
        EXPECT_NEAR (od.sumGain, row.sumGain, 1e-9);
        EXPECT_NEAR (lowPassCutoff (od.lowPass), row.cutoff, row.cutoff * 1e-6);
    }
    // This ties the literal cutoff in the first row to the formula used for the second, with the
    // resistance at 56000.
    EXPECT_NEAR (atRest, 139316.3, 0.1);
}

TEST (MaxonOD808Lite, ClipperAndHighPassHoldTheirFixedValues)
{
    MaxonOD808Lite od;
    EXPECT_DOUBLE_EQ (od.clipper.thresholdPos, 0.12);
    EXPECT_DOUBLE_EQ (od.clipper.thresholdNeg, -0.12);
    EXPECT_DOUBLE_EQ (od.clipper.denomPos, 0.6);
    EXPECT_NEAR (od.dcBlocker.R, 0.9074305472609002, 1e-15);
    // The input buffer: zeros at DC, high-frequency gain 0.00051 / 0.000511.
    EXPECT_NEAR (analogMagnitude (od.inputBuffer, 0.001), 0.0, 1e-6);
    EXPECT_NEAR (analogMagnitude (od.inputBuffer, 20000.0), 0.00051 / 0.000511, 1e-6);
}

TEST (MaxonOD808Lite, ToneTaperAndBalanceClamp)
{
    struct Row
    {
        float tone;
        double T;
    };
    // T enters the s^1 term of the numerator as 96.8e6 + 9.24e9 T - 8.8e9 T^2 (times Rp).
    for (const Row& row : { Row { 0.25f, 0.5 * 0.5 / 3.5 }, Row { 0.75f, 0.5 * (1.0 + 3.0 / 3.5) }, Row { 0.5f, 0.5 } })
    {
        MaxonOD808ToneLevelOutputBuffer tone;
        tone.setParameter (0, row.tone, true);
        // The default balance leaves 50000 ohms in parallel with 100000, so Rp is 33333.3.
        // Dividing the coefficient by it leaves the part that depends on T alone.
        const double Rp = 100000.0 * 50000.0 / 150000.0;
        const double expected = 96800000.0 + 9240000000.0 * row.T - 8800000000.0 * row.T * row.T;
        EXPECT_NEAR (tone.analogNumerator[1] / Rp, expected, expected * 1e-6) << row.tone;
    }
    // Balance 0 and 0.005 must give identical coefficients, so the bottom of the knob is clamped
    // and does not mute the pedal.
    MaxonOD808ToneLevelOutputBuffer zero, clamped;
    zero.setParameter (1, 0.0f, true);
    clamped.setParameter (1, 0.005f, true);
    for (int i = 0; i <= 2; ++i)
        EXPECT_EQ (zero.digitalNumerator[i], clamped.digitalNumerator[i]);
    MaxonOD808ToneLevelOutputBuffer full;
    full.setParameter (1, 1.0f, true);
    // Full balance is clamped at the other end: 0.995 of the pot is the 99500 ohms in this
    // product.
    EXPECT_NEAR (full.analogNumerator[0], 2e12 * 100000.0 * 99500.0 / 199500.0, 1e17 * 1e-6);
}

TEST (MaxonOD808Lite, NeuralTracerVariantDiffersOnlyInTwoDenominatorTerms)
{
    MaxonOD808ToneLevelOutputBuffer pedal;
    MaxonOD808ToneLevelOutputBufferNeuralTracer tracer;
    for (float tone : { 0.1f, 0.6f })
    {
        pedal.setParameter (0, tone, true);
        tracer.setParameter (0, tone, true);
        // The equal terms are compared exactly, so both variants have to compute them in the same
        // way and not merely come close.
        EXPECT_EQ (pedal.analogDenominator[0], tracer.analogDenominator[0]);
        EXPECT_EQ (pedal.analogNumerator[0], tracer.analogNumerator[0]);
        EXPECT_EQ (pedal.analogNumerator[1], tracer.analogNumerator[1]);
        EXPECT_NE (pedal.analogDenominator[1], tracer.analogDenominator[1]);
        EXPECT_NE (pedal.analogDenominator[2], tracer.analogDenominator[2]);
    }
    // With tone 0 the tracer's s^2 term is S Rx 9.89296e-11 (Balance 0.5: S = 51000 + 100000/3).
    tracer.setParameter (0, 0.0f, true);
    // S is 84333.3 ohms, so the term is about 0.00834.
    EXPECT_NEAR (tracer.analogDenominator[2], (51000.0 + 100000.0 / 3.0) * 1000.0 * 9.89296e-11, 1e-12);
}

TEST (MaxonOD808Lite, ToneJumpGlidesAboutSixHundredTwentyStepsAtEveryRate)
{
    struct Row
    {
        float rate;
        int interval;
    };
    for (const Row& row : { Row { 44100.0f, 1 }, Row { 96000.0f, 2 }, Row { 176400.0f, 4 } })
    {
        const Glide glide = glideToneToFullAt (row.rate);
        EXPECT_NEAR (glide.steps, 620, 3) << row.rate;
        // At 176400 Hz, 620 steps make about 2480 samples. One interval of slack covers where
        // within an interval the first and last steps fall.
        EXPECT_NEAR (glide.samples, glide.steps * row.interval, row.interval) << row.rate;
    }
}

TEST (MaxonOD808Lite, SmallSignalsStayLinearAtLowDrive)
{
    // Within +-0.12 / 11.915 after the high-pass the clipper is a plain gain: doubling the input
    // doubles the output.
    MaxonOD808Lite a, b;
    // The peak of 0.004 becomes about 0.048 after the gain of 11.915, and the doubled signal about
    // 0.095, both under the 0.12 threshold.
    const auto quiet = sineWave (1000.0, 44100.0, 2000, 0.004);
    auto louder = quiet;
    for (double& x : louder)
        x *= 2.0;
    const auto outA = renderPedal (a, quiet);
    const auto outB = renderPedal (b, louder);
    // Both pedals are new and start from the same state, so the outputs can be compared from the
    // first sample, glides and settling included.
    for (size_t i = 0; i < outA.size(); ++i)
        ASSERT_NEAR (outB[i], 2.0 * outA[i], 1e-12);
}
