/*
 * Compares an FFT convolver with the plain convolution sum, and with a second convolver or another
 * SIMD variant fed the same signal. Signals come from seeded generators, so a failure repeats.
 * runInRandomCalls cuts them into calls of varying length, and directConvolution gives the
 * reference that the output is measured against sample by sample. Tests over the SIMD variants
 * force one at a time through a scoped object and pass over those the processor cannot run.
 * Rounding differences get a tolerance, while outputs that must agree bit for bit are compared
 * with memcmp. The remaining tests cover trimming, replacing a response, reset and skipped
 * silence.
 */
#include "framework/dsp/FFTConvolver.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{
using Norvex::InstructionSet;
using DoubleConvolver = Norvex::FFTConvolver<double, InstructionSet::TwoLaneVector>;
using FloatConvolver = Norvex::FFTConvolver<float, InstructionSet::TwoLaneVector>;

// Values lie in [-1, 1). Each call goes on from where the caller's generator stands, so a test's
// signals depend on the order of its draws: an extra draw in front changes every signal and call
// length after it.
std::vector<double> randomVector (size_t n, std::mt19937& rng)
{
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    std::vector<double> v (n);
    for (auto& x : v)
        x = dist (rng);
    return v;
}

// The result is as long as x, so the tail after the last input sample is dropped, as it is for a
// convolver that returns one output per input. Input before the start counts as zero through k <=
// n. With x = {1, 2} and h = {3, 4}, y[0] = 3 and y[1] = 3 * 2 + 4 * 1 = 10.
std::vector<double> directConvolution (const std::vector<double>& x, const std::vector<double>& h)
{
    std::vector<double> y (x.size(), 0.0);
    for (size_t n = 0; n < x.size(); ++n)
    {
        // Where long double is wider than double, this keeps the reference's own rounding well
        // below the error being measured.
        long double acc = 0;
        for (size_t k = 0; k < h.size() && k <= n; ++k)
            acc += (long double) h[k] * x[n - k];
        y[n] = double (acc);
    }
    return y;
}

// Runs x through the convolver in calls of random lengths (1 .. maxCall).
template <typename Convolver, typename T>
std::vector<T> runInRandomCalls (Convolver& c, const std::vector<T>& x, int maxCall, std::mt19937& rng, bool inPlace)
{
    // Both ends are included, so a maxCall of 1 forces single-sample calls. One length is drawn
    // per call, so equal seeds, sizes and maxCall give the same cuts; the bit comparisons depend
    // on that.
    std::uniform_int_distribution<int> lengths (1, maxCall);
    std::vector<T> y (x.size());
    size_t pos = 0;
    while (pos < x.size())
    {
        // The last call is cut to what remains: with 10 samples left and 37 drawn, len is 10, and
        // process stays within both buffers.
        const int len = int (std::min<size_t> (size_t (lengths (rng)), x.size() - pos));
        if (inPlace)
        {
            // Only the samples of this call are copied into y, which then serves as input and
            // output. x itself stays untouched, because the caller still needs it for the
            // reference.
            std::copy (x.begin() + long (pos), x.begin() + long (pos) + len, y.begin() + long (pos));
            c.process (y.data() + pos, y.data() + pos, len);
        }
        else
            c.process (x.data() + pos, y.data() + pos, len);
        pos += size_t (len);
    }
    return y;
}

// blockSize is the partition size asked for and need not be a power of two; one case asks for 100.
struct ConvolutionCase
{
    int irLength;
    int blockSize;
    int maxCall;
    bool inPlace;
};

class ConvolverAgainstDirect : public ::testing::TestWithParam<ConvolutionCase>
{
};

TEST_P (ConvolverAgainstDirect, EqualsDirectConvolution)
{
    const auto param = GetParam();
    // The seed comes from the case's own numbers, so each case repeats its signals whichever other
    // cases run.
    std::mt19937 rng (unsigned (param.irLength * 31 + param.blockSize));
    const auto h = randomVector (size_t (param.irLength), rng);
    // Three times the response length lets every coefficient reach the output, with at least 3000
    // samples for short responses: 33 gives 3000, 5000 gives 15000.
    const auto x = randomVector (size_t (std::max (3 * param.irLength, 3000)), rng);
    DoubleConvolver c;
    ASSERT_TRUE (c.init (h.data(), param.irLength, param.blockSize, 0.0f));
    const auto y = runInRandomCalls (c, x, param.maxCall, rng, param.inPlace);
    const auto expected = directConvolution (x, h);
    // Only the largest error is kept, so a broken convolver gives one failure per case instead of
    // thousands.
    double worst = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
        worst = std::max (worst, std::abs (y[i] - expected[i]));
    EXPECT_LT (worst, 1e-11);
}

// The lengths sit around partition edges: 33 is shorter than its partition of 100, 65 is one
// sample more than 64, and 777 leaves 9 samples over after three partitions of 256. Calls are both
// shorter and longer than a partition, and a partition size of 1 is the lower limit.
INSTANTIATE_TEST_SUITE_P (
    Cases, ConvolverAgainstDirect,
    ::testing::Values (ConvolutionCase { 1, 64, 1, false }, ConvolutionCase { 33, 100, 4096, false },
                       ConvolutionCase { 65, 64, 7, false }, ConvolutionCase { 300, 32, 4096, false },
                       ConvolutionCase { 1000, 128, 4096, true }, ConvolutionCase { 2048, 128, 300, false },
                       ConvolutionCase { 777, 256, 1, true }, ConvolutionCase { 5000, 512, 4096, true },
                       ConvolutionCase { 129, 1, 50, false }));

// Every kernel family, both sample types, against the direct sum: random responses, random call
// lengths, in place or not.
struct FamilyCase
{
    // Forced for the whole run of the case, so it must be one that the processor supports.
    Norvex::SimdVariant variant;
    ConvolutionCase convolution;
    // Transforms and products that round alike on every processor (their bits: below).
    bool sameBits = false;
};

// The list depends on the processor running the tests: an unsupported variant gets no test at all
// instead of a skipped one. With two supported variants there are 2 * 7 cases plus the 7 same-bits
// ones, 21 in all.
std::vector<FamilyCase> everyFamilyCase()
{
    const ConvolutionCase cases[] = { { 1, 64, 1, false },       { 300, 32, 4096, false },   { 2048, 128, 300, true },
                                      { 777, 256, 1, true },     { 3000, 128, 4096, false }, { 129, 1, 50, true },
                                      { 4100, 1024, 4096, true } };
    std::vector<FamilyCase> all;
    for (Norvex::SimdVariant variant : Norvex::allSimdVariants)
        if (Norvex::SimdDispatch::isSupported (variant))
            for (const ConvolutionCase& c : cases)
                all.push_back ({ variant, c });
    // Rounding alike is measured against the direct sum on the best variant only; that the
    // variants then agree with each other is left to checkConvolverBitsOnEveryVariant.
    for (const ConvolutionCase& c : cases)
        all.push_back ({ Norvex::SimdDispatch::best(), c, true });
    return all;
}

class ConvolverFamilies : public ::testing::TestWithParam<FamilyCase>
{
protected:
    // Returns the largest absolute error over the output and leaves the bound to the caller, since
    // float and double need different ones.
    template <typename T>
    double worstError()
    {
        const auto [variant, param, sameBits] = GetParam();
        std::mt19937 rng (unsigned (param.irLength * 17 + param.blockSize));
        const auto h64 = randomVector (size_t (param.irLength), rng);
        const auto x64 = randomVector (size_t (std::max (3 * param.irLength, 3000)), rng);
        // The signals are narrowed to T first and the reference is computed from the narrowed
        // values. For float, the loss in that conversion is therefore not counted as an error of
        // the convolver.
        const std::vector<T> h (h64.begin(), h64.end()), x (x64.begin(), x64.end());
        // Declared before the convolver, so the variant is in force while it is constructed,
        // initialised and run, and is released after it is destroyed.
        Norvex::ScopedSimdVariant forced (variant);
        // EXPECT rather than ASSERT, here and for init below: ASSERT returns without a value and
        // does not compile in a function that returns double.
        EXPECT_TRUE (forced.isActive());
        Norvex::FFTConvolver<T, InstructionSet::TwoLaneVector> c (sameBits ? Norvex::FFTRounding::SameOnEveryProcessor
                                                                           : Norvex::FFTRounding::Fastest);
        EXPECT_TRUE (c.init (h.data(), param.irLength, param.blockSize, 0.0f));
        const auto y = runInRandomCalls (c, x, param.maxCall, rng, param.inPlace);
        const auto expected =
            directConvolution (std::vector<double> (x.begin(), x.end()), std::vector<double> (h.begin(), h.end()));
        double worst = 0.0;
        for (size_t i = 0; i < x.size(); ++i)
            worst = std::max (worst, std::abs (double (y[i]) - expected[i]));
        return worst;
    }
};

TEST_P (ConvolverFamilies, DoubleEqualsDirectConvolution)
{
    EXPECT_LT (worstError<double>(), 1e-11);
}

// For a response of 300 the bound is 2e-6 * 17.3 + 1e-6, about 3.6e-5. For a single coefficient it
// is 3e-6, a third of it from the constant.
TEST_P (ConvolverFamilies, FloatEqualsDirectConvolution)
{
    // Outputs of random +-1 signals grow as the square root of the response length.
    EXPECT_LT (worstError<float>(), 2e-6 * std::sqrt (double (GetParam().convolution.irLength)) + 1e-6);
}

INSTANTIATE_TEST_SUITE_P (Cases, ConvolverFamilies, ::testing::ValuesIn (everyFamilyCase()),
                          [] (const ::testing::TestParamInfo<FamilyCase>& info)
                          {
                              const ConvolutionCase& c = info.param.convolution;
                              // The best variant appears twice with the same numbers, once under
                              // its own name and once rounding alike. Without the separate prefix
                              // both would get one name, and GoogleTest requires names to be
                              // unique within a suite. A name looks like SameBits_300_32_4096.
                              return std::string (info.param.sameBits
                                                      ? "SameBits"
                                                      : Norvex::SimdDispatch::getName (info.param.variant))
                                     + "_" + std::to_string (c.irLength) + "_" + std::to_string (c.blockSize) + "_"
                                     + std::to_string (c.maxCall) + (c.inPlace ? "_inPlace" : "");
                          });

// Processing allocates nothing, whatever the call lengths, for every family and sample type.
template <typename T>
void checkProcessingAllocatesNothing()
{
    std::mt19937 rng (8);
    const auto h64 = randomVector (20000, rng);
    const std::vector<T> h (h64.begin(), h64.end());
    // As long as the longest call below. It is processed in place, so each call takes earlier
    // output as input; the values don't matter, only the allocation count.
    std::vector<T> block (4096, T (0.25));
    for (Norvex::SimdVariant variant : Norvex::allSimdVariants)
    {
        Norvex::ScopedSimdVariant forced (variant);
        if (! forced.isActive())
            continue;
        // Built and initialised outside the counted lambda, so that only processing and clearing
        // have to do without allocations.
        Norvex::FFTConvolver<T, InstructionSet::TwoLaneVector> c;
        ASSERT_TRUE (c.init (h.data(), int (h.size()), 128, 0.0f));
        const int allocations = corvane::test::AllocationCounter::countOnThisThread (
            [&]
            {
                // The first two calls leave a partition 8 samples full, so the calls of 128 that
                // follow each run across a boundary: samples 8 to 135, then 136 to 263.
                for (int length : { 1, 7, 128, 128, 300, 4096, 1 })
                    c.process (block.data(), block.data(), length);
                c.reset();
                c.clearOverlap();
            });
        EXPECT_EQ (allocations, 0) << Norvex::SimdDispatch::getName (variant);
    }
}

TEST (FFTConvolver, ProcessingAllocatesNothing)
{
    // An ASSERT that fails inside the helper returns from the helper only, so the float run still
    // takes place after a failed double run.
    checkProcessingAllocatesNothing<double>();
    checkProcessingAllocatesNothing<float>();
}

// The families agree with each other to rounding on the same long response.
TEST (FFTConvolver, EveryFamilyGivesTheSameOutput)
{
    std::mt19937 rng (9);
    const auto h = randomVector (20000, rng);
    const auto x = randomVector (6000, rng);
    std::vector<double> first;
    for (Norvex::SimdVariant variant : Norvex::allSimdVariants)
    {
        Norvex::ScopedSimdVariant forced (variant);
        if (! forced.isActive())
            continue;
        DoubleConvolver c;
        ASSERT_TRUE (c.init (h.data(), int (h.size()), 128, 0.0f));
        std::vector<double> y (x.size());
        // One call for all 6000 samples, so the variant is the only thing that differs between
        // runs. The response is longer than the input, so only its first 6000 coefficients can
        // reach the output.
        c.process (x.data(), y.data(), int (x.size()));
        // The first variant that runs becomes the reference for the others. On a processor with a
        // single variant nothing is compared.
        if (first.empty())
        {
            first = y;
            continue;
        }
        double worst = 0.0;
        for (size_t i = 0; i < y.size(); ++i)
            worst = std::max (worst, std::abs (y[i] - first[i]));
        EXPECT_LT (worst, 1e-11) << Norvex::SimdDispatch::getName (variant);
    }
}

// A convolver whose transforms and products round alike plays the same bits on every variant the
// processor runs, in either sample type, whatever the calls: short and long responses, partitions
// smaller and larger than the calls, calls of random lengths.
template <typename T>
void checkConvolverBitsOnEveryVariant()
{
    for (const auto& [irLength, blockSize] : { std::pair { 300, 64 }, { 2048, 256 }, { 20000, 128 }, { 5, 1 } })
    {
        std::mt19937 rng (unsigned (irLength + blockSize));
        const auto h64 = randomVector (size_t (irLength), rng);
        const auto x64 = randomVector (6000, rng);
        const std::vector<T> h (h64.begin(), h64.end()), x (x64.begin(), x64.end());
        std::vector<T> first;
        for (Norvex::SimdVariant variant : Norvex::allSimdVariants)
        {
            Norvex::ScopedSimdVariant forced (variant);
            if (! forced.isActive())
                continue;
            Norvex::FFTConvolver<T, InstructionSet::TwoLaneVector> c (Norvex::FFTRounding::SameOnEveryProcessor);
            ASSERT_TRUE (c.init (h.data(), irLength, blockSize, 0.0f));
            // Seeded anew for each variant, so all of them get the same call lengths. A generator
            // shared across the loop would change the cuts along with the variant, and a mismatch
            // could no longer be put down to one of them.
            std::mt19937 calls (3);
            const std::vector<T> y = runInRandomCalls (c, x, 500, calls, false);
            // The first active variant supplies the reference. memcmp looks at the bits, so it is
            // stricter than ==: 0.0 against -0.0 would fail.
            if (first.empty())
                first = y;
            else
                EXPECT_EQ (std::memcmp (first.data(), y.data(), y.size() * sizeof (T)), 0)
                    << Norvex::SimdDispatch::getName (variant) << ", response " << irLength << ", partitions of "
                    << blockSize << (std::is_same_v<T, float> ? ", float" : ", double");
        }
    }
}

TEST (FFTConvolver, RoundingAlikeGivesTheSameBitsOnEveryVariant)
{
    checkConvolverBitsOnEveryVariant<float>();
    checkConvolverBitsOnEveryVariant<double>();
}

TEST (FFTConvolver, DefaultImpulsePassesInputThrough)
{
    std::mt19937 rng (1);
    const auto x = randomVector (2000, rng);
    DoubleConvolver c;
    // Loads a response that passes the input through with no delay, held in one partition of 64;
    // no call to init is needed first.
    c.initDefaultImpulse();
    EXPECT_EQ (c.getBlockSize(), 64);
    EXPECT_EQ (c.getSegmentCount(), 1);
    const auto y = runInRandomCalls (c, x, 200, rng, false);
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR (y[i], x[i], 1e-15);
}

TEST (FFTConvolver, UnitImpulseIsIdentityInPlaceAfterBlockSizeChange)
{
    std::mt19937 rng (2);
    const auto x = randomVector (5000, rng);
    DoubleConvolver c;
    c.initDefaultImpulse();
    // 100 is raised to 128, the next power of two. The impulse loaded before the change must
    // survive it, since nothing is loaded again before processing.
    c.setBlockSize (100);
    EXPECT_EQ (c.getBlockSize(), 128);
    const auto y = runInRandomCalls (c, x, 4096, rng, true);
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR (y[i], x[i], 1e-15);
}

TEST (FFTConvolver, ImpulseAcrossPartitionBoundary)
{
    const int b = 64;
    // 65 coefficients fill one partition of 64 and put a single one, h[64] = 65, in the second.
    // The values 1 to 65 all differ, so a misplaced coefficient shows where it came from.
    std::vector<double> h (size_t (b + 1));
    for (size_t i = 0; i < h.size(); ++i)
        h[i] = double (i + 1);
    DoubleConvolver c;
    ASSERT_TRUE (c.init (h.data(), b + 1, b, 0.0f));
    EXPECT_EQ (c.getSegmentCount(), 2);
    std::vector<double> x (300, 0.0), y (300);
    // The impulse falls inside a partition, not at its start. The output must be 1 to 65 on
    // samples 40 to 104 and zero elsewhere, with the second partition's only coefficient landing
    // on sample 104.
    x[40] = 1.0;
    c.process (x.data(), y.data(), 300);
    for (size_t i = 0; i < y.size(); ++i)
    {
        const double expected = (i >= 40 && i < 40 + h.size()) ? h[i - 40] : 0.0;
        EXPECT_NEAR (y[i], expected, 1e-12) << i;
    }
}

TEST (FFTConvolver, SingleSampleCallsMatchOneBlockCall)
{
    std::mt19937 rng (3);
    const auto h = randomVector (500, rng);
    const auto x = randomVector (1024, rng);
    DoubleConvolver a, b;
    a.init (h.data(), 500, 128, 0.0f);
    b.init (h.data(), 500, 128, 0.0f);
    std::vector<double> ya (x.size()), yb (x.size());
    // One call covers eight partitions of 128, while b gets the same 1024 samples one at a time.
    // The outputs may round differently, hence a tolerance instead of equality.
    a.process (x.data(), ya.data(), int (x.size()));
    for (size_t i = 0; i < x.size(); ++i)
        b.process (x.data() + i, yb.data() + i, 1);
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR (ya[i], yb[i], 1e-12);
}

TEST (FFTConvolver, FloatInstanceMatchesDirectConvolution)
{
    std::mt19937 rng (4);
    const auto h = randomVector (3000, rng);
    const auto x = randomVector (8000, rng);
    std::vector<float> hf (h.begin(), h.end()), xf (x.begin(), x.end());
    FloatConvolver c;
    ASSERT_TRUE (c.init (hf.data(), int (hf.size()), 128, 0.0f));
    const auto y = runInRandomCalls (c, xf, 4096, rng, false);
    const auto expected =
        directConvolution (std::vector<double> (xf.begin(), xf.end()), std::vector<double> (hf.begin(), hf.end()));
    // The bound is tighter than the one for the float families, which would allow about 1.1e-4 for
    // a response of 3000.
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR (y[i], expected[i], 2e-5);
}

TEST (FFTConvolver, InitTrimsQuietTailButKeepsSixtyFour)
{
    // The last sample above the threshold of 1e-6 is h[99], so 100 samples remain of the 200. The
    // quiet samples between h[0] and h[99] stay, since only the tail is cut.
    std::vector<double> h (200, 1e-9);
    h[0] = 1.0;
    h[99] = 0.5;
    DoubleConvolver c;
    ASSERT_TRUE (c.init (h.data(), 200, 64, 1e-6f));
    EXPECT_EQ (c.getImpulseLength(), 100);
    // Every sample is below the threshold, yet 64 remain. The threshold is given as negative and
    // must count by its magnitude; taken as it stands, it would lie below every sample and keep
    // all 100.
    std::vector<double> quiet (100, 1e-9);
    ASSERT_TRUE (c.init (quiet.data(), 100, 64, -1e-6f));
    EXPECT_EQ (c.getImpulseLength(), 64);
    // The minimum of 64 does not lengthen a response that is already shorter.
    ASSERT_TRUE (c.init (quiet.data(), 40, 64, 1e-6f));
    EXPECT_EQ (c.getImpulseLength(), 40);
    // A length or partition size of zero is refused, and the 40-sample response loaded before
    // stays in place.
    EXPECT_FALSE (c.init (quiet.data(), 0, 64, 0.0f));
    EXPECT_FALSE (c.init (quiet.data(), 10, 0, 0.0f));
    EXPECT_EQ (c.getImpulseLength(), 40);
}

// A response replaced in partitions reserved for longer ones convolves as init's trimmed response,
// with its length and partitions and without allocating, whether it is longer or shorter than the
// one before; one longer than the reservation changes nothing.
TEST (FFTConvolver, ReplacedResponseInReservedPartitionsMatchesInit)
{
    std::mt19937 rng (7);
    std::vector<double> h = randomVector (300, rng);
    // The last 50 samples fall below the 1e-6 threshold, so both ways of loading have a tail to
    // trim.
    std::fill (h.begin() + 250, h.end(), 1e-9);
    // Long enough for every response's partitions to come round more than once.
    const std::vector<double> x = randomVector (2100, rng);
    DoubleConvolver replaced;
    // Must come before any replacement. 1000 samples in partitions of 64 take 16 partitions, and
    // so does the 990-sample response below.
    ASSERT_TRUE (replaced.reserve (1000, 64));
    // Trimmed to 250 samples, then one filling nearly all the partitions, then one shorter than one.
    const std::vector<std::vector<double>> responses { h, randomVector (990, rng), randomVector (40, rng) };
    for (const std::vector<double>& response : responses)
    {
        SCOPED_TRACE (response.size());
        const auto length = static_cast<int32_t> (response.size());
        // A new convolver for each response, while replaced carries on from the previous round.
        // Their outputs agree only if replacing the response also clears the signal history, as no
        // reset is called in between.
        DoubleConvolver initialised;
        ASSERT_TRUE (initialised.init (response.data(), length, 64, 1e-6f));
        const int allocations = corvane::test::AllocationCounter::countOnThisThread (
            [&] { EXPECT_TRUE (replaced.replaceImpulseResponse (response.data(), length, 1e-6f)); });
        EXPECT_EQ (allocations, 0);
        EXPECT_EQ (replaced.getImpulseLength(), initialised.getImpulseLength());
        EXPECT_EQ (replaced.getSegmentCount(), initialised.getSegmentCount());
        std::vector<double> expected (x.size()), actual (x.size());
        initialised.process (x.data(), expected.data(), static_cast<int32_t> (x.size()));
        replaced.process (x.data(), actual.data(), static_cast<int32_t> (x.size()));
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_NEAR (actual[i], expected[i], 1e-12) << i;
    }

    // 1001 samples would still fit in 16 partitions of 64, so the limit is the reserved length and
    // not the room in the partitions. The refusal leaves the last response, 40 samples long,
    // loaded.
    const std::vector<double> tooLong (1001, 0.5);
    EXPECT_FALSE (replaced.replaceImpulseResponse (tooLong.data(), 1001, 0.0f));
    EXPECT_EQ (replaced.getImpulseLength(), 40);
    // Without a reservation there is nothing to replace into, so the call fails.
    EXPECT_FALSE (DoubleConvolver().replaceImpulseResponse (h.data(), 300, 0.0f));
}

TEST (FFTConvolver, ResetClearsHistory)
{
    std::vector<double> h (100, 0.25);
    DoubleConvolver c;
    c.init (h.data(), 100, 32, 0.0f);
    // 50 samples fill one partition of 32 and 18 samples of the next, so reset has to clear both
    // finished partitions and the one being filled. Without it, the 100-sample response would
    // still sound.
    std::vector<double> x (50, 1.0), y (50);
    c.process (x.data(), y.data(), 50);
    c.reset();
    // out starts at 1, so a sample that process failed to write would be caught too.
    std::vector<double> zeros (200, 0.0), out (200, 1.0);
    c.process (zeros.data(), out.data(), 200);
    for (double v : out)
        EXPECT_EQ (v, 0.0);
}

TEST (FFTConvolver, UnloadedConvolverOutputsSilence)
{
    DoubleConvolver c;
    // y starts at 9, so the zeros must have been written by process and are not left over. Neither
    // init nor a default impulse comes first.
    double x[4] = { 1, 2, 3, 4 }, y[4] = { 9, 9, 9, 9 };
    c.process (x, y, 4);
    for (double v : y)
        EXPECT_EQ (v, 0.0);
}
} // namespace

// A convolver whose tail has ended plays on after skipped silence exactly as after processed
// silence, whatever the lengths of the calls on either side of a partition boundary.
TEST (FFTConvolver, SkippedSilenceMovesOnAsProcessedSilence)
{
    struct Case
    {
        int irLength, blockSize, maxCall;
    };
    for (const Case c : { Case { 100, 64, 37 }, Case { 1000, 128, 300 }, Case { 5000, 256, 1 } })
    {
        SCOPED_TRACE (c.irLength);
        std::mt19937 rng (7);
        std::vector<float> h (size_t (c.irLength));
        for (auto& x : h)
            x = float (std::uniform_real_distribution<double> (-1.0, 1.0) (rng));
        FloatConvolver processed, skipped;
        for (FloatConvolver* convolver : { &processed, &skipped })
            ASSERT_TRUE (convolver->init (h.data(), c.irLength, c.blockSize, 0.0f));
        std::vector<float> tone (3000);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = float (std::sin (0.05 * double (i)));
        // The tone, then zeros until the whole history is silent.
        std::vector<float> silence (size_t (c.irLength + 2 * c.blockSize + 13), 0.0f);
        // Both convolvers get an identical past. For a response of 100 and partitions of 64, the
        // silence is 100 + 128 + 13 = 241 samples, ending at sample 3241. That is 41 samples into
        // a partition, so the skipping starts away from a boundary.
        for (FloatConvolver* convolver : { &processed, &skipped })
        {
            std::vector<float> out (tone.size());
            convolver->process (tone.data(), out.data(), int (tone.size()));
            std::vector<float> tail (silence.size());
            convolver->process (silence.data(), tail.data(), int (silence.size()));
            // The condition for what follows: skipping can stand in for processing zeros only once
            // no signal is left in the history.
            EXPECT_TRUE (convolver->holdsOnlySilence());
        }
        std::uniform_int_distribution<int> lengths (1, c.maxCall);
        std::vector<float> zeros (size_t (c.maxCall), 0.0f);
        for (int call = 0; call < 50; ++call)
        {
            const int n = lengths (rng);
            // Processed in place, so zeros is reused as the next input; it stays silent because
            // the history is. Both convolvers move on by the same n, which keeps their positions
            // within a partition equal.
            processed.process (zeros.data(), zeros.data(), n);
            skipped.skipSilence (n);
        }
        // Equal seeds cut the tone alike for both. Any difference in the bits then comes from the
        // position or history that skipSilence left behind.
        std::mt19937 callsA (3), callsB (3);
        const auto a = runInRandomCalls (processed, tone, c.maxCall, callsA, false);
        const auto b = runInRandomCalls (skipped, tone, c.maxCall, callsB, false);
        EXPECT_EQ (0, std::memcmp (a.data(), b.data(), a.size() * sizeof (float)));
    }
}

TEST (FFTConvolver, HistoryWithSignalIsNotSilent)
{
    FloatConvolver convolver;
    const float h[] = { 1.0f, 0.5f, 0.25f };
    ASSERT_TRUE (convolver.init (h, 3, 64, 0.0f));
    EXPECT_TRUE (convolver.holdsOnlySilence());
    // Only x[0] is 1; the other nine are zero. Ten samples do not fill a partition of 64, so input
    // still being collected must count as signal, even though the three-sample response has
    // already run out.
    float x[10] = { 1.0f };
    convolver.process (x, x, 10);
    EXPECT_FALSE (convolver.holdsOnlySilence());
}
