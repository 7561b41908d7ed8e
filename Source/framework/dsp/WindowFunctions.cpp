/*
 * Computes sampled window shapes and windowed-sinc filter kernels into arrays owned by the caller.
 * computeWindow() picks a formula by type number; most shapes are evaluated straight from the
 * sample index, while the Blackman-Harris and Gaussian ones use recurrences that fill both halves
 * at once. designWindowedSinc() builds an ideal low-pass response around the same centre (n - 1) /
 * 2 and multiplies it by such a window. The Kaiser shape and the public Bessel function share one
 * power series. No state is kept between calls, so results depend on the arguments alone.
 */
#include "framework/dsp/WindowFunctions.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace Norvex
{
namespace
{
constexpr double pi = std::numbers::pi;

// Takes y^2/4 instead of y, so the Kaiser window can scale the argument by 1 - r^2 without a
// square root. Each term is the previous one times quarterSquare / k^2: for 1 the sum runs 1, 2,
// 2.25, 2.2778 and so on. For 0 the second pass adds nothing and the result is 1.
double besselI0FromQuarterSquare (double quarterSquare)
{
    // Sum of (y^2/4)^k / (k!)^2 until a term no longer changes the sum by more than 1e-15.
    double sum = 0.0;
    double term = 1.0;
    for (int k = 1;; ++k)
    {
        const double before = sum;
        sum += term;
        // The difference is taken between the rounded sums, so for large sums, where 1e-15 is
        // below the spacing of doubles, the loop ends once a term is rounded away entirely.
        if (sum - before <= 1.0e-15)
            break;
        term *= quarterSquare / (double (k) * double (k));
    }
    return sum;
}

// Blackman-Harris windows as polynomials in x = -cos(phi), x advanced by a rotating phasor,
// computed for the first half and mirrored.
template <int Terms>
void polynomialCosineWindow (double* output, int32_t n, const double (&p)[Terms])
{
    auto evaluate = [&p] (double x)
    {
        double value = p[Terms - 1];
        for (int t = Terms - 2; t >= 0; --t)
            value = value * x + p[t];
        return value;
    };
    if (n == 1)
    {
        // At x = 1 the value is the sum of the coefficients, the window's peak. Returning here
        // also keeps the division by n - 1 below from seeing zero.
        output[0] = evaluate (1.0);
        return;
    }
    const double step = 2.0 * pi / double (n - 1);
    const double stepCos = std::cos (step), stepSin = std::sin (step);
    double c = -1.0, s = 0.0; // phasor at angle pi
    // For odd n the last pass writes the centre onto itself. For even n it goes one past the
    // middle and rewrites the two central points with their mirror values: with n = 4, i = 2
    // writes indices 2 and 1 again.
    for (int32_t i = 0; i <= n / 2; ++i)
    {
        const double value = evaluate (c);
        output[i] = value;
        output[n - 1 - i] = value;
        const double nc = c * stepCos - s * stepSin;
        s = c * stepSin + s * stepCos;
        c = nc;
    }
}

// Samples exp(-2 d^2 / (3n)^2), d being the distance from the centre, with multiplications only.
// For odd n the factors q, q^3, q^5 accumulate to q^(d^2): n = 5 gives 1, then q = 0.9911, then
// q^4 = 0.9651.
void gaussianWindow (double* output, int32_t n)
{
    const double width = 3.0 * double (n);
    const double widthSquared = width * width;
    if (n % 2 == 1)
    {
        const int32_t centre = n / 2;
        const double q = std::exp (-2.0 / widthSquared);
        const double q2 = q * q;
        output[centre] = 1.0;
        double value = 1.0, multiplier = q;
        for (int32_t j = 1; j <= centre; ++j)
        {
            value *= multiplier;
            multiplier *= q2;
            output[centre - j] = value;
            output[centre + j] = value;
        }
    }
    else
    {
        const int32_t right = n / 2;
        // For even n the distances are 0.5, 1.5, 2.5 and so on. The first value is m, and the step
        // to the next distance multiplies by m^8, then m^16, then m^24.
        const double m = std::exp (-0.5 / widthSquared);
        const double m8 = std::pow (m, 8.0);
        double value = m, multiplier = m8;
        for (int32_t j = 0; j < right; ++j)
        {
            output[right - 1 - j] = value;
            output[right + j] = value;
            value *= multiplier;
            multiplier *= m8;
        }
    }
}
} // namespace

double besselI0 (double y)
{
    return besselI0FromQuarterSquare (0.25 * y * y);
}

void computeWindow (double* output, int32_t n, int32_t type)
{
    if (n < 1 || type < 0 || type > 15)
        return;

    const double count = double (n);
    const double middle = (count - 1.0) / 2.0;
    // A single point sits at the window's centre, where phi = pi and i - M = 0; using the
    // denominators below for it would divide by zero.
    const bool single = n == 1;
    auto phi = [&] (int32_t i) { return single ? pi : 2.0 * pi * double (i) / (count - 1.0); };

    switch (type)
    {
        case BartlettWindow:
            // The end points are 0: n = 5 gives 0, 0.5, 1, 0.5, 0. TriangularWindow below has
            // non-zero ends instead: 0.2, 0.6, 1, 0.6, 0.2.
            for (int32_t i = 0; i < n; ++i)
                output[i] = single ? 1.0 : 1.0 - 2.0 * std::fabs (double (i) - middle) / (count - 1.0);
            break;
        case BartlettHannWindow:
            for (int32_t i = 0; i < n; ++i)
            {
                const double position = single ? 0.5 : double (i) / (count - 1.0);
                output[i] = 0.62 - 0.48 * std::fabs (position - 0.5) - 0.38 * std::cos (phi (i));
            }
            break;
        case BlackmanWindow:
            for (int32_t i = 0; i < n; ++i)
                output[i] = 0.42 - 0.5 * std::cos (phi (i)) + 0.08 * std::cos (2.0 * phi (i));
            break;
        case BlackmanHarris3Window:
        {
            const double p[3] = { 0.34401, 0.49755, 0.15844 };
            polynomialCosineWindow (output, n, p);
            break;
        }
        case BlackmanHarris4Window:
        {
            const double p[4] = { 0.21747, 0.45325, 0.28256, 0.04672 };
            polynomialCosineWindow (output, n, p);
            break;
        }
        case SineWindow:
            for (int32_t i = 0; i < n; ++i)
                output[i] = single ? 1.0 : std::cos (pi * double (i) / (count - 1.0) - pi / 2.0);
            break;
        case FlatTopWindow:
            for (int32_t i = 0; i < n; ++i)
            {
                const double a = phi (i);
                output[i] = 1.0 - 1.93 * std::cos (a) + 1.29 * std::cos (2.0 * a) - 0.388 * std::cos (3.0 * a)
                            + 0.028 * std::cos (4.0 * a);
            }
            break;
        case GaussianWindow: gaussianWindow (output, n); break;
        case HammingWindow:
            for (int32_t i = 0; i < n; ++i)
                output[i] = 0.54 - 0.46 * std::cos (phi (i));
            break;
        case PeriodicHammingNormalisedWindow:
            // Divides by n instead of n - 1, so the point after the last would repeat the first.
            // The cosine then sums to zero for n of 2 or more, and the entries add up to (25/46) /
            // 0.54, about 1.006.
            for (int32_t i = 0; i < n; ++i)
                output[i] = (25.0 / 46.0 - (21.0 / 46.0) * std::cos (2.0 * pi * double (i) / count)) / (0.54 * count);
            break;
        case HannWindow:
            for (int32_t i = 0; i < n; ++i)
                output[i] = 0.5 * (1.0 - std::cos (phi (i)));
            break;
        case KaiserWindow:
        {
            constexpr double betaQuarterSquare = 22.206609902451056; // (3 pi / 2)^2
            const double denominator = besselI0FromQuarterSquare (betaQuarterSquare);
            for (int32_t i = 0; i < n; ++i)
            {
                const double r = single ? 0.0 : (double (i) - middle) / middle;
                const double inside = 1.0 - r * r;
                // The ratio is I0(3 pi sqrt(1 - r^2)) / I0(3 pi): 1 at the centre and about 0.0006
                // at the ends, where the argument is 0.
                output[i] = besselI0FromQuarterSquare (betaQuarterSquare * (inside > 0.0 ? inside : 0.0)) / denominator;
            }
            break;
        }
        case LanczosWindow:
            for (int32_t i = 0; i < n; ++i)
            {
                const double a = single ? 0.0 : pi * (2.0 * double (i) / (count - 1.0) - 1.0);
                output[i] = a == 0.0 ? 1.0 : std::sin (a) / a;
            }
            break;
        case RectangularWindow:
            for (int32_t i = 0; i < n; ++i)
                output[i] = 1.0;
            break;
        case TriangularWindow:
            for (int32_t i = 0; i < n; ++i)
                output[i] = (count / 2.0 - std::fabs (double (i) - middle)) * 2.0 / count;
            break;
        case WelchWindow:
            for (int32_t i = 0; i < n; ++i)
            {
                // Dividing by n + 1 puts the zeros one step outside the array: n = 3 gives 0.75,
                // 1, 0.75.
                const double r = (2.0 * double (i) - (count - 1.0)) / (count + 1.0);
                output[i] = 1.0 - r * r;
            }
            break;
        default: break;
    }
}

void designWindowedSinc (double* output, int32_t n, int32_t windowType, float cutoff)
{
    if (n < 1)
    {
        computeWindow (output, n, windowType);
        return;
    }
    // The window starts as zeros, so a type that computeWindow() rejects yields an all-zero
    // kernel.
    std::vector<double> sinc (size_t (n), 0.0);
    std::vector<double> window (size_t (n), 0.0);
    const double middle = (double (n) - 1.0) / 2.0;
    const double c = double (cutoff);
    for (int32_t i = 0; i < n; ++i)
    {
        const double offset = double (i) - middle;
        // At the centre the quotient would be 0/0, so its limit 2c is used; this happens for odd n
        // only. With a cut-off of 0.25 the centre is 0.5 and its neighbours are 1/pi, about 0.318.
        sinc[size_t (i)] = offset == 0.0 ? 2.0 * c : std::sin (2.0 * pi * c * offset) / (pi * offset);
    }
    computeWindow (window.data(), n, windowType);
    for (int32_t i = 0; i < n; ++i)
        output[i] = sinc[size_t (i)] * window[size_t (i)];
}
} // namespace Norvex
