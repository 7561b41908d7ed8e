/*
 * Compares window functions and a windowed-sinc low-pass design with closed formulas evaluated
 * independently in the tests. The window() helper computes a whole window into a fresh vector, and
 * one parameterised test checks most types against a table of formulas. Separate tests cover
 * Kaiser and Lanczos, the lengths 0 and 1, unknown types, and the Bessel function on which the
 * Kaiser window rests.
 */
#include "framework/dsp/WindowFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
using namespace Norvex;
using std::numbers::pi;

// Starts from a value that no window produces, so an element left unwritten shows up in the
// comparisons. The length must not be negative, because it becomes the size of the vector.
std::vector<double> window (int32_t n, int32_t type)
{
    std::vector<double> w (size_t (n), -1234.0);
    computeWindow (w.data(), n, type);
    return w;
}

TEST (WindowFunctions, RectangularIsOnes)
{
    EXPECT_EQ (window (33, RectangularWindow), std::vector<double> (33, 1.0));
}

TEST (WindowFunctions, HannOfFivePoints)
{
    const auto w = window (5, HannWindow);
    const double expected[5] = { 0.0, 0.5, 1.0, 0.5, 0.0 };
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (w[size_t (i)], expected[i], 1e-15) << i;
}

TEST (WindowFunctions, KaiserCentreAndEnds)
{
    const auto w = window (33, KaiserWindow);
    EXPECT_DOUBLE_EQ (w[16], 1.0);
    // At the ends the square root in the Kaiser formula is zero and I0 (0) is 1, so what remains
    // is the reciprocal of I0 (3 pi).
    EXPECT_NEAR (w[0], 1.0 / std::cyl_bessel_i (0.0, 3.0 * pi), 1e-15);
    EXPECT_NEAR (w[0], 0.000612, 5e-7);
    EXPECT_EQ (w[0], w[32]);
    for (int i = 1; i < 32; ++i)
    {
        // Maps the index to -1 to 1 around the centre tap 16. The ends are left out of the loop
        // because they were checked above.
        const double r = (i - 16.0) / 16.0;
        EXPECT_NEAR (w[size_t (i)],
                     std::cyl_bessel_i (0.0, 3.0 * pi * std::sqrt (1.0 - r * r)) / std::cyl_bessel_i (0.0, 3.0 * pi),
                     1e-13);
    }
}

TEST (WindowFunctions, LanczosCentreIsExactlyOne)
{
    EXPECT_EQ (window (31, LanczosWindow)[15], 1.0);
}

struct ClosedForm
{
    int32_t type;
    // Takes the index and the length as double, so the divisions in the formulas are not integer
    // divisions.
    double (*value) (double i, double n);
};

class WindowClosedForms : public ::testing::TestWithParam<ClosedForm>
{
};

TEST_P (WindowClosedForms, MatchEverywhere)
{
    // Starts at 2, because many of the formulas divide by n - 1; a single point has its own test
    // below. Odd and even lengths are both present, as an even one has no sample at the centre.
    for (int32_t n : { 2, 7, 8, 33, 64 })
    {
        const auto w = window (n, GetParam().type);
        for (int32_t i = 0; i < n; ++i)
            EXPECT_NEAR (w[size_t (i)], GetParam().value (double (i), double (n)), 1e-12) << "n " << n << " i " << i;
    }
}

// The phase runs from 0 at the first point to 2 pi at the last, which makes the windows symmetric:
// for n = 5 the centre i = 2 gives pi. The periodic Hamming window divides by n instead and so
// does not use this.
double phiOf (double i, double n)
{
    return 2.0 * pi * i / (n - 1.0);
}

// Fourteen of the sixteen types. Kaiser and Lanczos are tested on their own above.
INSTANTIATE_TEST_SUITE_P (
    Types, WindowClosedForms,
    ::testing::Values (
        ClosedForm { BartlettWindow,
                     [] (double i, double n) { return 1.0 - 2.0 * std::fabs (i - (n - 1) / 2) / (n - 1); } },
        ClosedForm { BartlettHannWindow, [] (double i, double n)
                     { return 0.62 - 0.48 * std::fabs (i / (n - 1) - 0.5) - 0.38 * std::cos (phiOf (i, n)); } },
        ClosedForm { BlackmanWindow, [] (double i, double n)
                     { return 0.42 - 0.5 * std::cos (phiOf (i, n)) + 0.08 * std::cos (2 * phiOf (i, n)); } },
        ClosedForm { BlackmanHarris3Window, [] (double i, double n)
                     { return 0.42323 - 0.49755 * std::cos (phiOf (i, n)) + 0.07922 * std::cos (2 * phiOf (i, n)); } },
        ClosedForm { BlackmanHarris4Window,
                     [] (double i, double n)
                     {
                         const double p = phiOf (i, n);
                         return 0.35875 - 0.48829 * std::cos (p) + 0.14128 * std::cos (2 * p)
                                - 0.01168 * std::cos (3 * p);
                     } },
        ClosedForm { SineWindow, [] (double i, double n) { return std::sin (pi * i / (n - 1)); } },
        ClosedForm { FlatTopWindow,
                     [] (double i, double n)
                     {
                         const double p = phiOf (i, n);
                         return 1 - 1.93 * std::cos (p) + 1.29 * std::cos (2 * p) - 0.388 * std::cos (3 * p)
                                + 0.028 * std::cos (4 * p);
                     } },
        ClosedForm { GaussianWindow,
                     [] (double i, double n)
                     {
                         // This is a very wide bell: the distance from the centre stays below n /
                         // 2, so the value never falls below exp (-1 / 18), about 0.946.
                         const double d = i - (n - 1) / 2;
                         return std::exp (-2.0 * d * d / ((3 * n) * (3 * n)));
                     } },
        ClosedForm { HammingWindow, [] (double i, double n) { return 0.54 - 0.46 * std::cos (phiOf (i, n)); } },
        ClosedForm { PeriodicHammingNormalisedWindow, [] (double i, double n)
                     { return (25.0 / 46 - 21.0 / 46 * std::cos (2 * pi * i / n)) / (0.54 * n); } },
        ClosedForm { HannWindow, [] (double i, double n) { return 0.5 * (1 - std::cos (phiOf (i, n))); } },
        ClosedForm { RectangularWindow, [] (double, double) { return 1.0; } },
        ClosedForm { TriangularWindow,
                     [] (double i, double n) { return (n / 2 - std::fabs (i - (n - 1) / 2)) * 2 / n; } },
        ClosedForm { WelchWindow, [] (double i, double n)
                     {
                         // Dividing by n + 1 keeps the ends above zero: for n = 7 the first point
                         // has r = -6 / 8 and the value 1 - 0.5625 = 0.4375.
                         const double r = (2 * i - (n - 1)) / (n + 1);
                         return 1 - r * r;
                     } }));

TEST (WindowFunctions, NothingWrittenForEmptyLengthOrUnknownType)
{
    double guard[3] = { 7.0, 7.0, 7.0 };
    // The types are numbered 0 to 15, so 16 and -1 below are the nearest values outside the range.
    for (int32_t type = 0; type < 16; ++type)
        computeWindow (guard, 0, type);
    computeWindow (guard, 3, 16);
    computeWindow (guard, 3, -1);
    EXPECT_EQ (guard[0], 7.0);
    EXPECT_EQ (guard[2], 7.0);
    designWindowedSinc (guard, 0, KaiserWindow, 0.25f);
    EXPECT_EQ (guard[0], 7.0);
}

TEST (WindowFunctions, SinglePointIsTheCentreValueAndFinite)
{
    for (int32_t type = 0; type < 16; ++type)
    {
        const auto w = window (1, type);
        EXPECT_TRUE (std::isfinite (w[0])) << type;
        double expected = 1.0;
        // The flat-top window is not scaled to 1; its centre is 1 + 1.93 + 1.29 + 0.388 + 0.028 =
        // 4.636. The periodic Hamming window has its single point at phase 0, where 25 / 46 - 21 /
        // 46 leaves 4 / 46, divided by 0.54 * 1.
        if (type == FlatTopWindow)
            expected = 4.636;
        else if (type == PeriodicHammingNormalisedWindow)
            expected = (4.0 / 46.0) / 0.54;
        EXPECT_NEAR (w[0], expected, 1e-12) << type;
    }
    // Exact on purpose: the four coefficients add up to 1 on paper, but a sum in floating point
    // may miss it by a rounding error.
    EXPECT_EQ (window (1, BlackmanHarris4Window)[0], 1.0);
}

TEST (WindowFunctions, BesselSeries)
{
    // Compared as a ratio, because the function grows roughly exponentially and an absolute
    // tolerance would not suit both 0 and 20.
    for (double y : { 0.0, 0.5, 3.0, 3.0 * pi, 20.0 })
        EXPECT_NEAR (besselI0 (y) / std::cyl_bessel_i (0.0, y), 1.0, 1e-14) << y;
}

TEST (WindowedSinc, KaiserKernelOfThirtyThreeTaps)
{
    std::vector<double> h (33);
    designWindowedSinc (h.data(), 33, KaiserWindow, 0.125f);
    // The centre tap is the limit of the sinc, twice the cutoff: 2 * 0.125 = 0.25. The cutoff is a
    // fraction of the sample rate.
    EXPECT_DOUBLE_EQ (h[16], 0.25);
    const auto w = window (33, KaiserWindow);
    for (int i = 0; i < 33; ++i)
    {
        EXPECT_EQ (h[size_t (i)], h[size_t (32 - i)]);
        // At the centre the closed formula would be 0 / 0.
        if (i != 16)
        {
            EXPECT_NEAR (h[size_t (i)], std::sin (2 * pi * 0.125 * (i - 16)) / (pi * (i - 16)) * w[size_t (i)], 1e-16);
        }
    }
    // The sum of the taps is the gain at 0 Hz, which comes close to 1 for a low-pass of this
    // length.
    double dc = 0.0;
    for (double v : h)
        dc += v;
    EXPECT_NEAR (dc, 1.0, 1e-3);
}

TEST (WindowedSinc, EvenLengthHasNoCentreTap)
{
    std::vector<double> h (8);
    designWindowedSinc (h.data(), 8, RectangularWindow, 0.25f);
    for (int i = 0; i < 8; ++i)
    {
        // The centre lies between taps 3 and 4, so the smallest distance is 0.5 and the formula
        // needs no special case.
        const double d = i - 3.5;
        EXPECT_NEAR (h[size_t (i)], std::sin (2 * pi * 0.25 * d) / (pi * d), 1e-16);
    }
}
} // namespace
