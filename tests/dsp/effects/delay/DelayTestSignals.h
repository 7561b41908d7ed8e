#pragma once

#include <cstddef>
#include <vector>

namespace corvane::test
{

/** Uniform noise in [-0.5, 0.5) from a fixed seed: the same samples on every platform. */
inline std::vector<double> uniformNoise (std::size_t n, unsigned seed)
{
    std::vector<double> x (n);
    for (auto& v : x)
    {
        seed = seed * 1664525u + 1013904223u;
        v = (double) (seed >> 8) / 16777216.0 - 0.5;
    }
    return x;
}

} // namespace corvane::test
