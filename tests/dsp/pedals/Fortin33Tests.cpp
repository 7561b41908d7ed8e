/*
 * Checks a boost whose volume knob scales a fixed frequency response. The response test divides
 * the volume's share out of the measured magnitude, so the same expected curve serves each knob
 * position. The other tests run the whole pedal, where the knob sets a target and the circuit
 * smoother brings the filter to it during processing.
 */
#include "PedalTestSupport.h"

#include "dsp/pedals/Fortin33.h"

#include <gtest/gtest.h>

using namespace Norvex;
using namespace corvane::test;

TEST (Fortin33, VolumeScalesTheFixedResponse)
{
    struct Row
    {
        float volume;
        double share;
    };
    // The share is piecewise linear with its corner at mid travel: between 0.5 and 1.0 it climbs
    // from 0.1 to 1.0, so 0.75 gives 0.1 + 0.5 * 0.9 = 0.55.
    for (const Row& row : { Row { 0.5f, 0.1 }, Row { 0.75f, 0.55 }, Row { 1.0f, 1.0 } })
    {
        Fortin33CompleteCircuitFilter filter;
        filter.setParameter (0, row.volume, true);
        const double scale = 5000.0 * row.share / 5220.0;
        // The fixed response: about +0.9 dB at 10 Hz, about +22 dB at 1 kHz, near +20 dB at 10 kHz.
        EXPECT_NEAR (analogMagnitude (filter, 1.0) / scale, 26407908722491.6 / 23804197343770.0, 1e-3);
        EXPECT_NEAR (20.0 * std::log10 (analogMagnitude (filter, 10.0) / scale), 0.9, 0.15);
        EXPECT_NEAR (20.0 * std::log10 (analogMagnitude (filter, 1000.0) / scale), 22.0, 0.5);
        EXPECT_NEAR (20.0 * std::log10 (analogMagnitude (filter, 10000.0) / scale), 20.0, 0.5);
    }
    Fortin33CompleteCircuitFilter half;
    // A new filter stands at volume 0.5, so its low-frequency gain is 1.109 * 500 / 5220, about
    // 0.1063.
    EXPECT_NEAR (analogMagnitude (half, 1.0), 0.1063, 5e-4);
    EXPECT_NEAR (analogMagnitude (half, 1000.0), 1.26, 0.01);
    EXPECT_NEAR (analogMagnitude (half, 10000.0), 0.996, 0.01);
    EXPECT_NEAR (digitalMagnitude (half, 1000.0), 1.26, 0.01);
}

TEST (Fortin33, VolumeZeroSilencesWhileStatusOffBypasses)
{
    Fortin33CompleteCircuitFilter circuit;
    circuit.setParameter (0, 0.0f, true);
    for (int i = 0; i <= 5; ++i)
        EXPECT_EQ (circuit.digitalNumerator[i], 0.0);

    // The glide ends within 0.001 of the knob, not on it: 5 ohms of the pot remain, about -70 dB
    // below full volume.
    Fortin33 boost;
    boost.setParameter (Fortin33::VolumeParameter, 0.0f);
    const auto input = sineWave (500.0, 44100.0, 4000, 0.5);
    const auto out = renderPedal (boost, input);
    // The first 3000 samples are skipped to let the glide end. The bound is the 0.5 amplitude
    // times a gain of 10 times 5 / 5220, about 0.0048.
    for (size_t i = 3000; i < out.size(); ++i)
        ASSERT_LT (std::abs (out[i]), 0.5 * 10.0 * 5.0 / 5220.0);
    boost.setParameter (Fortin33::StatusParameter, 0.0f);
    EXPECT_EQ (renderPedal (boost, input), input);
}

TEST (Fortin33, VolumeGlideLastsAboutSixHundredTwentyStepsAtEveryRate)
{
    struct Row
    {
        float rate;
        int interval;
    };
    for (const Row& row : { Row { 48000.0f, 1 }, Row { 192000.0f, 4 } })
    {
        Fortin33 boost;
        boost.setSampleRate (row.rate);
        boost.setParameter (Fortin33::VolumeParameter, 1.0f);
        int samples = 0;
        double x = 0.0;
        while (boost.circuitSmoother.gliding && samples < 100000)
        {
            boost.processDoubleLayout0 (&x, &x, 1);
            ++samples;
        }
        // At 192000 Hz the glide takes 620 * 4 = 2480 samples, give or take 16, so it lasts about
        // as long in seconds as at 48000 Hz.
        EXPECT_NEAR (samples, 620 * row.interval, 4 * row.interval) << row.rate;
        EXPECT_NEAR (boost.circuitSmoother.getFilter()->parameters[0], 1.0f, 0.001f);
    }
}
