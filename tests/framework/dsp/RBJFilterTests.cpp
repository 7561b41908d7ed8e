/*
 * Checks a second-order filter with selectable response types in two ways: by its coefficients and
 * by its output samples. The helper make builds a configured filter, digitalMagnitude evaluates
 * its transfer function at one frequency, and prototypeMagnitude computes the same figure
 * independently from the analog formula. Other tests compare processed samples with a hand-written
 * recurrence and cover the disabled state, unknown types, rate changes and block splitting.
 */
#include "framework/dsp/RBJFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <vector>

namespace
{

using namespace Norvex;
using Complex = std::complex<double>;
using Filter = RBJFilter<double, TDFII>;
using std::numbers::pi;

// Evaluates the transfer function on the unit circle. Index k holds the coefficient of the
// k-sample delay, and z1 is a delay of one sample at the given frequency. Dividing by the full
// denominator keeps the result right even if a[0] isn't 1.
double digitalMagnitude (const Filter& f, double frequency)
{
    const Complex z1 = std::polar (1.0, -2.0 * pi * frequency / f.sampleRate);
    const double* b = f.filter.digitalNumerator.get();
    const double* a = f.filter.digitalDenominator.get();
    return std::abs ((b[0] + b[1] * z1 + b[2] * z1 * z1) / (a[0] + a[1] * z1 + a[2] * z1 * z1));
}

// The analog prototype of each type, at the frequency the bilinear transform maps onto `frequency`.
double prototypeMagnitude (int type, double gainDb, double q, double cutoff, double frequency, double rate)
{
    // Dividing by 40 and not 20 makes A the square root of the linear gain, as the formulas apply
    // it twice. At 6 dB A is about 1.41, and the peak of type 6 is A * A, about 2.
    const double A = std::pow (10.0, gainDb / 40.0);
    // Both frequencies are warped by the same tangent, so the cutoff lands exactly on omega = 1.
    // The probe must stay below half the rate, where the tangent has its pole.
    const double omega = std::tan (pi * frequency / rate) / std::tan (pi * cutoff / rate);
    const Complex s (0.0, omega);
    const Complex d = s * s + s / q + 1.0;
    const double rootA = std::sqrt (A);
    switch (type)
    {
        case 0: return std::abs (1.0 / d);
        case 1: return std::abs (s * s / d);
        case 2: return std::abs ((s / q) / d);
        case 3: return std::abs ((s * s + 1.0) / d);
        case 4: return std::abs (A * (s * s + rootA / q * s + A) / (A * s * s + rootA / q * s + 1.0));
        case 5: return std::abs (A * (A * s * s + rootA / q * s + 1.0) / (s * s + rootA / q * s + A));
        case 6: return std::abs ((s * s + s * (A / q) + 1.0) / (s * s + s / (A * q) + 1.0));
        case 7:
        {
            // For a boost qc is q / A, which leaves s / q in the denominator; for a cut it is q *
            // A, which leaves s / q in the numerator. The bandwidth on that side then no longer
            // depends on the gain.
            const double qc = q * std::min (A, 1.0 / A);
            return std::abs ((s * s + s * (A / qc) + 1.0) / (s * s + s / (A * qc) + 1.0));
        }
        // On the imaginary axis the numerator is the complex conjugate of d, so the magnitude is 1
        // at every frequency.
        case 8: return std::abs ((s * s - s / q + 1.0) / d);
        default: return 0.0;
    }
}

std::unique_ptr<Filter> make (int type, double frequency, double q, double gainDb, double outputGainDb, float rate)
{
    auto f = std::make_unique<Filter>();
    f->type = type;
    f->frequency = frequency;
    f->q = q;
    f->gain = gainDb;
    f->outputGain = outputGainDb;
    // Must stay last: it computes the coefficients from the fields set above. A test that changes
    // a field afterwards has to call updateCoefficients() itself.
    f->setSampleRate (rate);
    return f;
}

TEST (RBJFilter, ConstructionStateOfTheWrapper)
{
    Filter f;
    EXPECT_EQ (f.sampleRate, 44100.0f);
    ASSERT_EQ (f.parameters.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (f.parameters[i], 0.5f);
    EXPECT_EQ (f.filter.order, 2);
    EXPECT_EQ (f.structureState.order, 2);
}

TEST (RBJFilter, MagnitudesMatchTheAnalogPrototypes)
{
    struct Setting
    {
        double frequency;
        double q;
        double gainDb;
        float rate;
    };
    const std::vector<Setting> settings { { 1000.0, 0.7071, 6.0, 44100.0f },
                                          { 700.0, 2.0, -9.0, 48000.0f },
                                          { 5000.0, 0.4, 12.0, 96000.0f } };
    for (int type = 0; type <= 8; ++type)
    {
        for (const auto& s : settings)
        {
            SCOPED_TRACE (testing::Message() << "type " << type << " at " << s.frequency);
            const auto f = make (type, s.frequency, s.q, s.gainDb, 0.0, s.rate);
            for (double probe : { 20.0, 300.0, s.frequency, 2500.0, 15000.0 })
            {
                const double expected = prototypeMagnitude (type, s.gainDb, s.q, s.frequency, probe, s.rate);
                // The tolerance is relative for large values but never drops below 1e-9. Type 3
                // needs that floor, since its expected magnitude at the cutoff is practically
                // zero.
                EXPECT_NEAR (digitalMagnitude (*f, probe), expected, 1e-9 * std::max (1.0, expected)) << probe;
            }
        }
    }
}

// An output gain of 6 dB is a factor of 10^(6 / 20) = 10^0.3, about 1.995, and it must be the same
// at every probe because it doesn't change the shape of the response.
TEST (RBJFilter, OutputGainScalesTheNumerator)
{
    const auto plain = make (6, 1000.0, 1.0, 6.0, 0.0, 48000.0f);
    const auto louder = make (6, 1000.0, 1.0, 6.0, 6.0, 48000.0f);
    for (double probe : { 100.0, 1000.0, 8000.0 })
        EXPECT_NEAR (digitalMagnitude (*louder, probe) / digitalMagnitude (*plain, probe), std::pow (10.0, 0.3), 1e-12);
}

TEST (RBJFilter, DisabledFilterIsAnExactIdentity)
{
    const auto f = make (5, 700.0, 0.7, 9.0, 3.0, 48000.0f);
    f->enabled = false;
    // An unknown type, a 9 dB shelf and a 3 dB output gain are all in place, so the exact equality
    // below shows that being disabled overrides each of them.
    f->type = 42;
    f->updateCoefficients();
    for (int i = 0; i < 100; ++i)
    {
        const double x = std::sin (0.3 * i) * 0.8;
        EXPECT_EQ (f->processSample (x), x);
    }
}

TEST (RBJFilter, FlatHighShelfIsAnIdentityToRounding)
{
    const auto f = make (5, 700.0, 0.7071, 0.0, 0.0, 48000.0f);
    const double* a = f->filter.digitalDenominator.get();
    const double* b = f->filter.digitalNumerator.get();
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR (a[k], b[k], 1e-15);
}

// At 0 dB A is 1, so the correction min(A, 1 / A) is 1 too and both types use the same q. The
// results must match to the last bit, not just closely.
TEST (RBJFilter, ConstantQPeakingEqualsPeakingAtZeroGain)
{
    const auto peaking = make (6, 1200.0, 1.3, 0.0, 0.0, 44100.0f);
    const auto constantQ = make (7, 1200.0, 1.3, 0.0, 0.0, 44100.0f);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ (peaking->filter.digitalNumerator[k], constantQ->filter.digitalNumerator[k]);
        EXPECT_EQ (peaking->filter.digitalDenominator[k], constantQ->filter.digitalDenominator[k]);
    }
}

TEST (RBJFilter, UnknownTypeKeepsThePreviousCoefficients)
{
    const auto f = make (0, 1000.0, 0.7071, 0.0, 0.0, 44100.0f);
    const double b0 = f->filter.digitalNumerator[0];
    const double a1 = f->filter.digitalDenominator[1];
    f->type = 9;
    // The frequency changes along with the type, so coefficients recomputed for any known type
    // would differ from the stored ones.
    f->frequency = 3000.0;
    f->updateCoefficients();
    EXPECT_EQ (f->filter.digitalNumerator[0], b0);
    EXPECT_EQ (f->filter.digitalDenominator[1], a1);
}

TEST (RBJFilter, ProcessingIsTheTransposedRecurrence)
{
    const auto f = make (4, 300.0, 0.9, 5.0, -2.0, 48000.0f);
    const double* b = f->filter.digitalNumerator.get();
    const double* a = f->filter.digitalDenominator.get();
    double s0 = 0.0;
    double s1 = 0.0;
    for (int i = 0; i < 200; ++i)
    {
        const double x = std::sin (0.11 * i) + (i == 0 ? 1.0 : 0.0);
        // The output is used without dividing by a[0], so the stored coefficients must already be
        // normalised. s0 is updated before s1 because it needs the old s1. The comparison is
        // exact, so reordering the arithmetic in either place can break it by a rounding step.
        const double y = b[0] * x + s0;
        s0 = b[1] * x + s1 - a[1] * y;
        s1 = b[2] * x - a[2] * y;
        EXPECT_EQ (f->processSample (x), y) << i;
    }
    // A new rate recomputes and restarts the memory.
    f->setSampleRate (96000.0f);
    EXPECT_EQ (f->structureState.state[0], 0.0);
    EXPECT_EQ (f->structureState.state[1], 0.0);
}

TEST (RBJFilter, BlocksCarryTheMemoryOnAndMatchSampleBySample)
{
    const auto byBlock = make (6, 700.0, 1.3, 4.0, 0.0, 44100.0f);
    const auto bySample = make (6, 700.0, 1.3, 4.0, 0.0, 44100.0f);
    std::vector<double> x (300);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin (0.07 * i) + (i == 0 ? 1.0 : 0.0);
    std::vector<double> out = x;
    // Input and output are the same buffer, so this also requires that processing in place works.
    // The uneven split of 100 and 200 would expose memory cleared between blocks.
    byBlock->processBlock (out.data(), out.data(), 100);
    byBlock->processBlock (out.data() + 100, out.data() + 100, 200);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ (bySample->processSample (x[i]), out[i]) << i;
    // One more sample on each filter shows that the memory left behind agrees too, not only the
    // output so far.
    EXPECT_EQ (byBlock->processSample (0.5), bySample->processSample (0.5));
}

} // namespace
