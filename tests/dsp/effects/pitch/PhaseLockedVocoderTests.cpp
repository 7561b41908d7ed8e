#include "dsp/effects/pitch/PhaseLockedVocoder.h"

#include "dsp/effects/pitch/PitchTestSignals.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Norvex;
using corvane::test::toneLevel;

namespace
{
constexpr double twoPi = 6.283185307179586;

struct Size
{
    int frame;
    int hop;
    int padding;
};

constexpr Size sizes[] = { { 1024, 128, 4 }, { 2048, 256, 4 }, { 4096, 1024, 1 } };

std::vector<double> chord (int n, double rate)
{
    std::vector<double> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = 0.4 * std::sin (twoPi * 220.0 * i / rate) + 0.3 * std::sin (twoPi * 440.0 * i / rate + 1.0)
                        + 0.2 * std::sin (twoPi * 1250.0 * i / rate + 2.0);
    return x;
}

} // namespace

TEST (PhaseLockedVocoder, GridHas499PointsAfterEveryRateChange)
{
    PhaseLockedVocoder<double> vocoder (1024, 128, 4);
    EXPECT_EQ (vocoder.getNumRegions(), 499);
    const auto first = vocoder.getGrid();
    for (size_t i = 1; i < first.size(); ++i)
        EXPECT_GT (first[i], first[i - 1]);
    EXPECT_LT (first.back(), 2049);
    for (float rate : { 96000.0f, 44100.0f, 96000.0f, 44100.0f })
    {
        vocoder.setSampleRate (rate);
        EXPECT_EQ (vocoder.getNumRegions(), 499) << rate;
    }
    EXPECT_EQ (vocoder.getGrid(), first);
}

TEST (PhaseLockedVocoder, RatioOneReturnsTheInputOneFrameLater)
{
    const auto input = chord (24000, 44100.0);
    for (const Size& s : sizes)
        for (int block : { 64, 441, 1000 })
        {
            PhaseLockedVocoder<double> vocoder (s.frame, s.hop, s.padding);
            vocoder.ratio = 1.0;
            std::vector<double> output (input.size());
            for (size_t done = 0; done < input.size(); done += (size_t) block)
            {
                const int n = (int) std::min ((size_t) block, input.size() - done);
                vocoder.process (input.data() + done, output.data() + done, n);
            }
            double worst = 0.0;
            for (size_t t = (size_t) (2 * s.frame); t < output.size(); ++t)
                worst = std::max (worst, std::abs (output[t] - input[t - (size_t) s.frame]));
            EXPECT_LT (worst, 1e-9) << s.frame << " / " << block;
        }
}

TEST (PhaseLockedVocoder, SilenceGivesSilence)
{
    PhaseLockedVocoder<double> vocoder (2048, 256, 4);
    vocoder.ratio = 0.5;
    std::vector<double> buffer (8192, 0.0);
    vocoder.process (buffer.data(), buffer.data(), (int) buffer.size());
    for (double v : buffer)
        ASSERT_EQ (v, 0.0);
}

TEST (PhaseLockedVocoder, RatioTwoMovesAToneUpAnOctaveWithoutAllocating)
{
    constexpr double rate = 44100.0;
    std::vector<double> tone (44100);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5 * std::sin (twoPi * 440.0 * (double) i / rate);
    for (const int mode : { PhaseLockedVocoder<double>::gridPeaks, PhaseLockedVocoder<double>::freePeaks })
        for (const Size& s : sizes)
        {
            SCOPED_TRACE (mode);
            PhaseLockedVocoder<double> vocoder (s.frame, s.hop, s.padding);
            vocoder.peakMode = mode;
            vocoder.ratio = 2.0;
            std::vector<double> output (tone.size());
            const int allocations = corvane::test::AllocationCounter::countOnThisThread (
                [&] { vocoder.process (tone.data(), output.data(), (int) tone.size()); });
            EXPECT_EQ (allocations, 0);
            const double up = toneLevel (output, 16384, 16384, 880.0, rate);
            const double original = toneLevel (output, 16384, 16384, 440.0, rate);
            EXPECT_GT (up, 0.4) << s.frame;
            EXPECT_LT (original, 0.02) << s.frame;
        }
}

namespace
{
// A vocoder of 17 bins whose spectrum step the test drives directly.
struct SpectrumProbe : PhaseLockedVocoder<double>
{
    SpectrumProbe() : PhaseLockedVocoder<double> (32, 8, 1) {}

    // The spectrum of the given powers (real, non-negative amplitudes); returns the output spectrum.
    std::vector<double> run (const std::vector<double>& powers)
    {
        std::vector<double> real (powers.size()), imag (powers.size(), 0.0), outReal (powers.size()),
            outImag (powers.size());
        for (size_t k = 0; k < powers.size(); ++k)
            real[k] = std::sqrt (powers[k]);
        processSpectrum (real.data(), imag.data(), outReal.data(), outImag.data(), (int) powers.size());
        return outReal;
    }

    std::vector<int> regionPeaks() const { return { getPeaks().begin(), getPeaks().begin() + getNumRegions() }; }
    std::vector<int> regionBounds() const
    {
        return { getBounds().begin(), getBounds().begin() + std::max (getNumRegions() - 1, 0) };
    }
};
} // namespace

// Free peak picking on spectra worked out by hand: a peak is above both bins on its left and not
// below both on its right (bin 0 and the top bin against the silent guards); the loudest are kept,
// in bin order; each boundary is the first bin j between two peaks where q[j] + q[j + 1] is lowest,
// or their middle when no such sum is below 1e30.
TEST (PhaseLockedVocoder, FreePeakPickingFindsThePeaksAndBoundsOfAHandWorkedSpectrum)
{
    SpectrumProbe probe;
    ASSERT_EQ (probe.getNumBins(), 17);
    probe.peakMode = PhaseLockedVocoder<double>::freePeaks;
    probe.ratio = 1.0;
    // Peaks at 0, 3, 9, 12 and 16 (powers 4, 9, 16, 25, 1); bin 5 equals bin 3 to its left and bin
    // 10 equals bin 9, so neither is one.
    const std::vector<double> spectrum = { 4, 1, 0, 9, 3, 9, 1, 0, 0, 16, 16, 2, 25, 1, 0, 0, 1 };

    const struct
    {
        int maxRegions;
        std::vector<int> peaks;
        std::vector<int> bounds;
    } cases[] = {
        { 16, { 0, 3, 9, 12, 16 }, { 1, 7, 10, 14 } },
        // The quietest (bin 16) goes first.
        { 4, { 0, 3, 9, 12 }, { 1, 7, 10 } },
        { 2, { 9, 12 }, { 10 } },
        { 1, { 12 }, {} },
        { 0, {}, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.maxRegions);
        probe.maxRegions = c.maxRegions;
        const auto out = probe.run (spectrum);
        EXPECT_EQ (probe.regionPeaks(), c.peaks);
        EXPECT_EQ (probe.regionBounds(), c.bounds);
        // At ratio 1 the regions are unmoved: every bin of a region comes back as it went in.
        const int first = c.peaks.empty() ? (int) spectrum.size() : 0;
        for (int k = 0; k < (int) spectrum.size(); ++k)
            EXPECT_NEAR (out[(size_t) k], k < first ? 0.0 : std::sqrt (spectrum[(size_t) k]), 1e-12) << k;
    }

    // Between peaks 2 and 5 every sum is 4e31 or more: the boundary is their middle, bin 3.
    probe.maxRegions = 16;
    probe.run ({ 0, 0, 4e31, 2e31, 2e31, 4e31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 });
    EXPECT_EQ (probe.regionPeaks(), (std::vector<int> { 2, 5 }));
    EXPECT_EQ (probe.regionBounds(), (std::vector<int> { 3 }));

    // Silence has no peak and no region.
    probe.run (std::vector<double> (17, 0.0));
    EXPECT_EQ (probe.getNumRegions(), 0);

    // Back to the grid: one region per grid point again.
    probe.peakMode = PhaseLockedVocoder<double>::gridPeaks;
    probe.run (spectrum);
    EXPECT_EQ (probe.getNumRegions(), (int) probe.getGrid().size());
}
