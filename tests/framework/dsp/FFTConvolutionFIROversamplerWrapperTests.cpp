/*
 * Checks an oversampling wrapper that raises the signal to a higher rate, runs an inner processor
 * there and filters the result back down. Simple inner processors make the wrapper measurable: an
 * identity shows the filters alone, and a tone generator shows what the decimation filter leaves
 * of high content. Measured gains are compared with the response of a kernel designed in the test.
 * The processor is passed in by raw pointer and the tests do not delete it; they read it back
 * while the wrapper is alive.
 */
#include "framework/dsp/FFTConvolutionFIROversamplerWrapper.h"

#include "OversamplerTestProcessors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace
{
using namespace Norvex;
using namespace OversamplerTesting;
using FirOversampler = FFTConvolutionFIROversamplerWrapper<double, InstructionSet::TwoLaneVector>;
using std::numbers::pi;

// Feeds the signal through in host blocks, the last of which may be shorter. Filter history
// carries over between calls, so a second run on the same wrapper continues the first.
std::vector<double> runMono (FirOversampler& o, const std::vector<double>& x, int block)
{
    std::vector<double> y (x.size());
    for (size_t pos = 0; pos < x.size(); pos += size_t (block))
    {
        const int n = int (std::min<size_t> (size_t (block), x.size() - pos));
        o.processDoubleLayout0 (x.data() + pos, y.data() + pos, n);
    }
    return y;
}

// |H| of a kernel at f cycles per sample.
double kernelGain (const std::vector<double>& h, double f)
{
    // Sums the kernel against a cosine and a sine at f, which is one bin of a Fourier transform at
    // a freely chosen frequency.
    double re = 0.0, im = 0.0;
    for (size_t i = 0; i < h.size(); ++i)
    {
        re += h[i] * std::cos (2 * pi * f * double (i));
        im -= h[i] * std::sin (2 * pi * f * double (i));
    }
    return std::sqrt (re * re + im * im);
}

TEST (FIROversampler, LatencyOfFactorFourIsEight)
{
    FirOversampler o (4);
    // A symmetric 33-tap kernel delays by 16 high-rate samples. Two of them make 32, which is 8
    // samples at the host rate.
    EXPECT_EQ (o.getLatencySamples(), 8);
    EXPECT_EQ (o.getActiveLatency(), 8.0f);
    FirOversampler plain (1);
    EXPECT_EQ (plain.getActiveLatency(), 0.0f);
}

TEST (FIROversampler, ImpulsePeaksAtTheReportedLatency)
{
    FirOversampler o (4);
    o.setProcessor (new IdentityProcessor());
    o.setBlockSize (64);
    std::vector<double> x (256, 0.0);
    x[10] = 1.0;
    const auto y = runMono (o, x, 64);
    size_t peak = 0;
    for (size_t i = 0; i < y.size(); ++i)
        if (std::fabs (y[i]) > std::fabs (y[peak]))
            peak = i;
    // The impulse enters at index 10 and the latency is 8.
    EXPECT_EQ (peak, 18u);
}

TEST (FIROversampler, FactorOneBypassesTheFilters)
{
    FirOversampler o (1);
    o.setProcessor (new IdentityProcessor());
    o.setBlockSize (32);
    std::mt19937 rng (1);
    std::uniform_real_distribution<double> d (-1, 1);
    std::vector<double> x (100);
    for (auto& v : x)
        v = d (rng);
    // With factor 1 the samples must come back bit for bit, with no filter and no delay.
    EXPECT_EQ (runMono (o, x, 32), x);
}

TEST (FIROversampler, BlockOfHundredGivesPartitionsOf128AndBuffersOf400)
{
    auto* inner = new IdentityProcessor();
    FirOversampler o (4);
    o.setSampleRate (48000.0f);
    o.setProcessor (inner);
    o.setBlockSize (100);
    // Rate and block size both reach the processor multiplied by the factor: 48000 * 4 and 100 *
    // 4.
    EXPECT_EQ (inner->getSampleRate(), 192000.0f);
    EXPECT_EQ (inner->getBlockSize(), 400);
    // A call of 100 host samples makes 400 high-rate samples reach the processor.
    std::vector<double> x (100, 0.5), y (100);
    o.processDoubleLayout0 (x.data(), y.data(), 100);
    EXPECT_EQ (inner->samplesProcessed, 400);
}

TEST (FIROversampler, PassbandFollowsTheKernels)
{
    const float rate = 44100.0f;
    std::vector<double> kernel (33);
    // 0.125 equals the host Nyquist frequency as a fraction of the high rate, 22050 / 176400.
    designWindowedSinc (kernel.data(), 33, KaiserWindow, 0.125f);
    for (double nominal : { 100.0, 1000.0, 3000.0, 6000.0, 10000.0, 15000.0, 20000.0 })
    {
        // Whole cycles in the 7168-sample analysis span.
        const double hz = std::round (nominal * 7168.0 / rate) * rate / 7168.0;
        FirOversampler o (4);
        o.setSampleRate (rate);
        o.setProcessor (new IdentityProcessor());
        o.setBlockSize (128);
        std::vector<double> x (8192);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = std::sin (2 * pi * hz * double (i) / rate);
        const auto y = runMono (o, x, 128);
        // The first 1024 samples are left out so that the filters' start-up does not count.
        const double measured = amplitudeAt (y.data(), 1024, 8192, hz / rate);
        // Interpolation kernel (gain 4, on a signal zero-stuffed by 4) then decimation kernel.
        const double expected = kernelGain (kernel, hz / rate / 4.0) * kernelGain (kernel, hz / rate / 4.0);
        // Above 10 kHz the images the short kernels let through fold back onto the tone.
        if (nominal <= 10000.0)
        {
            EXPECT_NEAR (measured, expected, 2e-3) << hz;
        }
        else
        {
            EXPECT_LT (measured, 1.0);
        }
        std::printf ("FIR x4: %.0f Hz at %.3f dB\n", hz, 20.0 * std::log10 (measured));
        // Delay of 8 samples: the output lines up with the input shifted by the latency.
        if (nominal <= 1000.0)
        {
            // Comparing sample by sample checks the phase too, which the amplitude alone would not
            // show.
            for (size_t i = 2000; i < 2100; ++i)
                EXPECT_NEAR (y[i], measured * std::sin (2 * pi * hz * double (i - 8) / rate), 1e-6);
        }
    }
    // At zero frequency the kernel passes the signal at nearly unit gain.
    EXPECT_NEAR (kernelGain (kernel, 0.0), 1.0, 1e-3);
}

TEST (FIROversampler, ContentAboveHostNyquistIsAttenuatedByTheDecimationKernel)
{
    // Tones made at 176.4 kHz above 22.05 kHz fold back at 44.1 kHz; what is left of them is the
    // decimation kernel's gain at the tone (the interpolation kernel does not act on them).
    std::vector<double> kernel (33);
    designWindowedSinc (kernel.data(), 33, KaiserWindow, 0.125f);
    for (double nominalAlias : { 14100.0, 4100.0 })
    {
        const double alias = std::round (nominalAlias * 7168.0 / 44100.0) * 44100.0 / 7168.0;
        // The tone lies as far below 44100 Hz as its alias lies above zero: for 14100, the rounded
        // alias is about 14101 Hz and the tone about 29999 Hz.
        const double tone = 44100.0 - alias;
        FirOversampler o (4);
        o.setSampleRate (44100.0f);
        o.setProcessor (new ToneProcessor (tone));
        o.setBlockSize (128);
        // The input is silent, so what comes out was made by the tone processor at the high rate.
        std::vector<double> x (8192, 0.0);
        const auto y = runMono (o, x, 128);
        const double measured = amplitudeAt (y.data(), 1024, 8192, alias / 44100.0);
        const double expected = kernelGain (kernel, tone / 176400.0);
        EXPECT_NEAR (measured, expected, 0.02 * expected + 1e-9) << tone;
        std::printf ("FIR x4: %.0f Hz folds to %.0f Hz at %.1f dB\n", tone, alias, 20.0 * std::log10 (measured));
    }
}

TEST (FIROversampler, StereoProcessorRunsItsOwnStereoLayout)
{
    FirOversampler o (4);
    // Two inputs and two outputs with gains 2 and 3. Different gains reveal swapped or merged
    // channels.
    o.setProcessor (new IdentityProcessor (2, 2, 2.0, 3.0));
    o.setBlockSize (64);
    std::vector<double> l (1024, 1.0), r (1024, 1.0), outL (1024), outR (1024);
    for (int pos = 0; pos < 1024; pos += 64)
        o.processDoubleLayout3 (l.data() + pos, r.data() + pos, outL.data() + pos, outR.data() + pos, 64);
    // A constant input settles at the kernels' gain at zero frequency, which is close to 1 but not
    // exact, hence the one percent tolerance.
    EXPECT_NEAR (outL.back(), 2.0, 2e-2);
    EXPECT_NEAR (outR.back(), 3.0, 3e-2);

    std::vector<double> mono (1024, 1.0);
    for (int pos = 0; pos < 1024; pos += 64)
        o.processDoubleLayout2 (mono.data() + pos, outL.data() + pos, outR.data() + pos, 64);
    // One mono input feeds both channels, and each still gets its own gain.
    EXPECT_NEAR (outL.back(), 2.0, 2e-2);
    EXPECT_NEAR (outR.back(), 3.0, 3e-2);
}

TEST (FIROversampler, InPlaceAndLongCallsMatchBlockCalls)
{
    std::mt19937 rng (9);
    std::uniform_real_distribution<double> d (-1, 1);
    std::vector<double> x (1000);
    for (auto& v : x)
        v = d (rng);
    // Two wrappers are used so that neither run starts with the other's filter history.
    FirOversampler a (4), b (4);
    a.setProcessor (new IdentityProcessor());
    b.setProcessor (new IdentityProcessor());
    a.setBlockSize (100);
    b.setBlockSize (100);
    const auto expected = runMono (a, x, 100);
    std::vector<double> y (x);
    // The call is ten times the block size and shares one buffer for input and output, so each
    // part of the input has to be read before it is overwritten.
    b.processDoubleLayout0 (y.data(), y.data(), 1000); // in place, ten blocks in one call
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR (y[i], expected[i], 1e-12);
}

TEST (FIROversampler, ResetClearsFilterHistoryAndForwardsToProcessor)
{
    auto* inner = new IdentityProcessor();
    FirOversampler o (4);
    o.setProcessor (inner);
    o.setBlockSize (50);
    std::vector<double> x (50, 1.0), y (50);
    o.processDoubleLayout0 (x.data(), y.data(), 50);
    o.reset();
    EXPECT_EQ (inner->resets, 1);
    // The output starts at 7 so that samples left unwritten would show. The zeros must come out
    // exactly zero, since any leftover history would leak through.
    std::vector<double> zeros (200, 0.0), out (200, 7.0);
    for (int pos = 0; pos < 200; pos += 50)
        o.processDoubleLayout0 (zeros.data() + pos, out.data() + pos, 50);
    for (double v : out)
        EXPECT_EQ (v, 0.0);
}

TEST (FIROversampler, TempoAndContextReachTheProcessor)
{
    auto* inner = new IdentityProcessor();
    FirOversampler o (4);
    o.setProcessor (inner);
    o.setTempo (90.0f);
    o.setContext (77u);
    // Tempo and context arrive unchanged; unlike the sample rate they are not multiplied by the
    // factor.
    EXPECT_EQ (inner->getTempo(), 90.0f);
    EXPECT_EQ (inner->lastTempo, 90.0f);
    EXPECT_EQ (inner->getContext(), 77u);
}

TEST (FIROversampler, NoBlockSizeYetGivesSilence)
{
    FirOversampler o (4);
    o.setProcessor (new IdentityProcessor());
    // Without a block size the wrapper must still overwrite the output, replacing each 9 with
    // zero.
    double x[4] = { 1, 1, 1, 1 }, y[4] = { 9, 9, 9, 9 };
    o.processDoubleLayout0 (x, y, 4);
    for (double v : y)
        EXPECT_EQ (v, 0.0);
}
} // namespace
