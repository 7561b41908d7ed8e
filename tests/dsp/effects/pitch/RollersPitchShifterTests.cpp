/*
 * Checks a pitch shifter that splits its input into 196 or more bands and moves each by a fixed
 * number of Hz, (ratio - 1) times the band's centre. The tests cover the band edges, the pair of
 * all-pass chains behind the analytic signal, where tones end up, a change of ratio in mid-stream,
 * and long blocks cut into chunks. Levels are measured late in the output, after the filters have
 * settled.
 */
#include "dsp/effects/pitch/RollersPitchShifter.h"

#include "dsp/effects/pitch/PitchTestSignals.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using namespace Norvex;
using corvane::test::toneLevel;

namespace
{
constexpr double twoPi = 6.283185307179586;

std::vector<float> sine (double hz, int n, double rate = 44100.0)
{
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = (float) (0.5 * std::sin (twoPi * hz * i / rate));
    return x;
}

// Response of a chain of z^-2 all-pass sections (z^-2 - a) / (1 - a z^-2) at one frequency.
std::complex<double> chainResponse (const std::vector<double>& coefficients, double hz, double rate)
{
    // One step of z^-2 is a delay of two samples, hence twice the angle of a single sample.
    const std::complex<double> z2 = std::polar (1.0, -2.0 * twoPi * hz / rate);
    std::complex<double> h = 1.0;
    // With a real coefficient each section has magnitude 1 at every frequency, so the chain
    // changes only the phase.
    for (double a : coefficients)
        h *= (z2 - a) / (1.0 - a * z2);
    return h;
}
} // namespace

TEST (RollersFilterBank, BandLayout)
{
    RollersFilterBank bank;
    EXPECT_NEAR (bank.getLowerEdge (26), 968.0, 0.01);
    EXPECT_NEAR (bank.getUpperEdge (26), 1005.0, 0.01);
    // The centre is the geometric mean of the edges, sqrt (968 x 1005) = 986.33, not the
    // arithmetic 986.5.
    EXPECT_NEAR (bank.getCentre (26), 986.33, 0.01);
    for (int band = 0; band < 84; ++band)
        EXPECT_NEAR (bank.getUpperEdge (band) - bank.getLowerEdge (band), 37.0, 0.01) << band;
    // Bands 0 to 83 are 37 Hz wide and start at 6 Hz: 6 + 84 x 37 = 3114. From band 84 on they are
    // wider.
    EXPECT_NEAR (bank.getUpperEdge (83), 3114.0, 0.05);
    EXPECT_GT (bank.getUpperEdge (84) - bank.getLowerEdge (84), 37.0);
    EXPECT_NEAR (bank.getUpperEdge (195), 11757.0, 1.0);
    // No gaps and no overlaps, so every frequency within the bank's range belongs to exactly one
    // band.
    for (int band = 1; band < RollersFilterBank::bandCount; ++band)
        EXPECT_FLOAT_EQ (bank.getLowerEdge (band), bank.getUpperEdge (band - 1));
}

TEST (RollersPitchShifter, AllPassChainsStayAQuarterTurnApart)
{
    const std::vector<double> a = { 0.9995336,  0.9970231,  0.99118406, 0.9755971,
                                    0.93388945, 0.82755935, 0.59095794, 0.21985206 };
    const std::vector<double> b = { 0.9984784, 0.9947861,  0.9852872,  0.9597163,
                                    0.8924666, 0.72967243, 0.41320083, 0.06199008 };
    // Steps of 1 %, so low and high frequencies are covered equally densely.
    for (double hz = 20.0; hz <= 20000.0; hz *= 1.01)
    {
        // The first chain needs one extra sample of delay; only with it do the two stay 90 degrees
        // apart.
        const auto real = chainResponse (a, hz, 44100.0) * std::polar (1.0, -twoPi * hz / 44100.0);
        const auto imaginary = chainResponse (b, hz, 44100.0);
        const double degrees = std::arg (real / imaginary) * 180.0 / 3.141592653589793;
        EXPECT_NEAR (std::abs (degrees), 90.0, 0.05) << hz;
    }

    // The running chains agree with the response: a steady sine gives equal magnitudes.
    RollersPitchShifter shifter;
    const auto x = sine (1000.0, 20000);
    double re = 0.0, im = 0.0, maxDifference = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        float r, q;
        // Each call advances the state of both chains, so samples must go in once each and in
        // order.
        shifter.analytic (x[i], r, q);
        // Checked after 10000 samples only, once the chains have settled. Two parts a quarter turn
        // apart then have the sine's own amplitude, 0.5, as their magnitude.
        if (i > 10000)
            maxDifference = std::max (maxDifference, std::abs (std::hypot ((double) r, (double) q) - 0.5));
        re = r;
        im = q;
    }
    EXPECT_LT (maxDifference, 0.005);
    (void) re;
    (void) im;
}

TEST (RollersPitchShifter, MovesBandsByTheRatio)
{
    // A tone is moved by the shift of its band: (ratio - 1) x the band's centre.
    struct Case
    {
        float ratio;
        double inHz;
    };
    for (const Case& c : { Case { 2.0f, 1000.0 }, Case { 0.5f, 1000.0 }, Case { 1.0f, 440.0 }, Case { 1.5f, 5000.0 } })
    {
        RollersPitchShifter shifter;
        shifter.setBlockSize (512);
        shifter.setRatio (c.ratio);
        const auto& bank = shifter.getFilterBank();
        int band = 0;
        // Finds the band holding the tone: the first whose upper edge lies above it.
        while (bank.getUpperEdge (band) <= c.inHz)
            ++band;
        // Not simply ratio x input: 1000 Hz lies in band 26 with centre 986.33, so ratio 2 gives
        // 1986.33 Hz and ratio 0.5 gives 506.84 Hz.
        const double outHz = c.inHz + (c.ratio - 1.0) * bank.getCentre (band);
        const auto x = sine (c.inHz, 44100);
        std::vector<float> y (x.size());
        shifter.process (x.data(), y.data(), (int) x.size());
        const double moved = toneLevel (y, 22050, 16384, outHz);
        EXPECT_GT (moved, 0.2) << c.ratio; // of 0.5 in
        // At ratio 1 the moved, original and mirrored frequencies coincide, so there is nothing to
        // tell apart.
        if (c.ratio != 1.0f)
        {
            EXPECT_LT (toneLevel (y, 22050, 16384, c.inHz), 0.1 * moved) << c.ratio;
            // Where the tone would land if the shift went the wrong way, as it does when the two
            // analytic parts do not cancel the other sideband. For ratio 0.5 that is 1493.17 Hz.
            const double mirrored = c.inHz - (c.ratio - 1.0) * bank.getCentre (band);
            EXPECT_LT (toneLevel (y, 22050, 16384, std::abs (mirrored)), 0.1 * moved) << c.ratio;
        }
    }
}

TEST (RollersPitchShifter, DirectionChangeHasNoJumpAndHighInputIsRemoved)
{
    RollersPitchShifter shifter;
    shifter.setRatio (std::exp2 (3.0f / 12.0f));
    const auto x = sine (330.0, 30000);
    std::vector<float> y (x.size());
    shifter.process (x.data(), y.data(), 15000);
    shifter.setRatio (std::exp2 (-3.0f / 12.0f));
    // Goes on with the next input sample and the same shifter, so the turn from up to down falls
    // exactly between outputs 14999 and 15000.
    shifter.process (x.data() + 15000, y.data() + 15000, 15000);
    double steadyStep = 0.0;
    for (size_t i = 10000; i < 14990; ++i)
        steadyStep = std::max (steadyStep, (double) std::abs (y[i + 1] - y[i]));
    // The largest step of the steady output sets the scale, so a click at the switch stands out
    // whatever the level.
    EXPECT_LT (std::abs (y[15000] - y[14999]), 1.5 * steadyStep);

    RollersPitchShifter high;
    high.setRatio (1.0f);
    // Above the top band edge of about 11757 Hz, so no band carries it, even at ratio 1.
    const auto top = sine (15000.0, 20000);
    std::vector<float> out (top.size());
    high.process (top.data(), out.data(), (int) top.size());
    double peak = 0.0;
    for (size_t i = 10000; i < out.size(); ++i)
        peak = std::max (peak, (double) std::abs (out[i]));
    EXPECT_LT (peak, 0.01);
}

TEST (RollersPitchShifter, LongBlocksRunInPreparedChunksWithoutAllocating)
{
    RollersPitchShifter whole, chunked;
    whole.setBlockSize (4096);
    chunked.setBlockSize (64);
    whole.setRatio (0.75f);
    chunked.setRatio (0.75f);
    const auto x = sine (700.0, 4096);
    std::vector<float> a (x.size()), b (x.size());
    whole.process (x.data(), a.data(), 4096);
    const int allocations =
        corvane::test::AllocationCounter::countOnThisThread ([&] { chunked.process (x.data(), b.data(), 4096); });
    EXPECT_EQ (allocations, 0);
    // Exact equality: the 64 chunks of 64 samples must hand over all filter and oscillator state
    // unchanged.
    EXPECT_EQ (a, b);
}
