/*
 * Checks a wah pedal from its control curve to its running glide. The curve and response tests
 * work on the circuit filter directly, setting a position and reading its coefficients. The later
 * tests build the whole pedal, set its parameters, and read either its processing state or the
 * gliding flag of its smoother, which advances as samples are processed.
 */
#include "PedalTestSupport.h"

#include "dsp/pedals/DunlopCryBabyGCB95.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Norvex;
using namespace corvane::test;

TEST (DunlopCryBabyGCB95, PedalTaper)
{
    struct Row
    {
        float position, share;
    };
    // A share is 0.99 times the raw curve value plus 0.005: a raw 0.105 at mid travel gives
    // 0.10395 + 0.005 = 0.10895, and a raw 0.010 at 0.8 gives 0.0149.
    for (const Row& row : { Row { 0.0f, 0.995f }, Row { 1.0f, 0.005f }, Row { 0.5f, 0.10895f },
                            Row { 0.8f, 0.99f * 0.010f + 0.005f }, Row { 0.125f, 0.99f * 0.981f + 0.005f } })
        EXPECT_NEAR (DunlopCryBabyGCB95CompleteCircuitFilter::potShare (row.position), row.share, 1e-6) << row.position;
}

TEST (DunlopCryBabyGCB95, TaperEndsGiveTheirOwnValuesExactly)
{
    // At the curve's bounds the end values come out unrounded by any interpolation: the whole pot on
    // one side of the wiper at the heel, none at the toe (then scaled into 0.005 .. 0.995).
    const float heel = 0.0f + static_cast<float> (wahTaperCurveBounds.firstPointOffset);
    const float toe = 1.0f + static_cast<float> (wahTaperCurveBounds.lastPointOffset);
    EXPECT_EQ (heel, 0.0f);
    EXPECT_EQ (toe, 1.0f);
    EXPECT_EQ (DunlopCryBabyGCB95CompleteCircuitFilter::potShare (heel), 0.99f * 1.0f + 0.005f);
    // Negative zero compares equal to zero, so it must give the heel value too.
    EXPECT_EQ (DunlopCryBabyGCB95CompleteCircuitFilter::potShare (-0.0f), 0.99f * 1.0f + 0.005f);
    EXPECT_EQ (DunlopCryBabyGCB95CompleteCircuitFilter::potShare (toe), 0.99f * 0.0f + 0.005f);
    // Just inside the ends the segments lead continuously to those values.
    EXPECT_NEAR (DunlopCryBabyGCB95CompleteCircuitFilter::potShare (std::nextafter (heel, 1.0f)), 0.99f * 1.0f + 0.005f,
                 1e-6f);
    EXPECT_NEAR (DunlopCryBabyGCB95CompleteCircuitFilter::potShare (std::nextafter (toe, 0.0f)), 0.99f * 0.0f + 0.005f,
                 1e-6f);
}

TEST (DunlopCryBabyGCB95, NoGainAtDcAndAnInvertingPeakThatMovesUpWithThePedal)
{
    DunlopCryBabyGCB95CompleteCircuitFilter filter;
    double previousPeak = 0.0;
    for (float position : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
    {
        filter.setParameter (0, position, true);
        EXPECT_EQ (filter.analogNumerator[0], 0.0);
        EXPECT_NEAR (digitalDcGain (filter.digitalDenominator, filter.digitalNumerator, 4), 0.0, 1e-9);
        EXPECT_LT (filter.analogNumerator[1], 0.0);
        double peakHz = 0.0, peak = 0.0;
        // Steps of 1% locate the peak to within about 1%, so neighbouring pedal positions must
        // move it by at least one step to pass the strict comparison below.
        for (double hz = 200.0; hz < 5000.0; hz *= 1.01)
            if (const double m = analogMagnitude (filter, hz); m > peak)
            {
                peak = m;
                peakHz = hz;
            }
        EXPECT_GT (peakHz, previousPeak) << position;
        EXPECT_GT (peak, 1.0) << position;
        previousPeak = peakHz;
    }
}

TEST (DunlopCryBabyGCB95, StatusAndAutoBypass)
{
    struct Row
    {
        float status, level, autoBypass;
        bool active;
    };
    // The first two rows pin the auto bypass limit: Level 0.99 makes the wah inactive, 0.989
    // leaves it active. The last two put the Status switch point at 0.5.
    for (const Row& row :
         { Row { 1.0f, 0.99f, 1.0f, false }, Row { 1.0f, 0.989f, 1.0f, true }, Row { 1.0f, 1.0f, 0.0f, true },
           Row { 0.0f, 0.5f, 0.0f, false }, Row { 0.49f, 0.2f, 1.0f, false }, Row { 0.5f, 0.2f, 1.0f, true } })
    {
        DunlopCryBabyGCB95 wah ("Wah");
        wah.setParameter (DunlopCryBabyGCB95::AutoBypassParameter, row.autoBypass);
        wah.setParameter (DunlopCryBabyGCB95::LevelParameter, row.level);
        wah.setParameter (DunlopCryBabyGCB95::StatusParameter, row.status);
        EXPECT_EQ (wah.getActiveProcessingState() == AudioProcessor::Active, row.active)
            << row.status << " " << row.level << " " << row.autoBypass;
    }
}

TEST (DunlopCryBabyGCB95, FullSweepConvergesAfterAboutSixHundredNinetySamples)
{
    struct Row
    {
        float rate;
        int interval;
    };
    for (const Row& row : { Row { 44100.0f, 1 }, Row { 96000.0f, 2 } })
    {
        DunlopCryBabyGCB95 wah ("Wah");
        wah.setSampleRate (row.rate);
        wah.setParameter (DunlopCryBabyGCB95::LevelParameter, 0.0f);
        double x = 0.0;
        // Silence runs until the glide to the heel is over, so the count below starts from a
        // settled 0 and covers the full travel.
        for (int i = 0; i < 20000; ++i)
            wah.processDoubleLayout0 (&x, &x, 1);
        wah.setParameter (DunlopCryBabyGCB95::LevelParameter, 1.0f);
        int samples = 0;
        // One sample per call keeps the count exact, and the cap ends the loop if the glide never
        // stops.
        while (wah.smoother.gliding && samples < 100000)
        {
            wah.processDoubleLayout0 (&x, &x, 1);
            ++samples;
        }
        // At 96000 Hz that is 690 * 2 = 1380 samples, give or take 8. The figure fits a glide that
        // closes 1% of the remaining distance per step: 0.99^n reaches 0.001 at n of about 687.
        EXPECT_NEAR (samples, 690 * row.interval, 4 * row.interval) << row.rate;
    }
}
