#pragma once

#include <cmath>
#include <complex>
#include <vector>

// Signals and closed-form responses shared by the preamp model tests.
namespace PreampTestSignals
{

// |H(j 2 pi f)| in dB of an analog transfer function held in ascending powers of s.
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

// |H(e^jw)| in dB of a digital transfer function (ascending powers of z^-1).
inline double digitalResponseDb (const double* denominator, const double* numerator, int order, double hz, double rate)
{
    const std::complex<double> zInv = std::polar (1.0, -2.0 * M_PI * hz / rate);
    std::complex<double> num = 0.0, den = 0.0, power = 1.0;
    for (int i = 0; i <= order; ++i)
    {
        num += numerator[i] * power;
        den += denominator[i] * power;
        power *= zInv;
    }
    return 20.0 * std::log10 (std::abs (num / den));
}

// Gain at z = 1.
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

// A decaying plucked bass or guitar note with two overtones.
inline std::vector<double> pluck (double rate, int n, double amplitude, double hz = 110.0)
{
    std::vector<double> x ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        x[(size_t) i] = amplitude * std::exp (-3.0 * t)
                        * (std::sin (2.0 * M_PI * hz * t) + 0.5 * std::sin (4.0 * M_PI * hz * t)
                           + 0.25 * std::sin (6.0 * M_PI * hz * t));
    }
    return x;
}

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

} // namespace PreampTestSignals
