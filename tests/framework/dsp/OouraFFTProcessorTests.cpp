/*
 * Tests a real FFT against a direct transform, against its own inverse and on signals with known
 * spectra. Two output layouts occur: a packed one with n/2 + 1 pairs R[k], I[k] in n + 2 values,
 * and split real and imaginary arrays. They differ in the sign of the imaginary part, which is the
 * easiest thing to get wrong when moving between them. The size has to be set before a transform
 * does anything; sizing also sets the scale, and the inverses return the original signal with no
 * scaling by the caller.
 */
#include "framework/dsp/OouraFFTProcessor.h"

#include "DftReference.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace
{
using Norvex::OouraFFTProcessor;

// Expected spectrum in the packed layout's sign: sinSum is the sum of x[j] * sin(2 pi j k / n),
// with a plus sign.
struct Spectrum
{
    std::vector<double> cosSum, sinSum; // R[k], I[k] for k = 0 .. n/2
};

// R[k] and I[k] of the packed form: the usual DFT with the imaginary part's sign flipped.
Spectrum naiveDft (const std::vector<double>& x)
{
    auto bins = corvane::test::directDft (x);
    for (double& v : bins.im)
        v = -v;
    return { std::move (bins.re), std::move (bins.im) };
}

using corvane::test::randomSignal;

// Carries only the transform length; the instantiation further down supplies the powers of two.
class FftSizes : public ::testing::TestWithParam<int>
{
};

TEST_P (FftSizes, PackedDoubleMatchesNaiveDft)
{
    const size_t n = size_t (GetParam());
    const auto x = randomSignal (n, unsigned (n));
    const auto expected = naiveDft (x);
    OouraFFTProcessor fft;
    fft.setSize (n);
    // The 99.0 filling exposes a slot the transform forgets to write, above all the two that must
    // come out as 0.
    std::vector<double> packed (n + 2, 99.0);
    fft.forwardDouble (x.data(), packed.data());
    // Rounding errors add up over n terms, so the allowance grows with the length.
    const double tolerance = 1e-12 * double (n);
    for (size_t k = 0; k <= n / 2; ++k)
    {
        EXPECT_NEAR (packed[2 * k], expected.cosSum[k], tolerance) << "bin " << k;
        EXPECT_NEAR (packed[2 * k + 1], expected.sinSum[k], tolerance) << "bin " << k;
    }
    // The sine sums of bin 0 and bin n/2 use sin(0) and sin(pi j), which are 0 for whole j. The
    // transform has to store exact zeros there and not rounding residue.
    EXPECT_EQ (packed[1], 0.0);
    EXPECT_EQ (packed[n + 1], 0.0);
}

TEST_P (FftSizes, RealImagIsTheUsualDft)
{
    const size_t n = size_t (GetParam());
    const auto x = randomSignal (n, unsigned (n) + 7);
    const auto expected = naiveDft (x);
    OouraFFTProcessor fft;
    fft.setSize (n);
    std::vector<double> re (n / 2 + 1), im (n / 2 + 1);
    fft.forwardToRealImagDouble (x.data(), re.data(), im.data());
    const double tolerance = 1e-12 * double (n);
    for (size_t k = 0; k <= n / 2; ++k)
    {
        EXPECT_NEAR (re[k], expected.cosSum[k], tolerance);
        // The split layout has the textbook sign, so the packed sine sum is negated.
        EXPECT_NEAR (im[k], -expected.sinSum[k], tolerance);
    }
    EXPECT_EQ (im[0], 0.0);
    EXPECT_EQ (im[n / 2], 0.0);
}

TEST_P (FftSizes, FloatTransformsMatchDouble)
{
    const size_t n = size_t (GetParam());
    auto x = randomSignal (n, 3);
    std::vector<float> xf (x.begin(), x.end());
    // Widened back from the floats, so both transforms start from identical values.
    std::vector<double> xd (xf.begin(), xf.end());
    OouraFFTProcessor fft;
    fft.setSize (n);
    std::vector<double> packedD (n + 2);
    std::vector<float> packedF (n + 2);
    fft.forwardDouble (xd.data(), packedD.data());
    fft.forwardFloat (xf.data(), packedF.data());
    // Exact equality asks for more than float accuracy: the float result must be the double result
    // rounded once.
    for (size_t i = 0; i < n + 2; ++i)
        EXPECT_EQ (packedF[i], float (packedD[i]));

    std::vector<float> inPlace (xf);
    // In-place work needs two more values than the signal has, because n samples turn into n/2 + 1
    // pairs.
    inPlace.resize (n + 2);
    fft.forwardInPlaceFloat (inPlace.data());
    EXPECT_EQ (inPlace, packedF);

    std::vector<float> re (n / 2 + 1), im (n / 2 + 1), back (n);
    fft.forwardToRealImagFloat (xf.data(), re.data(), im.data());
    fft.inverseFromRealImagFloat (back.data(), re.data(), im.data());
    for (size_t i = 0; i < n; ++i)
        EXPECT_NEAR (back[i], xf[i], 1e-5);
}

TEST_P (FftSizes, EveryInverseRoundTrips)
{
    const size_t n = size_t (GetParam());
    const auto x = randomSignal (n, 11);
    OouraFFTProcessor fft;
    fft.setSize (n);
    const double tolerance = 1e-14 * double (n) + 1e-15;

    std::vector<double> data (x);
    // Room for the last pair; a buffer of only n values would be overrun by the forward transform.
    data.resize (n + 2);
    fft.forwardInPlaceDouble (data.data());
    // No division by n follows, as the inverse applies the scale itself.
    fft.inverseInPlaceDouble (data.data());
    for (size_t i = 0; i < n; ++i)
        EXPECT_NEAR (data[i], x[i], tolerance);

    std::vector<double> re (n / 2 + 1), im (n / 2 + 1), back (n);
    fft.forwardToRealImagDouble (x.data(), re.data(), im.data());
    fft.inverseFromRealImagDouble (back.data(), re.data(), im.data());
    for (size_t i = 0; i < n; ++i)
        EXPECT_NEAR (back[i], x[i], tolerance);

    std::vector<float> xf (x.begin(), x.end()), packedF (n + 2), backF (n);
    fft.forwardFloat (xf.data(), packedF.data());
    fft.inverseFloat (backF.data(), packedF.data());
    for (size_t i = 0; i < n; ++i)
        EXPECT_NEAR (backF[i], xf[i], 1e-5);
}

TEST_P (FftSizes, InversesIgnoreTheAlwaysZeroSlots)
{
    const size_t n = size_t (GetParam());
    const auto x = randomSignal (n, 5);
    OouraFFTProcessor fft;
    fft.setSize (n);
    std::vector<double> re (n / 2 + 1), im (n / 2 + 1), clean (n), dirty (n);
    fft.forwardToRealImagDouble (x.data(), re.data(), im.data());
    fft.inverseFromRealImagDouble (clean.data(), re.data(), im.data());
    // These two entries are 0 for a real signal. Filling them with junk must not change a single
    // bit of the output.
    im[0] = 123.0;
    im[n / 2] = -77.0;
    fft.inverseFromRealImagDouble (dirty.data(), re.data(), im.data());
    EXPECT_EQ (clean, dirty);

    std::vector<double> packed (n + 2);
    fft.forwardDouble (x.data(), packed.data());
    std::vector<double> a (packed), b (packed);
    b[1] = 5.0;
    b[n + 1] = -9.0;
    fft.inverseInPlaceDouble (a.data());
    fft.inverseInPlaceDouble (b.data());
    // Only the first n values are the restored signal, so the last two slots are left out of the
    // comparison.
    for (size_t i = 0; i < n; ++i)
        EXPECT_EQ (a[i], b[i]);
}

TEST_P (FftSizes, UnitImpulseIsFlat)
{
    const size_t n = size_t (GetParam());
    std::vector<double> x (n, 0.0);
    x[0] = 1.0;
    OouraFFTProcessor fft;
    fft.setSize (n);
    std::vector<double> packed (n + 2), re (n / 2 + 1), im (n / 2 + 1);
    fft.forwardDouble (x.data(), packed.data());
    fft.forwardToRealImagDouble (x.data(), re.data(), im.data());
    for (size_t k = 0; k <= n / 2; ++k)
    {
        EXPECT_NEAR (packed[2 * k], 1.0, 1e-15);
        EXPECT_NEAR (packed[2 * k + 1], 0.0, 1e-15);
        EXPECT_NEAR (re[k], 1.0, 1e-15);
        EXPECT_NEAR (im[k], 0.0, 1e-15);
    }
}

TEST_P (FftSizes, SineGivesPositiveSineSumInPackedForm)
{
    const size_t n = size_t (GetParam());
    if (n < 4)
        GTEST_SKIP() << "bin 1 is the Nyquist bin";
    std::vector<double> x (n);
    for (size_t j = 0; j < n; ++j)
        x[j] = std::sin (2.0 * std::numbers::pi * double (j) / double (n));
    OouraFFTProcessor fft;
    fft.setSize (n);
    std::vector<double> packed (n + 2), re (n / 2 + 1), im (n / 2 + 1);
    fft.forwardDouble (x.data(), packed.data());
    fft.forwardToRealImagDouble (x.data(), re.data(), im.data());
    // packed[3] is I[1]. The sum of sin squared over one period is n/2, so n = 8 gives +4 here and
    // -4 in the split layout below.
    EXPECT_NEAR (packed[3], double (n) / 2.0, 1e-12 * double (n));
    EXPECT_NEAR (im[1], -double (n) / 2.0, 1e-12 * double (n));
}

INSTANTIATE_TEST_SUITE_P (PowersOfTwo, FftSizes,
                          ::testing::Values (2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096));

TEST (OouraFFTProcessor, InvalidSizesAreRefusedAndUnsizedTransformsWriteNothing)
{
    OouraFFTProcessor fft;
    double data[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    // No size has been set yet, so both calls have to return with the data as it was.
    fft.forwardInPlaceDouble (data);
    fft.inverseInPlaceDouble (data);
    EXPECT_EQ (data[0], 1.0);
    EXPECT_EQ (data[7], 8.0);
    for (uint64_t bad : { 0ull, 1ull, 3ull, 6ull, 100ull })
    {
        fft.setSize (bad);
        EXPECT_EQ (fft.getSize(), 0u) << bad;
    }
    // A refused size leaves the previous one working: after 12 is turned down, the length is still
    // 8 and the scale 2 / 8 = 0.25.
    fft.setSize (8);
    fft.setSize (12);
    EXPECT_EQ (fft.getSize(), 8u);
    EXPECT_EQ (fft.getScale(), 0.25f);
}

// The smallest length, checked by hand: 3 + 5 = 8 in bin 0 and 3 - 5 = -2 in bin 1, which is also
// the Nyquist bin.
TEST (OouraFFTProcessor, TwoPointTransform)
{
    OouraFFTProcessor fft;
    fft.setSize (2);
    const double x[2] = { 3.0, 5.0 };
    double packed[4] = { 9, 9, 9, 9 };
    fft.forwardDouble (x, packed);
    EXPECT_EQ (packed[0], 8.0);
    EXPECT_EQ (packed[1], 0.0);
    EXPECT_EQ (packed[2], -2.0);
    EXPECT_EQ (packed[3], 0.0);
    double back[2];
    std::copy (packed, packed + 2, back);
    // The inverse overwrites the first two slots with (8 - 2) / 2 = 3 and (8 + 2) / 2 = 5.
    fft.inverseInPlaceDouble (packed);
    EXPECT_EQ (packed[0], 3.0);
    EXPECT_EQ (packed[1], 5.0);
}

TEST (OouraFFTProcessor, SizingSetsScaleAndKeepsSameSize)
{
    OouraFFTProcessor fft;
    EXPECT_EQ (fft.getSize(), 0u);
    EXPECT_EQ (fft.getScale(), 0.0f);
    fft.setSize (1024);
    EXPECT_EQ (fft.getScale(), 2.0f / 1024.0f);
    fft.setSize (1024);
    EXPECT_EQ (fft.getSize(), 1024u);
    fft.setSize (64);
    EXPECT_EQ (fft.getScale(), 2.0f / 64.0f);

    // After a re-size the transform is still exact for the new length.
    std::vector<double> x (64, 0.0), packed (66);
    // One sample of delay gives R[k] = cos(2 pi k / 64) and I[k] = sin(2 pi k / 64). Tables left
    // over from length 1024 would give other angles.
    x[1] = 1.0;
    fft.forwardDouble (x.data(), packed.data());
    for (size_t k = 0; k <= 32; ++k)
    {
        EXPECT_NEAR (packed[2 * k], std::cos (2.0 * std::numbers::pi * double (k) / 64.0), 1e-14);
        // Bin 32 is the Nyquist bin, whose sine slot is 0, so the tiny residue of sin(pi) in
        // floating point is not used as the expected value.
        EXPECT_NEAR (packed[2 * k + 1], k == 32 ? 0.0 : std::sin (2.0 * std::numbers::pi * double (k) / 64.0), 1e-14);
    }
}

TEST (OouraFFTProcessor, TransformsAllocateNothing)
{
    OouraFFTProcessor fft;
    // Sized before counting starts, since the first sizing may allocate its tables.
    fft.setSize (1024);
    // The buffers are also created outside the counted section, at n + 2 = 1026 packed values and
    // n/2 + 1 = 513 bins.
    std::vector<double> d (1026, 0.25), re (513), im (513);
    std::vector<float> f (1026, 0.25f), reF (513), imF (513);
    const int allocations = corvane::test::AllocationCounter::countOnThisThread (
        [&]
        {
            // Setting the same size again has to cost no allocation, so callers may repeat it in
            // real-time code.
            fft.setSize (1024);
            fft.forwardInPlaceDouble (d.data());
            fft.inverseInPlaceDouble (d.data());
            // Source and destination are the same buffer here and in three of the float calls
            // below, so aliasing is exercised as well.
            fft.forwardDouble (d.data(), d.data());
            fft.forwardToRealImagDouble (d.data(), re.data(), im.data());
            fft.inverseFromRealImagDouble (d.data(), re.data(), im.data());
            fft.forwardInPlaceFloat (f.data());
            fft.inverseFloat (f.data(), f.data());
            fft.forwardFloat (f.data(), f.data());
            fft.forwardToRealImagFloat (f.data(), reF.data(), imF.data());
            fft.inverseFromRealImagFloat (f.data(), reF.data(), imF.data());
        });
    EXPECT_EQ (allocations, 0);
}
} // namespace
