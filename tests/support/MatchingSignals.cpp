/*
 * Builds repeatable float signals: seeded noise, a sweep laid over that noise, and either one
 * convolved with a short filter.
 */
#include "support/MatchingSignals.h"

#include <cmath>
#include <random>

namespace corvane::test
{
std::vector<float> matchingWhiteNoise (size_t samples, uint32_t seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> value (-0.5f, 0.5f);
    std::vector<float> x (samples);
    for (float& v : x)
        v = value (random);
    return x;
}

std::vector<float> matchingTestSignal (size_t samples)
{
    constexpr double pi = 3.14159265358979323846;
    constexpr double rate = 44100.0;
    std::vector<float> x = matchingWhiteNoise (samples, 99);
    const double duration = static_cast<double> (samples) / rate;
    // ln(20000 / 20): the phase below has the instantaneous frequency 20 * exp(t / duration * k),
    // so it starts at 20 Hz and reaches 20 * 1000 = 20 kHz at the end, whatever the length.
    const double k = std::log (1000.0);
    for (size_t i = 0; i < samples; ++i)
    {
        const double t = static_cast<double> (i) / rate;
        const double phase = 2.0 * pi * 20.0 * duration / k * (std::exp (t / duration * k) - 1.0);
        // x[i] still holds noise within 0.5 of zero when read here, so the noise adds at most
        // 0.025 to the sweep's 0.4.
        x[i] = static_cast<float> (0.4 * std::sin (phase) + 0.05 * x[i]);
    }
    return x;
}

std::vector<float> throughFir (const std::vector<float>& signal, const std::vector<float>& taps)
{
    std::vector<float> y (signal.size(), 0.0f);
    // j <= i keeps the index from going below zero, and the tail past the input's end is dropped:
    // signal {2, 4} through taps {1, 0.5} gives {2, 5}.
    for (size_t i = 0; i < signal.size(); ++i)
        for (size_t j = 0; j < taps.size() && j <= i; ++j)
            y[i] += taps[j] * signal[i - j];
    return y;
}
} // namespace corvane::test
