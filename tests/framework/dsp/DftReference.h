#pragma once

#include <cmath>
#include <cstddef>
#include <numbers>
#include <random>
#include <vector>

namespace corvane::test
{
// Samples uniform in [-1, 1), the same for the same seed.
inline std::vector<double> randomSignal (std::size_t n, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    std::vector<double> x (n);
    for (auto& v : x)
        v = dist (rng);
    return x;
}

// The usual DFT X[k] = sum x[j] e^(-2 pi i jk/n) for bins 0 .. n/2, summed directly in long double.
struct DftBins
{
    std::vector<double> re, im;
};

inline DftBins directDft (const std::vector<double>& x)
{
    const std::size_t n = x.size();
    std::vector<long double> cosTable (n), sinTable (n);
    for (std::size_t m = 0; m < n; ++m)
    {
        const long double angle = 2.0L * std::numbers::pi_v<long double> * (long double) m / (long double) n;
        cosTable[m] = std::cos (angle);
        sinTable[m] = std::sin (angle);
    }
    DftBins bins;
    bins.re.assign (n / 2 + 1, 0.0);
    bins.im.assign (n / 2 + 1, 0.0);
    for (std::size_t k = 0; k <= n / 2; ++k)
    {
        long double re = 0, im = 0;
        std::size_t index = 0; // j k mod n
        for (std::size_t j = 0; j < n; ++j)
        {
            re += x[j] * cosTable[index];
            im -= x[j] * sinTable[index];
            index += k;
            if (index >= n)
                index -= n;
        }
        bins.re[k] = double (re);
        bins.im[k] = double (im);
    }
    return bins;
}
} // namespace corvane::test
