/*
 * Checks a graphic equaliser built as a chain: an input filter, six slider bands and an output
 * filter. Because the stages are in series, the tests multiply their magnitudes to get the
 * response of the whole pedal, then compare single bands against bell and shelf shapes. Slider
 * changes reach the band coefficients at once, with no glide, and the last test relies on this by
 * reading them without processing any audio.
 */
#include "PedalTestSupport.h"

#include "dsp/pedals/MXRM109.h"

#include <gtest/gtest.h>

using namespace Norvex;
using namespace corvane::test;

namespace
{
// The analog response of the whole pedal: the fixed stages times every band.
double pedalAnalogDb (const MXRM109& eq, double hz)
{
    double magnitude = analogMagnitude (eq.inputFilter, hz) * analogMagnitude (eq.outputFilter, hz);
    for (const auto& band : eq.bands)
        magnitude *= analogMagnitude (band, hz);
    return decibels (magnitude);
}
} // namespace

TEST (MXRM109, MiddleSlidersLeaveOnlyTheFixedStages)
{
    MXRM109 eq;
    // Equal numerator and denominator make a band exactly 1 at any frequency, so the bands drop
    // out of the measurements that follow.
    for (const auto& band : eq.bands)
        for (int i = 0; i <= 2; ++i)
            EXPECT_EQ (band.analogNumerator[i], band.analogDenominator[i]);

    // Unity at DC up to the parts' tolerances: 9.4e9 / 4710000100 times one half.
    EXPECT_NEAR (pedalAnalogDb (eq, 0.01), decibels (9.4e9 / 4710000100.0 * 0.5), 1e-6);
    // The ratio comes to 0.99788, which is -0.018 dB, just within this tolerance.
    EXPECT_NEAR (pedalAnalogDb (eq, 0.01), 0.0, 0.02);
    for (double hz = 20.0; hz <= 10000.0; hz *= 1.25)
    {
        EXPECT_LT (pedalAnalogDb (eq, hz), 0.8) << hz;
        EXPECT_GT (pedalAnalogDb (eq, hz), -0.5) << hz;
    }
    EXPECT_NEAR (pedalAnalogDb (eq, 20000.0), -2.6, 0.1);

    // The fixed stages: +6 dB at DC rising to about +21.6 dB; a 3183 Hz low-pass of gain 0.5.
    EXPECT_NEAR (decibels (analogMagnitude (eq.inputFilter, 0.01)), 6.0, 0.01);
    EXPECT_NEAR (decibels (analogMagnitude (eq.inputFilter, 1e7)), 21.6, 0.1);
    // The gain of 0.5 accounts for -6.02 dB, and the low-pass at its own corner for another -3.01
    // dB.
    EXPECT_NEAR (decibels (analogMagnitude (eq.outputFilter, 3183.0)), -6.02 - 3.01, 0.01);

    // Processing at 44.1 kHz follows the digital response of the chain.
    const double hz = 1000.0;
    const auto out = renderPedal (eq, sineWave (hz, 44100.0, 8820));
    double peak = 0.0;
    // The first half is skipped as settling time. At 44.1 samples per cycle the sampled phases
    // repeat after 441 samples, so the largest sample comes very close to the true peak.
    for (size_t i = 4410; i < out.size(); ++i)
        peak = std::max (peak, std::abs (out[i]));
    // The bands are left out of the product because they are unity with the sliders in the middle.
    double expected = digitalMagnitude (eq.inputFilter, hz) * digitalMagnitude (eq.outputFilter, hz);
    EXPECT_NEAR (peak, expected, 2e-3);
}

TEST (MXRM109, SliderEndsAreClampedBellsAndTheTopBandIsAShelf)
{
    struct Row
    {
        int band;
        double centreHz;
        double extremeDb;
    };
    for (const Row& row : { Row { 0, 100.0, 19.5 }, Row { 1, 200.0, 19.4 } })
    {
        for (float slider : { 0.0f, 1.0f })
        {
            MXRM109 eq, clamped;
            // Adding the band number to the first gain parameter relies on the band parameters
            // being consecutive and in the same order as the bands array.
            const int index = MXRM109::Gain100Parameter + row.band;
            eq.setParameter (index, slider);
            // A slider at 0 must design the same filter as one at 0.01, and a slider at 1 the same
            // as 0.99, coefficient for coefficient.
            clamped.setParameter (index, slider == 0.0f ? 0.01f : 0.99f);
            const auto& band = eq.bands[(size_t) row.band];
            for (int i = 0; i <= 2; ++i)
            {
                EXPECT_EQ (band.analogNumerator[i], clamped.bands[(size_t) row.band].analogNumerator[i]);
                EXPECT_EQ (band.analogDenominator[i], clamped.bands[(size_t) row.band].analogDenominator[i]);
            }
            const double sign = slider == 0.0f ? -1.0 : 1.0;
            EXPECT_NEAR (decibels (analogMagnitude (band, row.centreHz)), sign * row.extremeDb, 0.3) << row.band;
            // Far above its centre a bell tends to about 3 dB.
            EXPECT_NEAR (std::abs (decibels (analogMagnitude (band, 100.0 * row.centreHz))), 3.0, 1.0) << row.band;
        }
    }

    MXRM109 eq;
    eq.setParameter (MXRM109::Gain3200Parameter, 1.0f);
    const auto& shelf = eq.bands[5];
    double previous = decibels (analogMagnitude (shelf, 1000.0));
    // A bell would fall back above its centre. Rising at each of these points up to 20 kHz is what
    // marks the band as a shelf.
    for (double hz : { 3000.0, 6000.0, 12000.0, 20000.0 })
    {
        const double now = decibels (analogMagnitude (shelf, hz));
        EXPECT_GT (now, previous) << hz;
        previous = now;
    }
    EXPECT_NEAR (previous, 16.0, 1.5);
}

TEST (MXRM109, SliderChangesActFromTheNextSample)
{
    MXRM109 eq;
    eq.setSampleRate (96000.0f);
    double before[3];
    std::copy (eq.bands[2].digitalNumerator, eq.bands[2].digitalNumerator + 3, before);
    eq.setParameter (MXRM109::Gain400Parameter, 0.8f);
    EXPECT_NE (eq.bands[2].digitalNumerator[1], before[1]);
    // A lone band filter built from the third band's part values and given the same rate and
    // slider must match exactly, which shows that the pedal's band has followed both.
    MXRM109SingleBandFilter designed (22000.0, 1e9, 2.2e-7, 6.8e-8);
    designed.setSampleRate (96000.0f);
    designed.setParameter (0, 0.8f, true);
    for (int i = 0; i <= 2; ++i)
        EXPECT_EQ (eq.bands[2].digitalNumerator[i], designed.digitalNumerator[i]);
    // Indices past the last band change nothing.
    eq.applyParameter (MXRM109::NumParameters, 0.1f);
    // The last band must still be at its middle 0.5, not at the 0.1 passed in.
    EXPECT_EQ (eq.bands[5].getParameter (0), 0.5f);
}
