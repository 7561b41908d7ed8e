/*
 * Checks the two-times half-band upsampler and downsampler against models that share nothing with
 * them but the coefficients. A Design holds the two coefficient chains and feeds both sides: the
 * resamplers under test, and either a complex frequency response or a plain scalar recursion. The
 * parameterised tracer tests judge the designed filters and the latency reported for them; the
 * later tests run samples through. Filter state is kept per channel and carries over between
 * calls, so compared runs start from fresh or reset objects and take their blocks in order.
 */
#include "framework/dsp/OversamplerStages.h"
#include "framework/dsp/PolyphaseIIR2XResampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace
{
using namespace Norvex;
using Upsampler = PolyphaseIIR2XUpsampler<double, InstructionSet::TwoLaneVector>;
using Downsampler = PolyphaseIIR2XDownsampler<double, InstructionSet::TwoLaneVector>;
using std::numbers::pi;

// Coefficients of the two all-pass chains. The resamplers get raw pointers to them plus one count,
// so both chains must have the same length.
struct Design
{
    std::vector<double> chain0, chain1;
};

Design design (const PolyphaseIIRStageSpecification& stage)
{
    Design d;
    // A coefficient count above zero fixes the length of each chain; with zero, the length is
    // derived from the attenuation.
    designPolyphaseCoefficients (stage.transition, stage.attenuation, stage.coefficientsPerPath, d.chain0, d.chain1);
    return d;
}

// The transition band is centred on a quarter of the high rate: pass band up to 0.25 - t/2,
// stop band from 0.25 + t/2.
// Half-band response 0.5 (A0(z^2) + z^-1 A1(z^2)) at normalised frequency f (cycles per high-rate sample),
// evaluated directly from the all-pass sections.
std::complex<double> halfBandResponse (const Design& d, double f)
{
    // z1 is one high-rate sample of delay on the unit circle and z2 is two. At f = 0.25 they are
    // -i and -1.
    const std::complex<double> z1 = std::polar (1.0, -2.0 * pi * f);
    const std::complex<double> z2 = z1 * z1;
    std::complex<double> a0 (1.0), a1 (1.0);
    // Each section has magnitude 1 at every frequency and turns only the phase, so all attenuation
    // comes from the sum of the two paths below.
    for (double c : d.chain0)
        a0 *= (c + z2) / (1.0 + c * z2);
    for (double c : d.chain1)
        a1 *= (c + z2) / (1.0 + c * z2);
    // At f = 0 both paths are 1 and the sum is 1. At f = 0.5, z1 is -1 and they cancel. At f =
    // 0.25 every section gives -1, so chains of equal length leave 0.5 * |1 - i| = 0.707.
    return 0.5 * (a0 + z1 * a1);
}

double worstStopbandDb (const Design& d, double transition)
{
    double worst = 0.0;
    for (double f = 0.25 + 0.5 * transition; f <= 0.5; f += 1e-5)
        worst = std::max (worst, std::abs (halfBandResponse (d, f)));
    return 20.0 * std::log10 (worst);
}

// Largest distance from 0 dB in the pass band; the absolute value makes a boost count as much as a
// loss.
double worstPassbandDeviationDb (const Design& d, double transition)
{
    double worst = 0.0;
    for (double f = 0.0; f <= 0.25 - 0.5 * transition; f += 1e-5)
        worst = std::max (worst, std::fabs (20.0 * std::log10 (std::abs (halfBandResponse (d, f)))));
    return worst;
}

// The parameter is an index into tracerOversamplerStageSpecs and into the tables of expected
// figures.
class TracerStages : public ::testing::TestWithParam<int>
{
};

TEST_P (TracerStages, DesignIsAHalfBandWithTheRightCounts)
{
    const auto& stage = tracerOversamplerStageSpecs[GetParam()];
    const auto d = design (stage);
    // These two must stop the test on failure, because the loop below indexes both chains by the
    // length of the first.
    ASSERT_EQ (int (d.chain0.size()), stage.coefficientsPerPath);
    ASSERT_EQ (int (d.chain1.size()), stage.coefficientsPerPath);
    for (size_t j = 0; j < d.chain0.size(); ++j)
    {
        EXPECT_GT (d.chain0[j], 0.0);
        EXPECT_LT (d.chain0[j], 1.0);
        EXPECT_GT (d.chain1[j], d.chain0[j]); // the design interleaves increasing values
        if (j + 1 < d.chain0.size())
        {
            EXPECT_LT (d.chain1[j], d.chain0[j + 1]);
        }
    }
    // Magnitude at the half-band point is 1/sqrt(2), at DC 1, at Nyquist 0.
    EXPECT_NEAR (std::abs (halfBandResponse (d, 0.0)), 1.0, 1e-12);
    EXPECT_NEAR (std::abs (halfBandResponse (d, 0.5)), 0.0, 1e-12);
    EXPECT_NEAR (std::abs (halfBandResponse (d, 0.25)), std::sqrt (0.5), 1e-9);
}

TEST_P (TracerStages, PassbandAndStopbandFigures)
{
    const auto& stage = tracerOversamplerStageSpecs[GetParam()];
    const auto d = design (stage);
    const double stop = worstStopbandDb (d, stage.transition);
    const double pass = worstPassbandDeviationDb (d, stage.transition);
    // Both limits follow from each other: the power responses at f and 0.5 - f add up to 1. A stop
    // band at -86 dB leaks 2.5e-9 of the power, which costs the pass band about 1.1e-8 dB.
    const double expectedStop[3] = { -139.0, -86.0, -53.0 };
    const double expectedPass[3] = { 1e-12, 1e-8, 2e-5 };
    EXPECT_LT (stop, expectedStop[GetParam()]) << stop;
    EXPECT_LT (pass, expectedPass[GetParam()]) << pass;
    std::printf ("stage %d: stop-band %.2f dB, pass-band deviation %.3g dB\n", GetParam(), stop, pass);
}

TEST_P (TracerStages, LatencyIsTheGroupDelayNearDc)
{
    const auto& stage = tracerOversamplerStageSpecs[GetParam()];
    const auto d = design (stage);
    Upsampler up (d.chain0.data(), d.chain1.data(), int32_t (d.chain0.size()));
    // Independent estimate: minus the phase derivative of the response near DC.
    const double df = 1e-6;
    // So close to DC the phase is far from wrapping at pi, so the plain difference of two angles
    // is enough. The delay comes out in high-rate samples.
    const double phase0 = std::arg (halfBandResponse (d, 1e-5));
    const double phase1 = std::arg (halfBandResponse (d, 1e-5 + df));
    const double groupDelay = -(phase1 - phase0) / (2.0 * pi * df);
    EXPECT_NEAR (up.getLatency(), groupDelay, 1e-3 * groupDelay);
    EXPECT_GT (up.getLatency(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P (Stages, TracerStages, ::testing::Values (0, 1, 2));

TEST (PolyphaseIIR2XResampler, CountDerivedFromAttenuationAndNeverZero)
{
    std::vector<double> c0, c1;
    // With neither a count nor an attenuation asked for, each chain still gets one coefficient.
    designPolyphaseCoefficients (0.05, 0.0, 0, c0, c1);
    EXPECT_EQ (c0.size(), 1u);
    designPolyphaseCoefficients (0.05, 90.0, 0, c0, c1);
    EXPECT_GE (c0.size(), 2u);
    EXPECT_EQ (c0.size() % 2, 0u);
    Design d { c0, c1 };
    EXPECT_LT (worstStopbandDb (d, 0.05), -80.0);
}

TEST (PolyphaseIIR2XResampler, ProcessingMatchesTheTransferFunction)
{
    const auto d = design (tracerOversamplerStageSpecs[1]);
    Upsampler up (d.chain0.data(), d.chain1.data(), 4);
    // Upsampled sine at 0.05 of the low rate: after settling, amplitude 1 at the high rate.
    const int n = 4000;
    std::vector<double> in (n), out (2 * n);
    for (int i = 0; i < n; ++i)
        in[size_t (i)] = std::sin (2 * pi * 0.05 * i);
    up.process (in.data(), out.data(), n, 0);
    // Projection on the wanted tone (0.025 of the high rate) and on its image (0.475).
    auto amplitudeAt = [&] (double f)
    {
        std::complex<double> acc;
        // The first 2000 outputs are skipped as settling. The 6000 left hold 150 whole cycles of
        // the tone and 2850 of its image, so neither leaks into the other's projection.
        for (int i = 2000; i < 2 * n; ++i)
            acc += out[size_t (i)] * std::polar (1.0, -2 * pi * f * i);
        return 2.0 * std::abs (acc) / double (2 * n - 2000);
    };
    EXPECT_NEAR (amplitudeAt (0.025), 1.0, 2e-3);
    EXPECT_LT (amplitudeAt (0.475), std::pow (10.0, -60.0 / 20.0));
}

// At DC each section gives (c + 1) / (1 + c) = 1, so the constant must return unchanged whatever
// the coefficients. It runs on channel 1.
TEST (PolyphaseIIR2XResampler, ConstantSettlesThroughUpAndDown)
{
    const auto d = design (tracerOversamplerStageSpecs[0]);
    Upsampler up (d.chain0.data(), d.chain1.data(), 8);
    Downsampler down (d.chain0.data(), d.chain1.data(), 8);
    std::vector<double> in (8000, 0.7), high (16000), out (8000);
    up.process (in.data(), high.data(), 8000, 1);
    down.process (high.data(), out.data(), 8000, 1);
    EXPECT_NEAR (out.back(), 0.7, 1e-9);
    EXPECT_NEAR (high.back(), 0.7, 1e-9);
}

TEST (PolyphaseIIR2XResampler, FreshDownsamplerHasNoChainOneContributionAtFirstSample)
{
    const auto d = design (tracerOversamplerStageSpecs[2]);
    Downsampler down (d.chain0.data(), d.chain1.data(), 2);
    // Even samples feed chain 0 and odd ones chain 1, whose result is heard one output later. The
    // 5 must therefore be absent from out[0] and appear in out[1].
    const double in[4] = { 1.0, 5.0, 0.0, 0.0 };
    double out[2];
    down.process (in, out, 2, 0);
    EXPECT_DOUBLE_EQ (out[0], 0.5 * d.chain0[0] * d.chain0[1]);
    // Second output: chain 0 ringing plus chain 1's response to 5.
    const double c00 = d.chain0[0], c01 = d.chain0[1];
    const double y0a = c00 * (0.0 - c00) + 1.0; // section 0 second sample
    // Section 1 last took in c00 and gave c01 * c00; those are its stored input and output here.
    const double y0b = c01 * (y0a - c01 * c00) + c00;
    EXPECT_NEAR (out[1], 0.5 * y0b + 0.5 * 5.0 * d.chain1[0] * d.chain1[1], 1e-15);
}

// Plain scalar form of the two chains, written out independently of the resampler.
struct ReferenceChains
{
    // x and y hold each section's previous input and output, starting at zero.
    std::vector<double> c0, c1, x0, y0, x1, y1;
    explicit ReferenceChains (const Design& d)
        : c0 (d.chain0), c1 (d.chain1), x0 (c0.size()), y0 (c0.size()), x1 (c1.size()), y1 (c1.size())
    {
    }
    static double run (double u, const std::vector<double>& c, std::vector<double>& x, std::vector<double>& y)
    {
        for (size_t j = 0; j < c.size(); ++j)
        {
            // With c = 0.5, the inputs 1, 0, 0 give 0.5, 0.75, -0.375. The old x and y must be
            // read before they are overwritten, and u becomes the next section's input.
            const double v = c[j] * (u - y[j]) + x[j];
            x[j] = u;
            y[j] = v;
            u = v;
        }
        return u;
    }
};

class SectionCounts : public ::testing::TestWithParam<int>
{
};

TEST_P (SectionCounts, UpAndDownMatchTheScalarChainsExactly)
{
    Design d;
    designPolyphaseCoefficients (0.04, 0.0, GetParam(), d.chain0, d.chain1);
    Upsampler up (d.chain0.data(), d.chain1.data(), GetParam());
    Downsampler down (d.chain0.data(), d.chain1.data(), GetParam());
    ReferenceChains refUp (d), refDown (d);
    std::vector<double> in (300), high (600), out (300);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = std::sin (0.3 * double (i)) + (i == 5 ? 1.0 : 0.0);
    // Two calls, so the states carried between blocks are checked too.
    up.process (in.data(), high.data(), 100, 0);
    up.process (in.data() + 100, high.data() + 200, 200, 0);
    // The downsampler's length counts outputs, so 150 reads 300 high-rate samples.
    down.process (high.data(), out.data(), 150, 0);
    down.process (high.data() + 300, out.data() + 150, 150, 0);
    double previous = 0.0;
    for (size_t i = 0; i < in.size(); ++i)
    {
        EXPECT_EQ (high[2 * i], ReferenceChains::run (in[i], refUp.c0, refUp.x0, refUp.y0));
        EXPECT_EQ (high[2 * i + 1], ReferenceChains::run (in[i], refUp.c1, refUp.x1, refUp.y1));
        const double a = ReferenceChains::run (high[2 * i], refDown.c0, refDown.x0, refDown.y0);
        // Exact equality: a change in the resampler's arithmetic that alters rounding fails here.
        // Chain 1's value is from the previous pair, hence zero for the first output.
        EXPECT_EQ (out[i], 0.5 * a + 0.5 * previous);
        previous = ReferenceChains::run (high[2 * i + 1], refDown.c1, refDown.x1, refDown.y1);
    }
}

// The stereo calls must match channel 0 for left and channel 1 for right, bit for bit.
TEST_P (SectionCounts, StereoCallsEqualTwoChannelCalls)
{
    Design d;
    designPolyphaseCoefficients (0.02, 0.0, GetParam(), d.chain0, d.chain1);
    Upsampler upA (d.chain0.data(), d.chain1.data(), GetParam()), upB (d.chain0.data(), d.chain1.data(), GetParam());
    Downsampler downA (d.chain0.data(), d.chain1.data(), GetParam()),
        downB (d.chain0.data(), d.chain1.data(), GetParam());
    std::vector<double> l (200), r (200);
    for (size_t i = 0; i < l.size(); ++i)
    {
        l[i] = std::sin (0.21 * double (i));
        r[i] = std::cos (0.07 * double (i)) * 0.5;
    }
    std::vector<double> hlA (400), hrA (400), hlB (400), hrB (400), olA (200), orA (200), olB (200), orB (200);
    for (int pass = 0; pass < 2; ++pass) // the second pass runs on the states the first one left
    {
        upA.processStereo (l.data(), r.data(), hlA.data(), hrA.data(), 200);
        upB.process (l.data(), hlB.data(), 200, 0);
        upB.process (r.data(), hrB.data(), 200, 1);
        downA.processStereo (hlA.data(), hrA.data(), olA.data(), orA.data(), 200);
        downB.process (hlB.data(), olB.data(), 200, 0);
        downB.process (hrB.data(), orB.data(), 200, 1);
        EXPECT_EQ (hlA, hlB);
        EXPECT_EQ (hrA, hrB);
        EXPECT_EQ (olA, olB);
        EXPECT_EQ (orA, orB);
    }
}

// Odd and even lengths are both covered, down to a single section.
INSTANTIATE_TEST_SUITE_P (Counts, SectionCounts, ::testing::Values (1, 2, 3, 4, 5, 8, 9));

TEST (PolyphaseIIR2XResampler, ChannelsKeepSeparateStatesAndResetClears)
{
    const auto d = design (tracerOversamplerStageSpecs[2]);
    Upsampler up (d.chain0.data(), d.chain1.data(), 2);
    std::vector<double> pulse (16, 0.0), a (32), b (32), c (32);
    pulse[0] = 1.0;
    up.process (pulse.data(), a.data(), 16, 0);
    // If the channels shared state, this pulse would start on the ringing of the first and b would
    // differ from a.
    up.process (pulse.data(), b.data(), 16, 1);
    EXPECT_EQ (a, b);
    up.reset();
    up.process (pulse.data(), c.data(), 16, 0);
    EXPECT_EQ (a, c);
}
} // namespace
