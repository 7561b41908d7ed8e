#pragma once

#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace corvane::test
{

/** Schroeder reverberation time from an impulse response's energy: twice the time the backward
    integrated energy takes to fall from -5 dB to -35 dB (T30 scaled to 60 dB), in seconds. Returns
    a negative value when the response does not fall that far. */
inline double schroederT30 (const std::vector<double>& energyPerSample, double sampleRate)
{
    std::vector<double> remaining (energyPerSample.size() + 1, 0.0);
    for (size_t i = energyPerSample.size(); i-- > 0;)
        remaining[i] = remaining[i + 1] + energyPerSample[i];
    const double total = remaining[0];
    long start = -1, end = -1;
    for (size_t i = 0; i < energyPerSample.size(); ++i)
    {
        const double level = 10.0 * std::log10 (remaining[i] / total);
        if (start < 0 && level <= -5.0)
            start = (long) i;
        if (end < 0 && level <= -35.0)
        {
            end = (long) i;
            break;
        }
    }
    if (start < 0 || end < 0)
        return -1.0;
    return 2.0 * (double) (end - start) / sampleRate;
}

/** Uniform noise in [-1, 1) from a fixed seed. */
inline std::vector<double> uniformNoise (size_t n, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<double> distribution (-1.0, 1.0);
    std::vector<double> x (n);
    for (auto& v : x)
        v = distribution (generator);
    return x;
}

struct StereoStatistics
{
    double leftEnergy = 0.0;
    double rightEnergy = 0.0;
    double correlation = 0.0;
};

inline StereoStatistics stereoStatistics (const std::vector<double>& left, const std::vector<double>& right)
{
    StereoStatistics s;
    double cross = 0.0;
    for (size_t i = 0; i < left.size(); ++i)
    {
        s.leftEnergy += left[i] * left[i];
        s.rightEnergy += right[i] * right[i];
        cross += left[i] * right[i];
    }
    s.correlation = cross / std::sqrt (s.leftEnergy * s.rightEnergy);
    return s;
}

} // namespace corvane::test
