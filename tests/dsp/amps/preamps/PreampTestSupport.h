#pragma once

#include <cmath>
#include <complex>
#include <vector>

namespace Norvex::PreampTestSupport
{

// Magnitude in dB of an analog transfer function (ascending powers of s) at s = j 2 pi f.
inline double analogResponseDb (const double* denominator, const double* numerator, int order, double hz)
{
    const std::complex<double> s (0.0, 2.0 * M_PI * hz);
    std::complex<double> num = 0.0, den = 0.0, power = 1.0;
    for (int i = 0; i <= order; ++i)
    {
        num += numerator[i] * power;
        den += denominator[i] * power;
        power *= s;
    }
    return 20.0 * std::log10 (std::abs (num / den));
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

// Gain at DC of the digital filter (coefficients with a0 = 1).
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

// A decaying three-partial string tone.
inline std::vector<double> pluck (double rate, int n, double amplitude)
{
    std::vector<double> x ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        x[(size_t) i] = amplitude * std::exp (-3.0 * t)
                        * (std::sin (2.0 * M_PI * 110.0 * t) + 0.5 * std::sin (2.0 * M_PI * 220.0 * t)
                           + 0.25 * std::sin (2.0 * M_PI * 330.0 * t));
    }
    return x;
}

} // namespace Norvex::PreampTestSupport
