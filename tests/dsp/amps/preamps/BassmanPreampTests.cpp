/*
 * Checks a preamp made of a triode stage followed by a stage that is a fixed curve, with a gain
 * pot network among its filters. The tests compare the starting state with the shared stage
 * constants, then read the curves at chosen voltages, then derive gains, poles and zeros from the
 * filter coefficients. No audio is processed here, so each check depends on construction alone.
 */
#include "dsp/amps/preamps/BassmanPreamp.h"

#include "support/CircuitTestSignals.h"

#include <gtest/gtest.h>

using namespace Norvex;
using namespace corvane::test;

TEST (BassmanPreamp, BuiltAtTheOperatingPoint)
{
    BassmanPreamp preamp;
    const auto& k = BassmanPreamp::getStages();
    EXPECT_NEAR (k.triode1.Vk0, 1.1771854098363712, 1e-9);
    EXPECT_NEAR (k.triode1.Ip0, 0.001436166199995044, 1e-12);
    EXPECT_NEAR (k.triode1.Vp0, 181.3846554914941, 1e-6);
    // Compared exactly because the running cathode voltage has to start as the resting value
    // itself; a difference would be heard as settling after start.
    EXPECT_EQ (preamp.stage1.cathodeVoltage, k.triode1.Vk0);
    // This is the second stage's curve at 0 V input, listed below as 181.944384, so silence
    // produces no step through the coupling.
    EXPECT_NEAR (preamp.stage2.blockerInPrev, 181.94438396581162, 1e-9);
    // The first stage and the gain pot network must assume the same source resistance; change them
    // together.
    EXPECT_EQ (preamp.stage1.sourceResistance, 38461.53846153846);
    EXPECT_EQ (preamp.gainPot.getFilter()->sourceResistance, 38461.53846153846);
}

TEST (BassmanPreamp, CurvesPassTheirTellingValues)
{
    const auto& k = BassmanPreamp::getStages();
    const auto& p1 = *k.triode1.plateCurve;
    const auto& t2 = *k.static2.curve;
    EXPECT_EQ (p1.knotCount(), 1837);
    EXPECT_EQ (t2.knotCount(), 58);
    const struct
    {
        const SplineCurve* curve;
        // Tolerance 0.0 marks voltages off the table, where the curve holds a constant: from just
        // below -3.8 down to -40 it stays at 275.35, from 1.9 up to 40 at 113.72.
        double v, y, tol;
    } cases[] = {
        { &p1, 0.0, 0.00218152645709902, 1e-15 },
        { &p1, 3.7, 0.0033493830319003, 1e-15 },
        { &p1, 50.0, 0.00248677974469989, 1e-15 },
        { &p1, 100.0, 0.00152492969125017, 1e-15 },
        { &p1, 150.0, 0.00056299862943178, 1e-15 },
        { &p1, -5.0, 2.981556e-19, 0.0 },
        { &p1, 179.3999999999941, 2.981556e-19, 0.0 },
        { &t2, -3.8, 275.35273331864653, 1e-9 },
        { &t2, -2.0, 245.1748766129687, 1e-9 },
        { &t2, 0.0, 181.944384, 1e-6 },
        { &t2, 1.0, 143.3552214199331, 1e-9 },
        { &t2, 1.85, 113.7152399786324, 1e-9 },
        { &t2, -3.800000000000002, 275.35273331864664, 0.0 },
        { &t2, -40.0, 275.35273331864664, 0.0 },
        { &t2, 1.900000000000001, 113.7152399786324, 0.0 },
        { &t2, 40.0, 113.7152399786324, 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR ((*c.curve) (c.v), c.y, c.tol) << c.v;
    // The plate current peaks on its knot.
    EXPECT_LT (p1 (3.6), p1 (3.7));
    // Together with the line above, this shows that 3.7 V is a true maximum: both neighbours a
    // tenth of a volt away are lower.
    EXPECT_LT (p1 (3.8), p1 (3.7));
}

TEST (BassmanPreamp, InputNetworkResponse)
{
    BassmanFilter1 f;
    // In decibels about -0.57. The analog check below uses the same number, so the digital
    // conversion may not alter the gain at DC.
    EXPECT_NEAR (digitalDcGain (f.digitalDenominator, f.digitalNumerator, 2), 0.9360210347412706, 1e-12);
    EXPECT_NEAR (analogResponseDb (f.analogDenominator, f.analogNumerator, 2, 0.0),
                 20.0 * std::log10 (0.9360210347412706), 1e-9);
    // Pole near 20.64 kHz: about -3 dB more there than in the band.
    EXPECT_NEAR (analogResponseDb (f.analogDenominator, f.analogNumerator, 2, 20640.0)
                     - analogResponseDb (f.analogDenominator, f.analogNumerator, 2, 100.0),
                 -3.0, 0.1);
}

// A newly built filter stands at knob 0.5, so no parameter is set here.
TEST (BassmanPreamp, GainPotNetworkPolesAndZerosAtMidTravel)
{
    BassmanFilter2 f;
    // Zeros at DC, near 1881 Hz and 706.5 kHz: numerator roots of b1 + b2 s + b3 s^2.
    const double* b = f.analogNumerator;
    // Must be positive for two real roots; a negative value would turn both results into NaN and
    // fail the checks.
    const double disc = b[2] * b[2] - 4.0 * b[3] * b[1];
    const double z1 = (-b[2] + std::sqrt (disc)) / (2.0 * b[3]);
    const double z2 = (-b[2] - std::sqrt (disc)) / (2.0 * b[3]);
    // The roots are in radians per second, so dividing by 2 pi gives hertz, and abs drops their
    // sign. z1 is the root nearer to zero.
    EXPECT_NEAR (std::abs (z1) / (2.0 * M_PI), 1881.0, 2.0);
    EXPECT_NEAR (std::abs (z2) / (2.0 * M_PI), 706500.0, 1000.0);
    // Without a constant term one s factors out. That is the zero at DC, and it is why the
    // quadratic above starts at b1.
    EXPECT_EQ (f.analogNumerator[0], 0.0);
}
