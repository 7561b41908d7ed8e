/*
 * Checks the preamp stage by stage and then as a whole pedal. Filter stages are judged by their
 * analog magnitude or by exact coefficient equality, the one-pole low-pass by the corner recovered
 * from its coefficient. Volume feeds two smoothers, one behind the clipper and one in the
 * equaliser, so the glide test steps the pedal sample by sample and watches both. The rate test
 * then confirms that a new rate reaches these parts.
 */
#include "PedalTestSupport.h"

#include "dsp/pedals/XoticBBPreampLite.h"

#include <gtest/gtest.h>

using namespace Norvex;
using namespace corvane::test;

namespace
{
using Pedal = XoticBBPreampLite;

template <typename Filter>
void expectSameAnalogCoefficients (const Filter& a, const Filter& b)
{
    // Equality is exact on purpose: two knob values that clamp to the same position must run the
    // same arithmetic.
    for (int i = 0; i <= Filter::filterOrder; ++i)
    {
        EXPECT_EQ (a.analogDenominator[i], b.analogDenominator[i]) << i;
        EXPECT_EQ (a.analogNumerator[i], b.analogNumerator[i]) << i;
    }
}
} // namespace

TEST (XoticBBPreampLite, GainSetsClipperLowPassAndSum)
{
    struct Row
    {
        float gain;
        double clipperGain, corner, sumGain;
    };
    // Gain and corner move against each other: 2.553 * 520114 and 171.06 * 7760 are both about
    // 1.33 million, so more gain costs bandwidth in proportion.
    for (const Row& row : { Row { 0.0f, 2.5531914703389433, 520114.1875, 0.825 }, Row { 1.0f, 171.06, 7760.0, 0.625 } })
    {
        Pedal bb;
        bb.setParameter (Pedal::GainParameter, row.gain);
        EXPECT_NEAR (bb.clipper.inputGain, row.clipperGain, row.clipperGain * 1e-4) << row.gain;
        EXPECT_NEAR (lowPassCutoff (bb.lowPass), row.corner, row.corner * 2e-3) << row.gain;
        EXPECT_NEAR (bb.sumGain, row.sumGain, 1e-12);
    }
    // At rest the taper's clamp sets R = 15 kOhm exactly as written.
    Pedal bb;
    EXPECT_EQ (bb.clipper.inputGain, 2.5531914703389433);
    EXPECT_NEAR (lowPassCutoff (bb.lowPass), 520114.1875, 0.05);
}

TEST (XoticBBPreampLite, EqualizationIsFlatAtTheMiddleAndTheKnobsMoveTheEnds)
{
    XoticBBPreampEqualizationStage middle;
    // The same -6.5 dB from 20 Hz to 15 kHz is what flat means here; the stage loses level even
    // with its knobs centred.
    for (double hz : { 20.0, 100.0, 1000.0, 5000.0, 15000.0 })
        EXPECT_NEAR (decibels (analogMagnitude (middle, hz)), -6.5, 0.3) << hz;

    struct Row
    {
        int parameter;
        float value;
        double hz, reference, liftDb;
    };
    // Parameter 0 works the low end and parameter 1 the high end. Dividing by the response at 1
    // kHz removes the overall loss, so liftDb is the shelf alone. The values are the clamped ends
    // of the knob travel.
    for (const Row& row : { Row { 0, 0.995f, 50.0, 1000.0, 17.0 }, Row { 0, 0.005f, 50.0, 1000.0, -17.0 },
                            Row { 1, 0.995f, 10000.0, 1000.0, 15.0 }, Row { 1, 0.005f, 10000.0, 1000.0, -15.0 } })
    {
        XoticBBPreampEqualizationStage stage;
        stage.setParameter (row.parameter, row.value, true);
        EXPECT_NEAR (decibels (analogMagnitude (stage, row.hz) / analogMagnitude (stage, row.reference)), row.liftDb,
                     1.5)
            << row.parameter << " " << row.value;
    }
}

TEST (XoticBBPreampLite, KnobEndsAreClampedAndTheTracerTwinMatches)
{
    for (int parameter = 0; parameter < 3; ++parameter)
        for (float end : { 0.0f, 1.0f })
        {
            // The ends 0 and 1 must behave as 0.005 and 0.995, for each of the three knobs.
            XoticBBPreampEqualizationStage atEnd, clamped;
            atEnd.setParameter (parameter, end, true);
            clamped.setParameter (parameter, end == 0.0f ? 0.005f : 0.995f, true);
            expectSameAnalogCoefficients (atEnd, clamped);
        }
    XoticBBPreampPostClippingStage atZero, clamped;
    atZero.setParameter (0, 0.0f, true);
    clamped.setParameter (0, 0.005f, true);
    expectSameAnalogCoefficients (atZero, clamped);

    XoticBBPreampEqualizationStage stage;
    XoticBBPreampEqualizationStageNeuralTracer tracer;
    stage.setParameter (1, 0.8f, true);
    tracer.setParameter (1, 0.8f, true);
    // Six coefficients on each side: the stage is of fifth order. Its twin must give the same
    // digital filter bit for bit.
    for (int i = 0; i <= 5; ++i)
    {
        EXPECT_EQ (stage.digitalDenominator[i], tracer.digitalDenominator[i]);
        EXPECT_EQ (stage.digitalNumerator[i], tracer.digitalNumerator[i]);
    }
}

TEST (XoticBBPreampLite, FixedBuffersAreHighPasses)
{
    XoticBBPreampLinearizedInputBuffer input;
    XoticBBPreampLinearizedOutputBuffer output;
    EXPECT_NEAR (analogMagnitude (input, 1e6), 0.990, 1e-3);
    EXPECT_LT (analogMagnitude (input, 1.0), 0.01);
    EXPECT_NEAR (analogMagnitude (output, 1e4), 0.99674, 1e-5);
    // The corner is at 0.9997 rad/s, about 0.159 Hz. There a first-order high-pass is down by the
    // square root of 2, or 3.01 dB, from its passband gain of 0.99674.
    EXPECT_NEAR (decibels (analogMagnitude (output, 0.9997 / (2.0 * M_PI)) / 0.99674), -3.01, 0.01);
    // Exactly zero, with no tolerance: the digital numerator has to cancel at DC without a
    // rounding residue.
    EXPECT_EQ (digitalDcGain (input.digitalDenominator, input.digitalNumerator, 2), 0.0);
}

TEST (XoticBBPreampLite, VolumeStartsTwoGlidesThatEndOnTheirOwn)
{
    Pedal bb;
    double x = 0.0;
    // Silence for 2000 samples lets any glide from construction finish, so the ends timed below
    // belong to the knob moves alone.
    for (int i = 0; i < 2000; ++i)
        bb.processDoubleLayout0 (&x, &x, 1);
    ASSERT_FALSE (bb.postClipSmoother.gliding);
    ASSERT_FALSE (bb.eqSmoother.gliding);

    bb.setParameter (Pedal::VolumeParameter, 0.6f);
    // One knob writes two targets: index 0 of the stage after the clipper and index 2 of the
    // equaliser.
    EXPECT_EQ (bb.postClipSmoother.targets[0], 0.6f);
    EXPECT_EQ (bb.eqSmoother.targets[2], 0.6f);
    // The equaliser starts further from its Bass target, so it glides on after the other has arrived.
    bb.setParameter (Pedal::BassParameter, 0.0f);
    // Zero means not arrived yet; the loop counts from 1, so a real end can't be mistaken for it.
    int postClipEnd = 0, eqEnd = 0;
    for (int i = 1; i <= 4000; ++i)
    {
        // Blocks of one sample make i the exact sample on which a glide stops.
        bb.processDoubleLayout0 (&x, &x, 1);
        if (postClipEnd == 0 && ! bb.postClipSmoother.gliding)
            postClipEnd = i;
        if (eqEnd == 0 && ! bb.eqSmoother.gliding)
            eqEnd = i;
    }
    EXPECT_GT (postClipEnd, 0);
    EXPECT_GT (eqEnd, postClipEnd);
    EXPECT_NEAR (bb.postClipSmoother.getFilter()->parameters[0], 0.6f, 0.001f);
    EXPECT_NEAR (bb.eqSmoother.getFilter()->parameters[2], 0.6f, 0.001f);
    EXPECT_NEAR (bb.eqSmoother.getFilter()->parameters[0], 0.0f, 0.001f);
}

TEST (XoticBBPreampLite, RateChangeFollowsEveryStage)
{
    struct Row
    {
        float rate;
        int interval;
    };
    for (const Row& row : { Row { 44100.0f, 1 }, Row { 96000.0f, 2 }, Row { 176400.0f, 4 } })
    {
        Pedal bb;
        bb.setSampleRate (row.rate);
        EXPECT_EQ (bb.postClipSmoother.stepInterval, row.interval);
        EXPECT_EQ (bb.eqSmoother.stepInterval, row.interval);
        EXPECT_EQ (bb.inputBuffer.getSampleRate(), row.rate);
        EXPECT_EQ (bb.outputBuffer.getSampleRate(), row.rate);
        EXPECT_EQ (bb.eqSmoother.getFilter()->getSampleRate(), row.rate);
        // The corner in hertz must hold at each rate, which needs the coefficient recomputed;
        // keeping the 44.1 kHz coefficient at 176.4 kHz would move the corner up fourfold.
        EXPECT_NEAR (lowPassCutoff (bb.lowPass), 520114.1875, 1.0);
        EXPECT_NEAR (bb.dcBlocker.R, DcBlocker<double>::coefficientForCorner (716.0, row.rate), 1e-7);
    }
}

TEST (XoticBBPreampLite, DrivesAPluckAndStatusOffBypasses)
{
    Pedal bb;
    bb.setParameter (Pedal::GainParameter, 0.8f);
    const auto input = sineWave (196.0, 44100.0, 8000, 0.5);
    // finitePeak returns infinity for a NaN or infinite sample, so the upper bound also catches a
    // render that blew up.
    const double peak = finitePeak (renderPedal (bb, input));
    EXPECT_GT (peak, 0.05);
    EXPECT_LT (peak, 2.0);
    bb.setParameter (Pedal::StatusParameter, 0.0f);
    // The pedal has just processed 8000 driven samples, so the bypass must ignore whatever its
    // filters still hold.
    EXPECT_EQ (renderPedal (bb, input), input);
}
