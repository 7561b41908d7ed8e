/*
 * Checks the bilinear transforms of orders 1 to 5 and 7, which turn an analog transfer function
 * into digital coefficients by s = K (1 - z^-1) / (1 + z^-1) with K twice the sample rate.
 * Coefficients are stored in ascending powers on both sides, denominator first in the argument
 * list, and the results are scaled so that a[0] is 1. One table of functions lets the same analog
 * input go through each order. Results are compared with closed forms, with each other bit for
 * bit, and with the analog response on the warped frequency axis.
 */
#include "framework/dsp/BilinearTransform.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <numbers>

namespace
{

using namespace Norvex;
using Complex = std::complex<double>;
using std::numbers::pi;

using TransformFunction = void (*) (const double*, const double*, double*, double*, float);

struct OrderedTransform
{
    // Highest power handled, so a function reads and writes order + 1 coefficients; loops over
    // results stop here because later array entries are never initialised.
    int order;
    TransformFunction transform;
};

// There is no entry for order 6, so code that walks the table must use the order field and not the
// index.
constexpr std::array<OrderedTransform, 6> allTransforms { {
    { 1, &bilinearTransformOrder1 },
    { 2, &bilinearTransformOrder2 },
    { 3, &bilinearTransformOrder3 },
    { 4, &bilinearTransformOrder4 },
    { 5, &bilinearTransformOrder5 },
    { 7, &bilinearTransformOrder7 },
} };

// Horner's scheme from the top coefficient down: order 2 gives (c[2] x + c[1]) x + c[0]. The same
// function serves for powers of s and of z^-1, since both are stored in ascending order.
Complex polynomial (const double* c, int order, Complex x)
{
    Complex sum = 0.0;
    for (int k = order; k >= 0; --k)
        sum = sum * x + c[k];
    return sum;
}

TEST (BilinearTransform, FirstOrderLowPassMatchesClosedForm)
{
    const double w = 2.0 * pi * 1000.0;
    const double analogDenominator[2] = { 1.0, 1.0 / w };
    const double analogNumerator[2] = { 1.0, 0.0 };
    double a[2];
    double b[2];
    bilinearTransformOrder1 (analogDenominator, analogNumerator, a, b, 48000.0f);

    // Substituting into 1 / (1 + s / w) gives w (1 + z^-1) / ((w + k) + (w - k) z^-1); dividing by
    // w + k makes a[0] equal 1.
    const double k = 2.0 * 48000.0;
    EXPECT_NEAR (b[0], w / (w + k), 1e-15);
    EXPECT_NEAR (b[1], w / (w + k), 1e-15);
    EXPECT_NEAR (a[0], 1.0, 1e-15);
    EXPECT_NEAR (a[1], (w - k) / (w + k), 1e-15);
}

TEST (BilinearTransform, RcLowPassWorkedValuesInEveryOrder)
{
    const double rc = 1.0 / (2.0 * pi * 1000.0);
    for (const auto& t : allTransforms)
    {
        SCOPED_TRACE (t.order);
        // Eight entries hold the highest order, 7; those not listed are zero, which pads the
        // first-order function for the larger transforms.
        double analogDenominator[8] = { 1.0, rc };
        double analogNumerator[8] = { 1.0 };
        double a[8];
        double b[8];
        t.transform (analogDenominator, analogNumerator, a, b, 44100.0f);
        EXPECT_NEAR (a[0], 1.0, 1e-15);
        EXPECT_NEAR (a[1], -0.866998867856710, 1e-14);
        EXPECT_NEAR (b[0], 0.0665005660716451, 1e-15);
        EXPECT_NEAR (b[1], 0.0665005660716451, 1e-15);
        for (int k = 2; k <= t.order; ++k)
        {
            // Exact zeros, not small numbers: expanding at the full order would leave extra
            // factors of (1 + z^-1) in both polynomials, which cancel only on paper.
            EXPECT_EQ (a[k], 0.0);
            EXPECT_EQ (b[k], 0.0);
        }
    }
}

TEST (BilinearTransform, ZeroPaddedInputsGiveIdenticalBitsInEveryOrder)
{
    // A third-order function handed to the orders 3, 4, 5 and 7.
    const double analogDenominator[8] = { 1.0, 3.1e-4, 2.7e-8, 9.0e-13 };
    const double analogNumerator[8] = { 0.2, 1.5e-4, 4.0e-9, 1.0e-14 };
    double referenceA[8];
    double referenceB[8];
    bilinearTransformOrder3 (analogDenominator, analogNumerator, referenceA, referenceB, 96000.0f);
    for (const auto& t : allTransforms)
    {
        // Orders 1 and 2 have no room for the cubic term.
        if (t.order < 3)
            continue;
        SCOPED_TRACE (t.order);
        double a[8];
        double b[8];
        t.transform (analogDenominator, analogNumerator, a, b, 96000.0f);
        for (int k = 0; k <= 3; ++k)
        {
            // Compared for equality without tolerance, so padding may not even change the order of
            // rounding.
            EXPECT_EQ (a[k], referenceA[k]);
            EXPECT_EQ (b[k], referenceB[k]);
        }
        for (int k = 4; k <= t.order; ++k)
        {
            EXPECT_EQ (a[k], 0.0);
            EXPECT_EQ (b[k], 0.0);
        }
    }
}

// Each order uses only the first order + 1 coefficients, so the lower orders test a truncated
// function. That is fine because the digital and analog sides are truncated alike.
TEST (BilinearTransform, MatchesTheAnalogResponseOnTheWarpedFrequencyAxis)
{
    // H(z) on the unit circle equals H(s) at s = j K tan(theta / 2) for every order.
    const double analogDenominator[8] = { 1.0, 2.0e-4, 3.0e-8, 1.0e-12, 4.0e-17, 2.0e-21, 1.0e-25, 3.0e-30 };
    const double analogNumerator[8] = { 0.5, 1.0e-4, 0.0, 2.0e-12, 0.0, 1.0e-21, 0.0, 1.0e-30 };
    const float rate = 48000.0f;
    const double k = 2.0 * rate;
    for (const auto& t : allTransforms)
    {
        SCOPED_TRACE (t.order);
        double a[8];
        double b[8];
        t.transform (analogDenominator, analogNumerator, a, b, rate);
        // All angles stay below pi, where tan (theta / 2) would run to infinity.
        for (double theta : { 0.01, 0.1, 0.5, 1.0, 2.0, 3.0 })
        {
            const Complex zInverse = std::polar (1.0, -theta);
            const Complex digital = polynomial (b, t.order, zInverse) / polynomial (a, t.order, zInverse);
            const Complex s (0.0, k * std::tan (theta / 2.0));
            const Complex analog =
                polynomial (analogNumerator, t.order, s) / polynomial (analogDenominator, t.order, s);
            // The tolerance is absolute up to a magnitude of 1 and grows with the analog response
            // above it.
            EXPECT_NEAR (std::abs (digital - analog), 0.0, 1e-9 * std::max (1.0, std::abs (analog)));
        }
    }
}

TEST (BilinearTransform, HigherOrderWithZeroTopCoefficientsBecomesSecondOrder)
{
    const double analogDenominator[5] = { 1.0, 1.0e-4, 1.0e-9, 0.0, 0.0 };
    // The zero at s^1 lies below a nonzero term and must be kept; only zeros at the top of both
    // polynomials lower the order.
    const double analogNumerator[5] = { 1.0, 0.0, 2.0e-9, 0.0, 0.0 };
    double a4[5];
    double b4[5];
    double a2[3];
    double b2[3];
    bilinearTransformOrder4 (analogDenominator, analogNumerator, a4, b4, 44100.0f);
    bilinearTransformOrder2 (analogDenominator, analogNumerator, a2, b2, 44100.0f);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ (a4[k], a2[k]);
        EXPECT_EQ (b4[k], b2[k]);
    }
    EXPECT_EQ (a4[3], 0.0);
    EXPECT_EQ (a4[4], 0.0);
    EXPECT_EQ (b4[3], 0.0);
    EXPECT_EQ (b4[4], 0.0);
}

// Both polynomials have to be looked at before the order is lowered. Going by the denominator
// alone would drop the s term and leave a numerator of zero.
TEST (BilinearTransform, ImproperNumeratorKeepsTheFullOrder)
{
    // H(s) = s: the denominator's top coefficient is zero but the numerator's is not.
    const double analogDenominator[2] = { 1.0, 0.0 };
    const double analogNumerator[2] = { 0.0, 1.0 };
    double a[2];
    double b[2];
    bilinearTransformOrder1 (analogDenominator, analogNumerator, a, b, 44100.0f);
    EXPECT_DOUBLE_EQ (a[0], 1.0);
    EXPECT_DOUBLE_EQ (a[1], 1.0);
    // s becomes K (1 - z^-1) / (1 + z^-1), with K = 2 x 44100 = 88200.
    EXPECT_DOUBLE_EQ (b[0], 88200.0);
    EXPECT_DOUBLE_EQ (b[1], -88200.0);
}

// With only constants left there is nothing to transform, so each order must return exactly 1
// followed by zeros.
TEST (BilinearTransform, UnityFunctionStaysUnity)
{
    for (const auto& t : allTransforms)
    {
        SCOPED_TRACE (t.order);
        double analogDenominator[8] = { 1.0 };
        double analogNumerator[8] = { 1.0 };
        double a[8];
        double b[8];
        t.transform (analogDenominator, analogNumerator, a, b, 48000.0f);
        EXPECT_EQ (a[0], 1.0);
        EXPECT_EQ (b[0], 1.0);
        for (int k = 1; k <= t.order; ++k)
        {
            EXPECT_EQ (a[k], 0.0);
            EXPECT_EQ (b[k], 0.0);
        }
    }
}

TEST (BilinearTransform, RatesDifferOnlyThroughK)
{
    // Without prewarping a first-order corner maps through K = 2 fs alone.
    const double analogDenominator[2] = { 1.0, 1.0e-4 };
    const double analogNumerator[2] = { 1.0, 0.0 };
    for (float rate : { 44100.0f, 48000.0f })
    {
        double a[2];
        double b[2];
        bilinearTransformOrder1 (analogDenominator, analogNumerator, a, b, rate);
        const double k = 2.0 * rate;
        // At 44100 Hz, 1.0e-4 K is 8.82, so b[0] is 1 / 9.82, about 0.102; at 48000 Hz it is 1 /
        // 10.6, about 0.094.
        EXPECT_NEAR (b[0], 1.0 / (1.0 + 1.0e-4 * k), 1e-15);
        EXPECT_NEAR (a[1], (1.0 - 1.0e-4 * k) / (1.0 + 1.0e-4 * k), 1e-15);
    }
}

} // namespace
