#include "framework/dsp/RealFFT.h"

#include "DftReference.h"
#include "WideFFTKernelsOnAvx2.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{
using Norvex::RealFFT;
using Norvex::ScopedRealFFTFamily;
using Norvex::ScopedSimdVariant;
using Norvex::SimdDispatch;
using Norvex::SimdVariant;

using corvane::test::DftBins;
using corvane::test::randomSignal;

// The direct sums for the random signal of length n (seed n), kept across tests: the largest sizes
// cost a noticeable fraction of a second each.
const DftBins& referenceSpectrum (size_t n)
{
    static std::map<size_t, DftBins> cache;
    auto found = cache.find (n);
    if (found == cache.end())
        found = cache.emplace (n, corvane::test::directDft (randomSignal (n, unsigned (n)))).first;
    return found->second;
}

std::vector<SimdVariant> supportedVariants()
{
    std::vector<SimdVariant> variants;
    for (SimdVariant v : Norvex::allSimdVariants)
        if (SimdDispatch::isSupported (v))
            variants.push_back (v);
    return variants;
}

// Error bounds relative to the spectrum's size (random +-1 samples give bins of about sqrt (n)).
template <typename T>
double forwardTolerance (size_t n)
{
    const double logN = std::log2 (double (n)) + 1.0;
    return (std::is_same_v<T, double> ? 4e-16 : 2e-7) * logN * std::sqrt (double (n)) * 2.0;
}

template <typename T>
double roundTripTolerance (size_t n)
{
    const double logN = std::log2 (double (n)) + 1.0;
    return (std::is_same_v<T, double> ? 4e-16 : 2e-7) * logN * 2.0;
}

// A family the tests run: a variant the processor runs, or, with wideOnAvx2, the 512-bit family's
// bodies on 256-bit registers (WideFFTKernelsOnAvx2.h) in place of the forced variant's.
struct FamilyUnderTest
{
    SimdVariant variant;
    bool wideOnAvx2 = false;
    // The kernels that round alike on every processor (FFTRounding::SameOnEveryProcessor).
    bool sameBits = false;

    std::string name() const
    {
        return wideOnAvx2 ? std::string ("WideOnAvx2")
               : sameBits ? std::string ("SameBits")
                          : std::string (SimdDispatch::getName (variant));
    }
    Norvex::FFTRounding rounding() const
    {
        return sameBits ? Norvex::FFTRounding::SameOnEveryProcessor : Norvex::FFTRounding::Fastest;
    }
};

// Every variant the processor runs, then the 512-bit bodies on 256-bit registers where it runs them:
// the 512-bit family's code is checked on every machine with AVX2.
std::vector<FamilyUnderTest> familiesUnderTest()
{
    std::vector<FamilyUnderTest> families;
    for (SimdVariant v : supportedVariants())
        families.push_back ({ v });
    if (Norvex::wideRealFFTOnAvx2() != nullptr)
        families.push_back ({ SimdVariant::Avx2, true });
    // Their output is the same on every variant (checked below), so their accuracy is checked once.
    families.push_back ({ SimdDispatch::best(), false, true });
    return families;
}

// The family's kernels for the transforms sized while it lives.
class ScopedFamily
{
public:
    explicit ScopedFamily (const FamilyUnderTest& family) : forced (family.variant)
    {
        if (family.wideOnAvx2)
            wide.emplace (*Norvex::wideRealFFTOnAvx2());
    }
    bool isActive() const { return forced.isActive(); }

private:
    ScopedSimdVariant forced;
    std::optional<ScopedRealFFTFamily> wide;
};

struct SizeAndVariant
{
    size_t size;
    FamilyUnderTest family;
};

std::vector<SizeAndVariant> everySizeAndVariant()
{
    std::vector<SizeAndVariant> cases;
    for (const FamilyUnderTest& family : familiesUnderTest())
        for (size_t n = 2; n <= 16384; n *= 2)
            cases.push_back ({ n, family });
    return cases;
}

class RealFFTCases : public ::testing::TestWithParam<SizeAndVariant>
{
protected:
    template <typename T>
    void checkAgainstDirectSum()
    {
        const auto [n, family] = GetParam();
        const SimdVariant variant = family.variant;
        const DftBins& expected = referenceSpectrum (n);
        const auto x64 = randomSignal (n, unsigned (n));
        const std::vector<T> x (x64.begin(), x64.end());

        ScopedFamily forced (family);
        ASSERT_TRUE (forced.isActive());
        RealFFT<T> fft;
        ASSERT_TRUE (fft.setSize (n, family.rounding()));
        EXPECT_EQ (fft.getVariant(), variant);

        // Guard values past the last bin and past the last sample must survive.
        std::vector<T> re (n / 2 + 2, T (7)), im (n / 2 + 2, T (7));
        fft.forward (x.data(), re.data(), im.data());
        const double tolerance = forwardTolerance<T> (n);
        double worst = 0.0;
        for (size_t k = 0; k <= n / 2; ++k)
        {
            worst = std::max (worst, std::abs (double (re[k]) - expected.re[k]));
            worst = std::max (worst, std::abs (double (im[k]) - expected.im[k]));
        }
        EXPECT_LT (worst, tolerance) << "n " << n << " " << family.name();
        EXPECT_EQ (im[0], T (0));
        EXPECT_EQ (im[n / 2], T (0));
        EXPECT_EQ (re[n / 2 + 1], T (7));
        EXPECT_EQ (im[n / 2 + 1], T (7));

        // Back with the scale 2/n; the imaginary parts of bins 0 and n/2 are not read.
        im[0] = T (123);
        im[n / 2] = T (-45);
        std::vector<T> back (n + 1, T (9));
        fft.inverse (re.data(), im.data(), back.data(), T (2.0 / double (n)));
        double worstBack = 0.0;
        for (size_t i = 0; i < n; ++i)
            worstBack = std::max (worstBack, std::abs (double (back[i]) - double (x[i])));
        EXPECT_LT (worstBack, roundTripTolerance<T> (n)) << "n " << n << " " << family.name();
        EXPECT_EQ (back[n], T (9));
    }
};

TEST_P (RealFFTCases, DoubleMatchesDirectSumAndRoundTrips)
{
    checkAgainstDirectSum<double>();
}

TEST_P (RealFFTCases, FloatMatchesDirectSumAndRoundTrips)
{
    checkAgainstDirectSum<float>();
}

INSTANTIATE_TEST_SUITE_P (PowersOfTwo, RealFFTCases, ::testing::ValuesIn (everySizeAndVariant()),
                          [] (const ::testing::TestParamInfo<SizeAndVariant>& info)
                          { return info.param.family.name() + "_" + std::to_string (info.param.size); });

// Every family computes the same transform: the results agree to rounding.
template <typename T>
void checkFamiliesAgree (size_t n)
{
    const auto x64 = randomSignal (n, 99);
    const std::vector<T> x (x64.begin(), x64.end());
    std::vector<T> firstRe, firstIm;
    for (const FamilyUnderTest& family : familiesUnderTest())
    {
        ScopedFamily forced (family);
        RealFFT<T> fft;
        ASSERT_TRUE (fft.setSize (n, family.rounding()));
        std::vector<T> re (n / 2 + 1), im (n / 2 + 1);
        fft.forward (x.data(), re.data(), im.data());
        if (firstRe.empty())
        {
            firstRe = re;
            firstIm = im;
            continue;
        }
        for (size_t k = 0; k <= n / 2; ++k)
        {
            EXPECT_NEAR (re[k], firstRe[k], forwardTolerance<T> (n)) << family.name() << " bin " << k;
            EXPECT_NEAR (im[k], firstIm[k], forwardTolerance<T> (n)) << family.name() << " bin " << k;
        }
    }
}

TEST (RealFFT, EveryFamilyGivesTheSameSpectrum)
{
    for (size_t n : { 2u, 8u, 64u, 512u, 2048u, 16384u })
    {
        checkFamiliesAgree<double> (n);
        checkFamiliesAgree<float> (n);
    }
}

template <typename T>
const char* precisionName()
{
    return std::is_same_v<T, double> ? "double" : "float";
}

// One family's forward spectrum and inverse of it, bit patterns and all.
template <typename T>
struct FamilyOutput
{
    std::vector<T> re, im, back;
};

template <typename T>
bool sameBits (const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (T)) == 0;
}

template <typename T>
FamilyOutput<T> familyOutput (SimdVariant variant, const std::vector<T>& x,
                              Norvex::FFTRounding rounding = Norvex::FFTRounding::Fastest)
{
    const size_t n = x.size();
    ScopedSimdVariant forced (variant);
    RealFFT<T> fft;
    fft.setSize (n, rounding);
    FamilyOutput<T> out { std::vector<T> (n / 2 + 1), std::vector<T> (n / 2 + 1), std::vector<T> (n) };
    fft.forward (x.data(), out.re.data(), out.im.data());
    fft.inverse (out.re.data(), out.im.data(), out.back.data(), T (2.0 / double (n)));
    return out;
}

// Signals for the bit-for-bit comparisons: random ones of four seeds and two scales, and an impulse.
// Where two families' code rounds differently, random signals show it in some bin.
template <typename T>
std::vector<std::vector<T>> comparisonSignals (size_t n)
{
    std::vector<std::vector<T>> signals;
    for (unsigned seed : { 5u, 77u, 1234u, 9u })
        for (double scale : { 1.0, 1e-3 })
        {
            const auto x64 = randomSignal (n, seed);
            std::vector<T> x (n);
            for (size_t i = 0; i < n; ++i)
                x[i] = T (scale * x64[i]);
            signals.push_back (x);
        }
    std::vector<T> impulse (n, T (0));
    impulse[n / 3] = T (1);
    signals.push_back (impulse);
    return signals;
}

// Where the processor's own choice hands a transform to another family, the two give the same output
// bit for bit, forward and inverse, so the hand-over changes no render; and an unforced transform of
// that size runs the family handed to.
template <typename T>
void checkHandOversKeepTheOutput()
{
    const auto handOvers = Norvex::getRealFFTHandOvers<T>();
    for (const Norvex::RealFFTHandOver* h = handOvers.begin; h != handOvers.end; ++h)
    {
        if (! SimdDispatch::isSupported (h->from) || ! SimdDispatch::isSupported (h->to))
            continue;
        for (const std::vector<T>& x : comparisonSignals<T> (h->size))
        {
            const FamilyOutput<T> from = familyOutput (h->from, x), to = familyOutput (h->to, x);
            EXPECT_TRUE (sameBits (from.re, to.re) && sameBits (from.im, to.im))
                << precisionName<T>() << " forward, n " << h->size << " " << SimdDispatch::getName (h->to);
            EXPECT_TRUE (sameBits (from.back, to.back))
                << precisionName<T>() << " inverse, n " << h->size << " " << SimdDispatch::getName (h->to);
        }
        if (SimdDispatch::best() == h->from)
        {
            RealFFT<T> fft;
            ASSERT_TRUE (fft.setSize (h->size));
            EXPECT_EQ (fft.getVariant(), h->from);
            EXPECT_EQ (fft.getFamily(), h->to) << "n " << h->size;
        }
    }
}

TEST (RealFFT, HandOversToAnotherFamilyKeepTheOutputBitForBit)
{
    checkHandOversKeepTheOutput<double>();
    checkHandOversKeepTheOutput<float>();
}

// The kernels that round alike give one output on every variant the processor runs, forced or not,
// forward and inverse, at every size; the 256-bit registers run them where the variant has them.
template <typename T>
void checkTransformBitsOnEveryVariant()
{
    constexpr Norvex::FFTRounding alike = Norvex::FFTRounding::SameOnEveryProcessor;
    for (size_t n = 2; n <= 16384; n *= 2)
        for (const std::vector<T>& x : comparisonSignals<T> (n))
        {
            RealFFT<T> unforced;
            ASSERT_TRUE (unforced.setSize (n, alike));
            EXPECT_EQ (unforced.getFamily(),
                       SimdDispatch::isSupported (SimdVariant::Avx2) ? SimdVariant::Avx2 : SimdVariant::Portable);
            FamilyOutput<T> first { std::vector<T> (n / 2 + 1), std::vector<T> (n / 2 + 1), std::vector<T> (n) };
            unforced.forward (x.data(), first.re.data(), first.im.data());
            unforced.inverse (first.re.data(), first.im.data(), first.back.data(), T (2.0 / double (n)));
            for (SimdVariant variant : supportedVariants())
            {
                const FamilyOutput<T> out = familyOutput (variant, x, alike);
                EXPECT_TRUE (sameBits (out.re, first.re) && sameBits (out.im, first.im))
                    << precisionName<T>() << " forward, n " << n << " " << SimdDispatch::getName (variant);
                EXPECT_TRUE (sameBits (out.back, first.back))
                    << precisionName<T>() << " inverse, n " << n << " " << SimdDispatch::getName (variant);
            }
        }
}

TEST (RealFFT, TheKernelsThatRoundAlikeGiveTheSameBitsOnEveryVariant)
{
    checkTransformBitsOnEveryVariant<double>();
    checkTransformBitsOnEveryVariant<float>();
}

// Without a hand-over the variant's own family runs, and a forced variant always runs its own.
template <typename T>
void checkFamilyChoice()
{
    for (size_t n = 2; n <= 16384; n *= 2)
    {
        RealFFT<T> fft;
        ASSERT_TRUE (fft.setSize (n));
        EXPECT_EQ (fft.getFamily(), Norvex::fasterRealFFTFamily<T> (SimdDispatch::best(), n)) << "n " << n;
        for (SimdVariant variant : supportedVariants())
        {
            ScopedSimdVariant forced (variant);
            ASSERT_TRUE (fft.setSize (n));
            EXPECT_EQ (fft.getFamily(), variant) << "n " << n;
        }
        ASSERT_TRUE (fft.setSize (n));
        EXPECT_EQ (fft.getFamily(), Norvex::fasterRealFFTFamily<T> (SimdDispatch::best(), n)) << "n " << n;
    }
}

TEST (RealFFT, ForcedFamiliesRunTheirOwnKernels)
{
    checkFamilyChoice<double>();
    checkFamilyChoice<float>();
}

// The 512-bit bodies on 256-bit registers take the widest lanes whose transform fits (n/2 points of at
// least 16 rows per 16 lanes, 4 per 8, 4 per 4, 2 per 2): 64-byte vectors, 8 doubles from 128 points
// and 16 floats from 512, as the 512-bit family does.
TEST (RealFFT, TheWideBodiesOnAvx2RunTheirWidestVectors)
{
    const Norvex::RealFFTFamily* wide = Norvex::wideRealFFTOnAvx2();
    if (wide == nullptr)
        GTEST_SKIP() << "the processor runs no 256-bit instructions with fused multiply-adds";
    ScopedRealFFTFamily scope (*wide);
    for (size_t n = 2; n <= 16384; n *= 2)
    {
        RealFFT<double> doubles;
        RealFFT<float> floats;
        ASSERT_TRUE (doubles.setSize (n));
        ASSERT_TRUE (floats.setSize (n));
        const size_t points = n / 2;
        const size_t lanes = points >= 256 ? 16 : points >= 64 ? 8 : points >= 16 ? 4 : points >= 4 ? 2 : 1;
        EXPECT_EQ (doubles.getLanes(), std::min<size_t> (lanes, 8)) << n;
        EXPECT_EQ (floats.getLanes(), lanes) << n;
    }
}

// The inverse times a scale that is not a power of two gives that multiple of the inverse at 2/n,
// to the rounding: the 256-bit family scales inside the transform rather than at its end. A power of
// two times 2/n gives exactly that multiple, bit for bit (multiplying by a power of two rounds
// nothing): there the 256-bit split takes its rotation at 2/n ready scaled from the tables and scales
// it itself at any other scale, and the two must agree.
template <typename T>
void checkInverseScale()
{
    struct Factor
    {
        double value;
        bool exact;
    };
    for (const FamilyUnderTest& family : familiesUnderTest())
    {
        ScopedFamily forced (family);
        for (size_t n : { 2u, 16u, 64u, 512u, 1024u, 2048u, 4096u })
        {
            RealFFT<T> fft;
            ASSERT_TRUE (fft.setSize (n));
            const auto x64 = randomSignal (n, unsigned (n) + 1u);
            const std::vector<T> x (x64.begin(), x64.end());
            std::vector<T> re (n / 2 + 1), im (n / 2 + 1), unit (n), scaled (n);
            fft.forward (x.data(), re.data(), im.data());
            fft.inverse (re.data(), im.data(), unit.data(), T (2.0 / double (n)));
            for (const Factor factor : { Factor { 0.3, false }, Factor { 2.0, true }, Factor { 0.25, true } })
            {
                fft.inverse (re.data(), im.data(), scaled.data(), T (factor.value * 2.0 / double (n)));
                double worst = 0.0;
                size_t differing = 0;
                for (size_t i = 0; i < n; ++i)
                {
                    worst = std::max (worst, std::abs (double (scaled[i]) - factor.value * double (unit[i])));
                    differing += scaled[i] != T (factor.value) * unit[i] ? 1u : 0u;
                }
                if (factor.exact)
                    EXPECT_EQ (differing, 0u) << family.name() << " n " << n << " x " << factor.value;
                else
                    EXPECT_LT (worst, factor.value * roundTripTolerance<T> (n)) << family.name() << " n " << n;
            }
        }
    }
}

TEST (RealFFT, InverseScalesByAnyFactor)
{
    checkInverseScale<double>();
    checkInverseScale<float>();
}

// The inverse reads all of its input before it writes: an output that shares memory with the
// spectrum gives the same samples, bit for bit, as one apart. The sizes cover plans with odd and even
// numbers of column stages.
template <typename T>
void checkInverseIntoItsInput()
{
    for (const FamilyUnderTest& family : familiesUnderTest())
    {
        ScopedFamily forced (family);
        for (size_t n : { 64u, 512u, 1024u, 2048u, 8192u, 16384u })
        {
            RealFFT<T> fft;
            ASSERT_TRUE (fft.setSize (n));
            const auto x64 = randomSignal (n, unsigned (n));
            const std::vector<T> x (x64.begin(), x64.end());
            const size_t bins = n / 2 + 1;
            std::vector<T> re (bins), im (bins), apart (n);
            fft.forward (x.data(), re.data(), im.data());
            const T scale = T (2.0 / double (n));
            fft.inverse (re.data(), im.data(), apart.data(), scale);

            // The output over the real parts and then the imaginary parts, laid out after each other;
            // and over the imaginary parts alone.
            std::vector<T> both (n + 2);
            std::copy (re.begin(), re.end(), both.begin());
            std::copy (im.begin(), im.end(), both.begin() + std::ptrdiff_t (bins));
            fft.inverse (both.data(), both.data() + bins, both.data(), scale);
            both.resize (n);
            EXPECT_TRUE (sameBits (both, apart)) << family.name() << " n " << n << " over both";

            std::vector<T> overImag (std::max (n, bins));
            std::copy (im.begin(), im.end(), overImag.begin());
            fft.inverse (re.data(), overImag.data(), overImag.data(), scale);
            overImag.resize (n);
            EXPECT_TRUE (sameBits (overImag, apart)) << family.name() << " n " << n << " over the imaginary parts";
        }
    }
}

TEST (RealFFT, InverseMayWriteOverItsInput)
{
    checkInverseIntoItsInput<double>();
    checkInverseIntoItsInput<float>();
}

template <typename T>
void checkTransformsAllocateNothing()
{
    for (const FamilyUnderTest& family : familiesUnderTest())
    {
        ScopedFamily forced (family);
        for (size_t n : { 2u, 64u, 4096u })
        {
            RealFFT<T> fft;
            ASSERT_TRUE (fft.setSize (n));
            std::vector<T> x (n, T (0.5)), re (n / 2 + 1), im (n / 2 + 1);
            const int allocations = corvane::test::AllocationCounter::countOnThisThread (
                [&]
                {
                    fft.forward (x.data(), re.data(), im.data());
                    fft.inverse (re.data(), im.data(), x.data(), T (2.0 / double (n)));
                    fft.setSize (n); // same size and family: keeps every table
                });
            EXPECT_EQ (allocations, 0) << family.name() << " n " << n;
        }
    }
}

TEST (RealFFT, TransformsAllocateNothing)
{
    checkTransformsAllocateNothing<double>();
    checkTransformsAllocateNothing<float>();
}

TEST (RealFFT, RefusesLengthsThatAreNotPowersOfTwo)
{
    RealFFT<double> fft;
    for (size_t bad : { 0u, 1u, 3u, 6u, 100u })
        EXPECT_FALSE (fft.setSize (bad)) << bad;
    EXPECT_FALSE (fft.setSize (size_t (1) << 31));
    EXPECT_EQ (fft.getSize(), 0u);
    EXPECT_TRUE (fft.setSize (16));
    EXPECT_FALSE (fft.setSize (24));
    EXPECT_EQ (fft.getSize(), 16u);
}

TEST (RealFFT, UnsupportedFamiliesCannotBeForced)
{
    for (SimdVariant v : Norvex::allSimdVariants)
    {
        ScopedSimdVariant forced (v);
        EXPECT_EQ (forced.isActive(), SimdDispatch::isSupported (v));
        if (forced.isActive())
        {
            EXPECT_EQ (SimdDispatch::active(), v);
        }
    }
    EXPECT_EQ (SimdDispatch::active(), SimdDispatch::best());
    EXPECT_TRUE (SimdDispatch::isSupported (SimdVariant::Portable));
}
} // namespace
