#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

// Signals and closed-form responses for the tests of circuit models: analog and digital transfer
// functions held as coefficient arrays in ascending powers, and a plucked-string test tone.
namespace corvane::test
{

// N(x) / D(x) of two polynomials held in ascending powers of x.
inline std::complex<double> rationalAt (const double* denominator, const double* numerator, int order,
                                        std::complex<double> x)
{
    std::complex<double> num = 0.0, den = 0.0, power = 1.0;
    for (int i = 0; i <= order; ++i)
    {
        num += numerator[i] * power;
        den += denominator[i] * power;
        power *= x;
    }
    return num / den;
}

// |H(j 2 pi f)| in dB of an analog transfer function held in ascending powers of s.
inline double analogResponseDb (const double* denominator, const double* numerator, int order, double hz)
{
    const std::complex<double> s (0.0, 2.0 * M_PI * hz);
    return 20.0 * std::log10 (std::abs (rationalAt (denominator, numerator, order, s)));
}

// |H(e^jw)| in dB of a digital transfer function (ascending powers of z^-1).
inline double digitalResponseDb (const double* denominator, const double* numerator, int order, double hz, double rate)
{
    const std::complex<double> zInv = std::polar (1.0, -2.0 * M_PI * hz / rate);
    return 20.0 * std::log10 (std::abs (rationalAt (denominator, numerator, order, zInv)));
}

// Gain at DC (z = 1) of a digital filter.
inline double digitalDcGain (const double* denominator, const double* numerator, int order)
{
    double num = 0.0, den = 0.0;
    for (int i = 0; i <= order; ++i)
    {
        num += numerator[i];
        den += denominator[i];
    }
    return num / den;
}

// True when the real polynomial (ascending powers of s) changes sign on the negative real
// axis between s = -2 pi f (1 - tolerance) and s = -2 pi f (1 + tolerance): a real root
// (a pole or zero) near f Hz.
inline bool hasRealRootNear (const double* poly, int order, double hz, double tolerance = 0.01)
{
    auto at = [&] (double s)
    {
        double v = 0.0;
        for (int i = order; i >= 0; --i)
            v = v * s + poly[i];
        return v;
    };
    const double w = 2.0 * M_PI * hz;
    return at (-w * (1.0 - tolerance)) * at (-w * (1.0 + tolerance)) < 0.0;
}

// A decaying plucked string: the fundamental hz and its second and third harmonics at the given
// weights, exp(-decay t) envelope, n samples at rate.
inline std::vector<double> pluck (double rate, int n, double amplitude, double hz = 110.0, double decay = 3.0,
                                  double second = 0.5, double third = 0.25)
{
    std::vector<double> x ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        x[(size_t) i] = amplitude * std::exp (-decay * t)
                        * (std::sin (2.0 * M_PI * hz * t) + second * std::sin (2.0 * M_PI * (2.0 * hz) * t)
                           + third * std::sin (2.0 * M_PI * (3.0 * hz) * t));
    }
    return x;
}

// A phrase of three plucked notes (Karplus-Strong strings excited by noise from a fixed seed), each
// ringing on under the next, normalised to a peak of `amplitude`: the input of the golden renders.
std::vector<double> pluckedPhrase (double rate, int length, double amplitude);

struct BlockSummary
{
    bool finite = true;
    double peak = 0.0;
    double rms = 0.0;
};

inline BlockSummary summarise (const std::vector<double>& y)
{
    BlockSummary s;
    double sum = 0.0;
    for (double v : y)
    {
        s.finite = s.finite && std::isfinite (v);
        s.peak = std::max (s.peak, std::abs (v));
        sum += v * v;
    }
    s.rms = y.empty() ? 0.0 : std::sqrt (sum / (double) y.size());
    return s;
}

} // namespace corvane::test
