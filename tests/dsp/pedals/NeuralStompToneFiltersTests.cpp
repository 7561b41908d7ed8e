/*
 * Checks the tone circuits of four pedals as bare filters, with no pedal around them. Most tests
 * rebuild a coefficient from resistor values and the knob's taper, then compare it with what the
 * filter holds; others compare DC gains or the ratio of two responses. The last test uses one of
 * the filters to cover shared behaviour: when coefficients are redesigned, when listeners are
 * told, and what a reset clears.
 */
#include "PedalTestSupport.h"

#include "dsp/pedals/NeuralStompToneFilters.h"

#include <gtest/gtest.h>

using namespace Norvex;
using namespace corvane::test;

TEST (KlonCentaurToneFilter, InvertsWithUnityGainAtDcForAnyTone)
{
    KlonCentaurToneFilter klon;
    EXPECT_NEAR (klon.analogDenominator[0], 1650000165.0, 1e-3);
    EXPECT_NEAR (klon.analogDenominator[1], 290924.4556124427, 1e-8);
    EXPECT_NEAR (klon.analogNumerator[0], -1650000165.0, 1e-3);
    // The s^1 terms differ, so at this default tone the gain moves from -1 at DC towards -404024 /
    // 290924, about -1.39, at high frequencies.
    EXPECT_NEAR (klon.analogNumerator[1], -404024.47823244386, 1e-8);
    for (float tone : { 0.0f, 0.3f, 1.0f })
    {
        klon.setParameter (0, tone, true);
        // The constant terms must cancel exactly whatever the tone, as the knob may reach the s^1
        // terms but not the DC gain.
        EXPECT_EQ (klon.analogNumerator[0], -klon.analogDenominator[0]);
        EXPECT_NEAR (digitalDcGain (klon.digitalDenominator, klon.digitalNumerator, 1), -1.0, 1e-12);
    }
}

TEST (EarthQuakerDevicesPlumerToneLevelFilter, TaperAndLevelDivider)
{
    EarthQuakerDevicesPlumerToneLevelFilter plumes;
    // Tone 0.5: equal halves of the 20 kOhm pot.
    EXPECT_NEAR (plumes.analogNumerator[1] / 50000.0,
                 2.684046684044 * 10000.0 + 0.484022484022 * 10000.0 + 0.0022000022 * 1e8, 1e-6);
    for (float level : { 0.0f, 1.0f })
    {
        plumes.setParameter (1, level, true);
        // The two ends give DC gains of about 0.0045 and 0.9045. The cast to float below matters:
        // 0.995 as a float is off by about 5e-9, more than the tolerance.
        const double b = level == 0.0f ? 0.005 : 0.995;
        // DC gain = b * 10000.01 / 11000.02: never fully muted, never full level.
        EXPECT_NEAR (digitalDcGain (plumes.digitalDenominator, plumes.digitalNumerator, 1),
                     (double) (float) b * 10000.01 / 11000.02, 1e-9);
    }
}

TEST (TCIntegratedPreampCompleteCircuitFilter, TapersPutBassAndTrebleAtNinetyAndLevelAtTenPercent)
{
    // At mid travel RA1 = 45000, RA2 = 5000 and RC1 = 5000 ohms: the s^0 term of the numerator.
    TCIntegratedPreampCompleteCircuitFilter tc;
    // The taper's lower half is a straight line to 0.9 at mid travel, so the knob's 0.5 is
    // multiplied by 1.8. The level pot climbs to 0.1 there instead, a factor of 0.2.
    const double A1 = 50000.0 * (double) (0.5f * (0.9f / 0.5f)), A2 = 50000.0 - A1;
    const double C1 = 50000.0 * (double) (0.5f * (0.1f / 0.5f));
    EXPECT_NEAR (A1, 45000.0, 0.01);
    EXPECT_NEAR (C1, 5000.0, 0.01);
    const double expected =
        C1 * (5362712416272.19 + 1141000214.10001 * A1 + 1164500266.45002 * A2 + 5000.0005 * A1 * A2);
    EXPECT_NEAR (tc.analogNumerator[0], expected, expected * 1e-12);
    // Full travel is the whole pot.
    tc.setParameter (0, 1.0f, true);
    // The sum is about 1.13e17, where neighbouring doubles are 16 apart, so a tolerance of 1.0 in
    // effect asks for an exact match.
    EXPECT_NEAR (tc.analogDenominator[0], 9677427359667774.0 + 2059022716902.2512 * 50000.0, 1.0);
}

TEST (TCIntegratedPreampCompleteCircuitFilter, LevelIsAPureGainAndZeroSilences)
{
    TCIntegratedPreampCompleteCircuitFilter tc, louder;
    louder.setParameter (2, 1.0f, true);
    // The default level is 0.1 of the pot and full level the whole of it, so the ratio is 10 at
    // any frequency. Dividing by 0.1f keeps the float rounding of the taper.
    for (double hz : { 50.0, 700.0, 6000.0 })
        EXPECT_NEAR (analogMagnitude (louder, hz) / analogMagnitude (tc, hz), 1.0 / (double) 0.1f, 1e-12);
    tc.setParameter (2, 0.0f, true);
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ (tc.analogNumerator[i], 0.0);
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ (tc.digitalNumerator[i], 0.0);
}

TEST (Tech21BassDriverDIEqFilter, InvertingAndOnlyTheBassPotMattersAtDc)
{
    Tech21BassDriverDIEqFilter tech, otherTreble;
    otherTreble.setParameter (1, 0.9f, true);
    const double dc = tech.analogNumerator[0] / tech.analogDenominator[0];
    EXPECT_LT (dc, 0.0);
    // Exact equality holds only if the treble pot stays out of both constant terms.
    EXPECT_EQ (otherTreble.analogNumerator[0] / otherTreble.analogDenominator[0], dc);
    EXPECT_NEAR (digitalDcGain (tech.digitalDenominator, tech.digitalNumerator, 4), dc, 1e-8);
    // Bass 0.5 is 0.3 of the pot: RA1 = 60001 ohms.
    const double t0 = 0.5f * (0.3f / 0.5f);
    const double A1 = 200000.0 * t0 + 1.0, A2 = 200000.0 * (1.0 - t0) + 1.0;
    EXPECT_NEAR (A1, 60001.0, 0.01);
    // With A1 = 60001 and A2 = 140001 ohms this comes to about -0.39.
    const double expected = (-100000210000120.0 - 10000011000.001 * A1)
                            / (113300333600246.0 + 220000620.0004 * A1 + 11220021720.0024 * A2 + 11000.02 * A1 * A2);
    EXPECT_NEAR (dc, expected, 1e-14);
}

TEST (NeuralStompToneFilters, SameRateDoesNothingAndResetKeepsCoefficients)
{
    struct Listener : BaseIIRFilter<double>::CoefficentsChangeListener
    {
        int calls = 0;
        void coefficientsChanged (BaseIIRFilter<double>*, const double*, const double*, const double*, const double*,
                                  int) override
        {
            ++calls;
        }
    } listener;
    KlonCentaurToneFilter klon;
    // The listener is declared before the filter and so is destroyed after it, which keeps this
    // pointer valid for the filter's whole life.
    klon.addCoefficientsListener (&listener);
    // A new filter already runs at 44100 Hz, so this call must return without a redesign or a
    // callback.
    klon.setSampleRate (44100.0f);
    EXPECT_EQ (listener.calls, 0);
    const double analog = klon.analogDenominator[1], digital = klon.digitalDenominator[1];
    klon.setSampleRate (96000.0f);
    EXPECT_EQ (listener.calls, 1);
    // The analog coefficients describe the circuit and do not depend on the rate; the digital ones
    // are derived from them for a given rate and have to change.
    EXPECT_EQ (klon.analogDenominator[1], analog);
    EXPECT_NE (klon.digitalDenominator[1], digital);

    double x = 1.0;
    // One sample of 1.0 leaves something in the filter's history, without which the zero check
    // after the reset would prove nothing.
    klon.processBlock (&x, &x, 1);
    const double b0 = klon.digitalNumerator[0];
    klon.reset();
    EXPECT_EQ (klon.digitalNumerator[0], b0);
    EXPECT_EQ (klon.processSample (0.0), 0.0);
}
