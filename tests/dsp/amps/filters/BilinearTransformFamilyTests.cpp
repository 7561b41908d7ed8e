/*
 * Passes analog transfer functions, given as coefficients in rising powers of s, through bilinear
 * transforms of several orders and checks the digital coefficients. The inputs are padded with
 * zeros, so one low-order design can go to a higher-order member, which must then give the same
 * filter with exact zeros above it. All calls go through run, which marks the outputs first so
 * that untouched elements can be recognised.
 */
#include "framework/dsp/BilinearTransform.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

using namespace Norvex;

namespace
{
using std::numbers::pi;

using Transform = void (*) (const double*, const double*, double*, double*, float);

struct Member
{
    int order;
    Transform transform;
};

// There is no order 6 here, so an index is the order minus one only up to order 5; family[5] is
// order 7.
const Member family[] = { { 1, bilinearTransformOrder1 }, { 2, bilinearTransformOrder2 },
                          { 3, bilinearTransformOrder3 }, { 4, bilinearTransformOrder4 },
                          { 5, bilinearTransformOrder5 }, { 7, bilinearTransformOrder7 } };

/** Runs one member on zero-padded copies of the given analog arrays. */
void run (const Member& m, std::array<double, 9> den, std::array<double, 9> num, std::array<double, 9>& a,
          std::array<double, 9>& b, float rate)
{
    // The marker shows which elements a member wrote. Nine elements leave room for one marker even
    // after the eight that order 7 writes.
    a.fill (-99.0);
    b.fill (-99.0);
    m.transform (den.data(), num.data(), a.data(), b.data(), rate);
}
} // namespace

TEST (BilinearTransformFamily, RcLowPassWorkedCheckAt44100)
{
    const double rc = 1.0 / (2.0 * pi * 1000.0);
    for (const Member& m : family)
    {
        std::array<double, 9> a {}, b {};
        run (m, { 1.0, rc }, { 1.0 }, a, b, 44100.0f);
        EXPECT_NEAR (a[0], 1.0, 1e-15) << m.order;
        // With K = 2 fs = 88200, K times rc is about 14.037, so a[1] = (1 - 14.037) / (1 +
        // 14.037), about -0.867, and b[0] = 1 / 15.037, about 0.0665.
        EXPECT_NEAR (a[1], -0.866998867856710, 1e-14) << m.order;
        EXPECT_NEAR (b[0], 0.0665005660716451, 1e-15) << m.order;
        EXPECT_NEAR (b[1], 0.0665005660716451, 1e-15) << m.order;
        // Exact zeros mean that the unused orders drop out. Substituting at the full order would
        // instead leave matching (x + 1) factors in both polynomials.
        for (int k = 2; k <= m.order; ++k)
        {
            EXPECT_EQ (a[k], 0.0) << m.order << " a" << k;
            EXPECT_EQ (b[k], 0.0) << m.order << " b" << k;
        }
        EXPECT_EQ (a[m.order + 1], -99.0) << "writes only N + 1 elements";
    }
}

TEST (BilinearTransformFamily, OrdersThreeToFiveAgreeBitForBitOnPaddedInputs)
{
    // A third-order design handed to every member from order 3 up.
    const std::array<double, 9> den { 1.0, 2.1e-3, 1.3e-6, 2.2e-10 };
    const std::array<double, 9> num { 0.0, 1.5e-3, 4.0e-7, 1.0e-11 };
    std::array<double, 9> a3 {}, b3 {};
    run (family[2], den, num, a3, b3, 48000.0f);
    for (int i : { 3, 4, 5 })
    {
        std::array<double, 9> a {}, b {};
        run (family[i], den, num, a, b, 48000.0f);
        for (int k = 0; k <= 3; ++k)
        {
            EXPECT_EQ (a[k], a3[k]) << family[i].order;
            EXPECT_EQ (b[k], b3[k]) << family[i].order;
        }
        for (int k = 4; k <= family[i].order; ++k)
            EXPECT_EQ (a[k], 0.0);
    }
}

TEST (BilinearTransformFamily, OrderFourWithVanishingTopTermsIsSecondOrder)
{
    const double w = 2.0 * pi * 500.0;
    std::array<double, 9> a {}, b {};
    run (family[3], { w * w, w / 0.7, 1.0, 0.0, 0.0 }, { w * w, 0.0, 0.0, 0.0, 0.0 }, a, b, 44100.0f);
    EXPECT_EQ (a[3], 0.0);
    EXPECT_EQ (a[4], 0.0);
    EXPECT_EQ (b[3], 0.0);
    EXPECT_EQ (b[4], 0.0);
    // DC gain of the digital filter equals the analog one (1).
    EXPECT_NEAR ((b[0] + b[1] + b[2]) / (a[0] + a[1] + a[2]), 1.0, 1e-12);
}

TEST (BilinearTransformFamily, ImproperNumeratorKeepsItsOrder)
{
    // A[3] = 0 but B[3] != 0: a third-order numerator over a second-order denominator.
    std::array<double, 9> a {}, b {};
    // The order falls only when the top terms of both arrays vanish; a zero in the denominator
    // alone is not enough.
    run (family[2], { 1.0, 1e-4, 1e-9, 0.0 }, { 1.0, 0.0, 0.0, 1e-13 }, a, b, 44100.0f);
    EXPECT_NE (b[3], 0.0);
    EXPECT_NE (a[3], 0.0); // the (x + 1) factor of the third order reaches the denominator
}

TEST (BilinearTransformFamily, IdentityAndNoPrewarping)
{
    for (int i : { 2, 3, 4 })
    {
        std::array<double, 9> a {}, b {};
        run (family[i], { 1.0 }, { 1.0 }, a, b, 96000.0f);
        EXPECT_EQ (a[0], 1.0);
        EXPECT_EQ (b[0], 1.0);
        for (int k = 1; k <= family[i].order; ++k)
            EXPECT_EQ (a[k] + b[k], 0.0);
    }
    // First-order low-pass at 48 kHz: only K = 2 fs enters.
    const double w = 2.0 * pi * 1000.0;
    // Here b[0] is about 0.0614. Prewarping at 1 kHz would use K = w / tan(w / (2 fs)), about
    // 95863 instead of 96000, and miss the 1e-15 tolerance.
    std::array<double, 9> a {}, b {};
    run (family[3], { 1.0, 1.0 / w }, { 1.0 }, a, b, 48000.0f);
    EXPECT_NEAR (b[0], w / (w + 96000.0), 1e-15);
    EXPECT_NEAR (a[1], (w - 96000.0) / (w + 96000.0), 1e-15);
}
