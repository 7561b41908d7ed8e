#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace corvane::test
{
// Amplitude of the component at `hz` in a Hann-weighted stretch of `length` samples from `from`.
template <typename T>
double toneLevel (const std::vector<T>& x, std::size_t from, std::size_t length, double hz, double rate = 44100.0)
{
    constexpr double twoPi = 6.283185307179586;
    double re = 0.0, im = 0.0, weights = 0.0;
    for (std::size_t i = 0; i < length; ++i)
    {
        const double w = 0.5 * (1.0 - std::cos (twoPi * (double) i / (double) length));
        re += w * (double) x[from + i] * std::cos (twoPi * hz * (double) i / rate);
        im += w * (double) x[from + i] * std::sin (twoPi * hz * (double) i / rate);
        weights += w;
    }
    return 2.0 * std::sqrt (re * re + im * im) / weights;
}
} // namespace corvane::test
