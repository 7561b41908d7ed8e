/*
 * Searches for one root at a time with complex Laguerre steps, divides what it finds out of the
 * coefficients in place, and solves the last degree one or two by formula. The polynomial still to
 * be solved sits between indices `low` and `top`: the leading coefficient stays where it is and
 * each division raises `low`, leaving remainders below it that the search no longer evaluates. The
 * wrappers zero the output before the search, so an early return leaves zeros and not stale
 * values.
 */
#include "dsp/pedals/lib/PolynomialRoots.h"

#include <cmath>
#include <cstdint>

namespace NorvexLib
{
namespace
{
using Complex = std::complex<double>;

constexpr double initialTolerance = 5.960464477539062e-14;
constexpr int stepsPerRoot = 1000;

// Restart points: a 31-bit generator (values 0 to 2147483647) private to one search, so that no
// lock or shared state is touched on the audio thread and equal inputs give equal roots.
class RestartGenerator
{
public:
    double nextPoint() noexcept
    {
        // The product wraps modulo 2^64 by design. Shifting by 33 leaves 31 bits, so r is never
        // negative: 0 maps to -1 and 2147483647 maps to 1.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const auto r = static_cast<int32_t> (state >> 33);
        return 2.0 * static_cast<double> (r) / 2147483647.0 - 1.0;
    }

private:
    uint64_t state = 0x853c49e6748fea9bull;
};

double squaredMagnitude (Complex z) noexcept
{
    return z.real() * z.real() + z.imag() * z.imag();
}

void writeRoot (double* roots, int& written, double real, double imaginary) noexcept
{
    roots[2 * written] = real;
    roots[2 * written + 1] = imaginary;
    ++written;
}
} // namespace

void findPolynomialRoots (double* c, double* roots, int degree)
{
    int top = 0;
    for (int k = degree; k > 0; --k)
        if (c[k] != 0.0)
        {
            top = k;
            break;
        }

    int written = 0;
    int low = 0;
    // Each zero coefficient at the low end is a root at the origin. For {0, 0, 3, 1} two zero
    // roots are written, low becomes 2, and the remaining 3 + x gives -3.
    if (top >= 1 && c[0] == 0.0)
        for (int k = 1;; ++k)
        {
            writeRoot (roots, written, 0.0, 0.0);
            low = k;
            if (k == top || c[k] != 0.0)
                break;
        }

    int remaining = top - low;
    // Shared by all roots of the call, whereas stepsPerRoot limits one run from one starting
    // point.
    int budget = degree * 1000;
    RestartGenerator generator;

    while (remaining > 2)
    {
        double largest = 0.0;
        for (int k = low; k < top; ++k)
            largest = std::max (largest, std::fabs (c[k]));
        // No root lies further out than this bound, and c[top] is not zero by the choice of top.
        // For x^3 - 8 it is 9, so a point beyond 18 (squared: 324) is abandoned.
        const double bound = 1.0 + largest / std::fabs (c[top]);
        const double escape = 4.0 * bound * bound;
        const double n = static_cast<double> (remaining);

        Complex x (0.0, 0.0);
        int steps = 0;
        double tolerance = initialTolerance;
        const auto restart = [&]
        {
            x = Complex (generator.nextPoint(), 0.0);
            steps = 0;
            tolerance = initialTolerance;
        };

        for (;;)
        {
            // Horner: the value, the derivative and half the second derivative, and the value at a
            // point moved by the tolerance along the real axis.
            const Complex moved ((1.0 + tolerance) * x.real(), x.imag());
            Complex p (c[top], 0.0);
            Complex pMoved (c[top], 0.0);
            Complex dp (0.0, 0.0);
            Complex halfD2p (0.0, 0.0);
            for (int k = top - 1; k >= low; --k)
            {
                // Highest derivative first: each line needs the value the next line is about to
                // overwrite.
                halfD2p = halfD2p * x + dp;
                dp = dp * x + p;
                p = p * x + c[k];
                pMoved = pMoved * moved + c[k];
            }

            // Accepted when the value is no larger than a relative step of the tolerance would make it.
            if (squaredMagnitude (p) <= squaredMagnitude (pMoved - p))
                break;

            if (budget < 1)
                return;
            if (steps >= stepsPerRoot)
            {
                restart();
                continue;
            }

            // Spent before the two checks that can restart the search, so those restarts also use
            // up the budget and the loop must end.
            --budget;
            const Complex h = (n - 1.0) * ((n - 1.0) * dp * dp - n * p * (2.0 * halfD2p));
            Complex s = std::sqrt (h);
            // Takes the square root that points the same way as dp, so the sum below does not
            // cancel and the step stays moderate.
            if ((dp * std::conj (s)).real() < 0.0)
                s = -s;
            const Complex d = dp + s;
            // Happens for x^3 - 8 at the starting point 0, where both derivatives vanish and no
            // step can be formed.
            if (squaredMagnitude (d) <= 0.0)
            {
                restart();
                continue;
            }
            // The tolerance grows by sqrt(2) per step, which bounds roots that rounding keeps from
            // meeting the strict test.
            tolerance *= 1.4142135;
            x -= n * p / d;
            if (squaredMagnitude (x) > escape)
                restart();
            else
                ++steps;
        }

        // Treats the root as real when its imaginary part is below tolerance^0.75 of its real
        // part, about 1.2e-10 at the initial tolerance.
        if (x.imag() * x.imag() <= std::sqrt (tolerance) * tolerance * (x.real() * x.real()))
        {
            const double r = x.real();
            writeRoot (roots, written, r, 0.0);
            // Synthetic division by (x - r). With r = 1, {-6, 11, -6, 1} becomes {0, 6, -5, 1}:
            // the remainder 0 drops below low and x^2 - 5x + 6 is left.
            for (int k = top - 1; k >= 0; --k)
                c[k] += r * c[k + 1];
            low += 1;
            remaining -= 1;
        }
        else
        {
            writeRoot (roots, written, x.real(), x.imag());
            writeRoot (roots, written, x.real(), -x.imag());
            const double twiceReal = 2.0 * x.real();
            const double modulus = squaredMagnitude (x);
            // Divides by x^2 - twiceReal * x + modulus, the real product of the conjugate pair, so
            // the coefficients stay real.
            for (int j = top; j >= 2; --j)
            {
                c[j - 1] += twiceReal * c[j];
                c[j - 2] -= modulus * c[j];
            }
            low += 2;
            remaining -= 2;
        }
    }

    if (remaining == 1)
    {
        writeRoot (roots, written, -c[top - 1] / c[top], 0.0);
    }
    else if (remaining == 2)
    {
        const double a = c[top];
        const double b = c[top - 1];
        const double c0 = c[top - 2];
        const double discriminant = b * b - 4.0 * a * c0;
        // For x^2 - 5x + 6 the discriminant is 1 and the scale -0.5, which gives 3 and then 2.
        const double scale = -0.5 / a;
        if (discriminant < 0.0)
        {
            const double real = b * scale;
            const double imaginary = scale * std::sqrt (-discriminant);
            writeRoot (roots, written, real, imaginary);
            writeRoot (roots, written, real, -imaginary);
        }
        else
        {
            const double root = std::sqrt (discriminant);
            writeRoot (roots, written, (b - root) * scale, 0.0);
            writeRoot (roots, written, (root + b) * scale, 0.0);
        }
    }
}

void getPolynomialRoots (double* coefficients, unsigned count, double* roots)
{
    for (unsigned i = 0; i < 2 * count; ++i)
        roots[i] = 0.0;
    if (count == 0)
        return;
    // Trimmed here as well, so that the step budget follows the true degree and not `count`.
    int degree = 0;
    for (int k = static_cast<int> (count); k > 0; --k)
        if (coefficients[k] != 0.0)
        {
            degree = k;
            break;
        }
    findPolynomialRoots (coefficients, roots, degree);
}

std::vector<std::complex<double>> getPolynomialRoots (double* coefficients, unsigned count)
{
    std::vector<std::complex<double>> roots (count);
    // std::complex<double> is guaranteed to be laid out as two doubles, real part first, which is
    // the pair format the search writes.
    if (count > 0)
        getPolynomialRoots (coefficients, count, reinterpret_cast<double*> (roots.data()));
    return roots;
}
} // namespace NorvexLib
