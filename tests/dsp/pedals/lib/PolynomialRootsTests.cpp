/*
 * Checks the polynomial root finder and the bilinear transform against known roots, hand-derived
 * sections and direct evaluation. Coefficients are ascending throughout, so index k belongs to the
 * k-th power. The root tests take a polynomial, often built from chosen roots, pass a copy through
 * solve and compare the pairs that were written, whose number can be lower than the degree asked
 * for. The transform tests compare digital coefficients with a worked first-order case, with the
 * analog response at matching frequencies and with the same filter padded to order six.
 */
#include "dsp/pedals/lib/BilinearTransform.h"
#include "dsp/pedals/lib/PolynomialRoots.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace
{
using namespace NorvexLib;
using Complex = std::complex<double>;

// Ascending coefficients of the product of (x - r) over real roots and (x^2 - 2 Re x + |x|^2) over
// complex pairs.
std::vector<double> polynomialFrom (const std::vector<double>& realRoots, const std::vector<Complex>& pairs)
{
    // The constant 1 is the empty product, so no roots at all give degree 0, and each factor
    // multiplies onto it.
    std::vector<double> c { 1.0 };
    const auto multiply = [&c] (const std::vector<double>& factor)
    {
        // Convolution adds the degrees: 3 coefficients times 3 coefficients give 3 + 3 - 1 = 5.
        std::vector<double> product (c.size() + factor.size() - 1, 0.0);
        for (size_t i = 0; i < c.size(); ++i)
            for (size_t j = 0; j < factor.size(); ++j)
                product[i + j] += c[i] * factor[j];
        // Replaced only after both loops, because they still read the old c while the product
        // builds up.
        c = product;
    };
    for (double r : realRoots)
        multiply ({ -r, 1.0 });
    // std::norm is the squared magnitude. For -1 + 2i the factor is { 5, 2, 1 }, which is x^2 + 2x
    // + 5. One entry stands for the root and its conjugate, so it adds two to the degree.
    for (const Complex& z : pairs)
        multiply ({ std::norm (z), -2.0 * z.real(), 1.0 });
    return c;
}

// Takes the coefficients by value because findPolynomialRoots rewrites the array it is given,
// which leaves the caller's vector intact. The result keeps the order in which the pairs were
// written. The buffer holds at least one pair, so degree 0 still passes a valid pointer.
std::vector<Complex> solve (std::vector<double> coefficients, int degree, int* written = nullptr)
{
    // Unwritten pairs keep a marker, so a short answer shows.
    std::vector<double> roots (static_cast<size_t> (2 * std::max (degree, 1)), 1e300);
    findPolynomialRoots (coefficients.data(), roots.data(), degree);
    std::vector<Complex> result;
    // Roots lie interleaved as real, imaginary. Only the real part is tested for the marker, which
    // no root in these tests comes near.
    for (size_t i = 0; i + 1 < roots.size(); i += 2)
        if (roots[i] != 1e300)
            result.push_back ({ roots[i], roots[i + 1] });
    if (written != nullptr)
        *written = static_cast<int> (result.size());
    return result;
}

TEST (PedalLibRoots, DirectCasesInTheirOrder)
{
    struct Case
    {
        const char* name;
        std::vector<double> coefficients;
        std::vector<Complex> roots;
    };
    // The order of the roots is part of what is checked. For { 2, -3, 1 }, a = 1, b = -3 and sqrt
    // (9 - 8) = 1, so (-3 - 1) * -0.5 = 2 comes before (-3 + 1) * -0.5 = 1. With complex roots the
    // sign of a decides: dividing by a negative a flips the imaginary part, so { -5, -2, -1 }
    // starts with +2 where { 5, 2, 1 } starts with -2.
    const Case cases[] = {
        { "roots at the origin first", { 0, 0, 2, 1 }, { { 0, 0 }, { 0, 0 }, { -2, 0 } } },
        { "only the origin", { 0, 0, 0, 5 }, { { 0, 0 }, { 0, 0 }, { 0, 0 } } },
        { "first order", { 4, 2 }, { { -2, 0 } } },
        { "real pair, (b - sqrt) (-0.5 / a) first", { 2, -3, 1 }, { { 2, 0 }, { 1, 0 } } },
        { "complex pair, negative imaginary part first", { 5, 2, 1 }, { { -1, -2 }, { -1, 2 } } },
        { "complex pair with a < 0", { -5, -2, -1 }, { { -1, 2 }, { -1, -2 } } },
        { "zero leading coefficients lower the degree", { 2, -3, 1, 0, 0 }, { { 2, 0 }, { 1, 0 } } },
    };
    for (const auto& c : cases)
    {
        const int degree = static_cast<int> (c.coefficients.size()) - 1;
        const auto found = solve (c.coefficients, degree);
        // Has to stop the test on a mismatch, since the loop below indexes both lists by the same
        // i.
        ASSERT_EQ (found.size(), c.roots.size()) << c.name;
        for (size_t i = 0; i < found.size(); ++i)
        {
            EXPECT_DOUBLE_EQ (found[i].real(), c.roots[i].real()) << c.name << " root " << i;
            EXPECT_DOUBLE_EQ (found[i].imag(), c.roots[i].imag()) << c.name << " root " << i;
        }
    }
    // With no nonzero coefficient above the constant there is nothing to solve, and no pair is
    // written.
    EXPECT_TRUE (solve ({ 0, 0, 0 }, 2).empty());
    EXPECT_TRUE (solve ({ 3 }, 0).empty());
}

// Each case has real roots plus twice the pairs equal to 6. The order of the roots is left open
// here, so every root found is matched to the nearest expected one that is still free.
TEST (PedalLibRoots, DegreeSixFindsEveryRoot)
{
    struct Case
    {
        const char* name;
        std::vector<double> realRoots;
        std::vector<Complex> pairs;
    };
    const Case cases[] = {
        { "three conjugate pairs", {}, { { -1, 2 }, { -0.5, 1 }, { -3, 0.5 } } },
        { "six real roots", { 1, -2, 3, -0.5, 0.25, -4 }, {} },
        { "mixed", { -0.3, 2.5 }, { { -0.2, 0.9 }, { 1.5, -3 } } },
        { "audio-rate poles", { -30000, -80 }, { { -2000, 9000 }, { -150, 40 } } },
    };
    for (const auto& c : cases)
    {
        auto coefficients = polynomialFrom (c.realRoots, c.pairs);
        ASSERT_EQ (coefficients.size(), 7u) << c.name;
        // All factors are monic, so this is 1 in each case; it is compared again after the solver
        // has run on the array.
        const double leading = coefficients[6];
        auto before = coefficients;
        int written = 0;
        const auto found = solve (coefficients, 6, &written);
        ASSERT_EQ (written, 6) << c.name;

        std::vector<Complex> expected (c.realRoots.begin(), c.realRoots.end());
        for (const auto& z : c.pairs)
        {
            expected.push_back (z);
            expected.push_back (std::conj (z));
        }
        for (const auto& root : found)
        {
            // Distance decides the match, so rounding in the solver does not matter for the
            // pairing. The range cannot be empty: six roots were asserted, and each pass removes
            // one of six expected values.
            const auto nearest =
                std::min_element (expected.begin(), expected.end(),
                                  [&] (Complex a, Complex b) { return std::abs (a - root) < std::abs (b - root); });
            // The tolerance is relative for large roots and absolute for small ones: a root at
            // -30000 may be off by 0.003, one at 0.25 by 1e-7.
            EXPECT_NEAR (std::abs (*nearest - root), 0.0, 1e-7 * std::max (1.0, std::abs (*nearest)))
                << c.name << " root " << root;
            // Removing the match keeps two found roots from both claiming one expected root, which
            // would hide a missing one.
            expected.erase (nearest);
        }

        // Conjugates follow their root directly.
        for (size_t i = 0; i < found.size(); ++i)
            if (found[i].imag() != 0.0 && i + 1 < found.size() && found[i + 1] == std::conj (found[i]))
                ++i;
            else
                EXPECT_TRUE (found[i].imag() == 0.0 || i + 1 >= found.size() - 1) << c.name << " root " << i;

        // The deflation rewrites the array, the leading coefficient excepted.
        std::vector<double> again (12, 0.0);
        // Called directly instead of through solve, whose private copy would hide what happens to
        // the array.
        findPolynomialRoots (before.data(), again.data(), 6);
        EXPECT_EQ (before[6], leading) << c.name;
    }
}

TEST (PedalLibRoots, DegreeArgumentAboveTheCoefficientsSolvesTheLowerDegree)
{
    int written = 0;
    // The coefficients are those of (x - 1)(x - 2)(x - 3)(x - 4) with two zeros on top, so four
    // pairs are expected although the degree argument says 6.
    const auto found = solve ({ 24, -50, 35, -10, 1, 0, 0 }, 6, &written);
    ASSERT_EQ (written, 4);
    std::vector<double> reals;
    for (const auto& r : found)
    {
        EXPECT_EQ (r.imag(), 0.0);
        reals.push_back (r.real());
    }
    // The order is not under test, and sorting lets index i be compared with the root i + 1.
    std::sort (reals.begin(), reals.end());
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR (reals[static_cast<size_t> (i)], i + 1.0, 1e-9);
}

TEST (PedalLibRoots, ImaginaryAxisRootsEndWithinTheBudgetAndRepeat)
{
    // The convergence test moves only the real part, so roots on the imaginary axis may exhaust the
    // step budget: the call still ends, what it writes are roots, and equal inputs give equal answers.
    const auto coefficients = polynomialFrom ({}, { { 0, 1.3 }, { 0, 2.7 }, { 0, 0.45 } });
    int first = 0;
    int second = 0;
    const auto a = solve (coefficients, 6, &first);
    const auto b = solve (coefficients, 6, &second);
    EXPECT_EQ (first, second);
    EXPECT_EQ (a, b);
    // Checks only the pairs that were written, so a short or empty answer passes. Horner's scheme
    // puts each root back into the polynomial, whose value there must be close to zero.
    for (const auto& root : a)
    {
        Complex value (0.0);
        for (int k = 6; k >= 0; --k)
            value = value * root + coefficients[static_cast<size_t> (k)];
        EXPECT_LT (std::abs (value), 1e-6) << root;
    }
}

TEST (PedalLibRoots, RootArrays)
{
    // Really a quadratic passed as degree 3. The returned array has one entry per requested
    // degree, and the one without a root reads as zero.
    std::vector<double> c { 2, -3, 1, 0 };
    const auto roots = getPolynomialRoots (c.data(), 3);
    ASSERT_EQ (roots.size(), 3u);
    EXPECT_DOUBLE_EQ (roots[0].real(), 2.0);
    EXPECT_DOUBLE_EQ (roots[1].real(), 1.0);
    EXPECT_EQ (roots[2], Complex (0.0, 0.0));
    EXPECT_TRUE (getPolynomialRoots (c.data(), 0).empty());

    // The fixed-array forms allocate nothing, as the audio thread needs.
    auto sixth = polynomialFrom ({ 0.5, -0.7 }, { { -1, 2 }, { -0.25, 0.5 } });
    // Six pairs of real and imaginary part. The buffer and the polynomial are set up before the
    // counting starts, because polynomialFrom allocates vectors itself.
    double out[12];
    const int allocations = corvane::test::AllocationCounter::countOnThisThread (
        [&]
        {
            getPolynomialRoots (sixth.data(), 6, out);
            findPolynomialRoots (sixth.data(), out, 6);
        });
    EXPECT_EQ (allocations, 0);
}

//==============================================================================
Complex evaluate (const double* c, int order, Complex x)
{
    // Horner's scheme from the highest power down. It serves both sides of the response test: x is
    // s for the analog polynomials and z^-1 for the digital ones.
    Complex value (0.0);
    for (int k = order; k >= 0; --k)
        value = value * x + c[k];
    return value;
}

// The section is w / (s + w). Putting s = K (1 - z^-1) / (1 + z^-1) with K = 2 * 48000 gives w (1
// + z^-1) over (w + K) + (w - K) z^-1. Dividing by w + K makes the first denominator entry 1, the
// numerator entries about 0.0614 and the second denominator entry about -0.877.
TEST (PedalLibBilinear, FirstOrderSection)
{
    const double w = 2.0 * 3.141592653589793 * 1000.0;
    const double K = 96000.0;
    const double aDen[] = { w, 1.0 };
    const double aNum[] = { w, 0.0 };
    double dDen[2];
    double dNum[2];
    bilinearTransform (aDen, aNum, dDen, dNum, 1, 48000.0f);
    EXPECT_DOUBLE_EQ (dDen[0], 1.0);
    EXPECT_DOUBLE_EQ (dDen[1], (w - K) / (w + K));
    EXPECT_DOUBLE_EQ (dNum[0], w / (w + K));
    EXPECT_DOUBLE_EQ (dNum[1], w / (w + K));

    // At order 0 only the normalisation is left: 3 / 2 = 1.5 over 1.
    const double constantDen[] = { 2.0 };
    const double constantNum[] = { 3.0 };
    bilinearTransform (constantDen, constantNum, dDen, dNum, 0, 48000.0f);
    EXPECT_EQ (dDen[0], 1.0);
    EXPECT_EQ (dNum[0], 1.5);
}

TEST (PedalLibBilinear, DigitalResponseIsTheAnalogOneAtTheWarpedFrequency)
{
    const double aDen[7] = { 1.2e24, 3.1e20, 4.0e16, 2.2e12, 6.0e7, 900.0, 1.0 };
    const double aNum[7] = { 2.0e22, 1.0e19, 3.0e14, 1.0e10, 4.0e5, 2.0, 0.0 };
    double dDen[7];
    double dNum[7];
    const float rate = 44100.0f;
    bilinearTransformOrder6 (aDen, aNum, dDen, dNum, rate);
    EXPECT_EQ (dDen[0], 1.0);
    for (double omega : { 0.001, 0.05, 0.3, 1.0, 2.5 })
    {
        const Complex zInverse = std::polar (1.0, -omega);
        const Complex digital = evaluate (dNum, 6, zInverse) / evaluate (dDen, 6, zInverse);
        // The transform maps the digital frequency omega, in radians per sample, to 2 * rate * tan
        // (omega / 2) on the analog axis. At omega = 1 that is about 48184 rad/s instead of 44100,
        // so comparing at the unwarped frequency would fail.
        const Complex s (0.0, 2.0 * rate * std::tan (omega / 2.0));
        const Complex analog = evaluate (aNum, 6, s) / evaluate (aDen, 6, s);
        EXPECT_NEAR (std::abs (digital - analog) / std::abs (analog), 0.0, 1e-8) << omega;
    }
}

TEST (PedalLibBilinear, EveryOrderAgreesWithThePaddedOrderSix)
{
    const double aDen[7] = { 5.0e9, 2.0e5, 3.0, 0, 0, 0, 0 };
    const double aNum[7] = { 1.0e9, 0.0, 1.0, 0, 0, 0, 0 };
    double sixDen[7];
    double sixNum[7];
    bilinearTransformOrder6 (aDen, aNum, sixDen, sixNum, 96000.0f);
    for (int order = 2; order <= 6; ++order)
    {
        // Zeroed so that entries above the order compare equal to the padded result even if a call
        // writes only order + 1 of them.
        double dDen[7] = {};
        double dNum[7] = {};
        bilinearTransform (aDen, aNum, dDen, dNum, order, 96000.0f);
        for (int k = 0; k <= 6; ++k)
        {
            EXPECT_EQ (dDen[k], sixDen[k]) << "order " << order << " k " << k;
            EXPECT_EQ (dNum[k], sixNum[k]) << "order " << order << " k " << k;
        }
    }
    // Substituting with a fixed order of 6 would leave a common factor (1 + z^-1)^4 in both
    // polynomials and fill these entries. Exact zeros show that the true order, 2, was used.
    for (int k = 3; k <= 6; ++k)
        EXPECT_EQ (sixDen[k], 0.0);

    // Order 7 is beyond the supported range and would need an eighth coefficient, which aDen and
    // aNum do not have; the call must leave the output as it was.
    double untouched[2] = { 7.0, 7.0 };
    bilinearTransform (aDen, aNum, untouched, untouched, 7, 96000.0f);
    EXPECT_EQ (untouched[0], 7.0);
}
} // namespace
