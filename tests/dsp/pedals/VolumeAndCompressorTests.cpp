/*
 * Checks the volume pedal's gain and the compressor's level law, time constants and makeup gain by
 * running known signals through their mono double entry. The compressor tests also read its
 * envelope, gain and coefficients directly, because one sample moves the envelope too little to
 * judge from the output. No rate is set at first, so the expected figures rest on a default of
 * 44.1 kHz.
 */
#include "PedalTestSupport.h"

#include "dsp/pedals/NorvexVolumePedal.h"
#include "dsp/pedals/SimpleCompressor.h"

#include <gtest/gtest.h>

using namespace Norvex;
using namespace corvane::test;

TEST (NorvexVolumePedal, LevelIsALinearGain)
{
    NorvexVolumePedal volume ("Volume Left");
    const auto input = sineWave (220.0, 44100.0, 256, 0.7);
    EXPECT_EQ (renderPedal (volume, input), input);

    volume.setParameter (NorvexVolumePedal::LevelParameter, 0.5f);
    const auto half = renderPedal (volume, input);
    // Sample 10 is well away from zero; sample 0 of the sine is 0 and would make the ratio 0 / 0.
    EXPECT_NEAR (20.0 * std::log10 (half[10] / input[10]), -6.0206, 1e-4);

    volume.setParameter (NorvexVolumePedal::LevelParameter, 0.0f);
    for (double y : renderPedal (volume, input))
        ASSERT_EQ (y, 0.0);
    volume.setParameter (NorvexVolumePedal::StatusParameter, 0.0f);
    // The level is still 0 here, so getting the input back can only come from the bypass.
    EXPECT_EQ (renderPedal (volume, input), input);

    double untouched = 3.0;
    volume.processDoubleLayout0 (&untouched, &untouched, 0);
    EXPECT_EQ (untouched, 3.0);
}

namespace
{
struct CompressorFixture : testing::Test
{
    SimpleCompressor compressor { "Compressor Left" };

    // Steady full-scale input (alternating sign) for `seconds`; returns the last output.
    double steadyFullScale (double seconds)
    {
        std::vector<double> x ((size_t) (seconds * 44100.0));
        // Flipping the sign keeps the magnitude at 1 on every sample, a constant 0 dB with no dips
        // for the envelope to release into.
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = (i % 2 == 0) ? 1.0 : -1.0;
        return std::abs (renderPedal (compressor, x, 512).back());
    }
};
} // namespace

TEST_F (CompressorFixture, DefaultsPassEverythingBelowSixDecibels)
{
    EXPECT_NEAR (compressor.compressor.thresholdDb, 6.0, 1e-6);
    EXPECT_NEAR (compressor.compressor.slope, 1.0 / 2.5, 1e-7);
    // A peak of 1.995 is 5.999 dB, just under the threshold, so the gain must stay exactly 1.
    const auto input = sineWave (300.0, 44100.0, 4096, 1.995);
    EXPECT_EQ (renderPedal (compressor, input), input);
}

TEST_F (CompressorFixture, SteadyLevelSettlesAtTheRatiosReduction)
{
    compressor.setParameter (SimpleCompressor::ThresholdParameter, 0.0f);
    compressor.setParameter (SimpleCompressor::RatioParameter, 1.0f);
    // Full scale is 24 dB over the -24 dB threshold. At 4 to 1 the excess shrinks to 6 dB, so the
    // output sits at -18 dB, which is 0.1259. Three seconds is 150 attack times of 20 ms.
    EXPECT_NEAR (steadyFullScale (3.0), 0.1259, 5e-4);
    EXPECT_NEAR (compressor.compressor.envelope, 24.0, 0.01);

    // Without the reset the second run would begin with the 24 dB envelope of the first.
    compressor.reset();
    compressor.setParameter (SimpleCompressor::RatioParameter, 0.0f);
    EXPECT_DOUBLE_EQ (steadyFullScale (1.0), 1.0);
}

TEST_F (CompressorFixture, TimeConstantsAndMakeup)
{
    // 1 - exp(-1000 / (44100 * 20)) = 0.0011331 is a 20 ms attack; the release figure fits 500 ms
    // in the same formula.
    EXPECT_NEAR (compressor.compressor.attack.coefficient, 0.0011331, 1e-7);
    EXPECT_NEAR (compressor.compressor.release.coefficient, 4.535e-5, 1e-8);
    compressor.setSampleRate (88200.0f);
    EXPECT_NEAR (compressor.compressor.attack.coefficient, 1.0 - std::exp (-1000.0 / (88200.0 * 20.0)), 1e-15);

    compressor.setParameter (SimpleCompressor::MakeupGainParameter, 1.0f);
    // 7.943 is 18 dB. The input below stays under the default threshold, so makeup is the only
    // gain applied.
    EXPECT_NEAR (compressor.makeupGain, 7.943, 1e-3);
    const std::vector<double> input { 0.1, -0.2, 0.3 };
    const auto out = renderPedal (compressor, input);
    for (size_t i = 0; i < input.size(); ++i)
        EXPECT_NEAR (out[i], input[i] * compressor.makeupGain, 1e-15);
}

TEST_F (CompressorFixture, AttacksOnTheFirstLoudSampleAndReleasesAfter)
{
    compressor.setParameter (SimpleCompressor::ThresholdParameter, 0.0f); // -24 dB
    const double attack = compressor.compressor.attack.coefficient;
    const double release = compressor.compressor.release.coefficient;
    std::vector<double> x { 1.0 };
    renderPedal (compressor, x);
    // From rest, one sample closes the attack fraction of the 24 dB gap: 24 * 0.0011331 = 0.0272
    // dB.
    EXPECT_NEAR (compressor.compressor.envelope, 24.0 * attack, 1e-12);
    const double before = compressor.compressor.envelope;
    x = { 0.0 };
    // Silence has no finite level in decibels, yet the output must be exactly 0 and the envelope
    // must decay by the release fraction alone.
    EXPECT_EQ (renderPedal (compressor, x)[0], 0.0);
    EXPECT_NEAR (compressor.compressor.envelope, before - before * release, 1e-15);
    compressor.reset();
    EXPECT_EQ (compressor.compressor.envelope, 0.0);
    EXPECT_EQ (compressor.compressor.gain, 1.0);
}
