#include "dsp/pedals/lib/PolynomialRoots.h"

#include <benchmark/benchmark.h>

#include <array>
#include <complex>

namespace
{
using Coefficients = std::array<double, 7>;

// Ascending coefficients of the monic polynomial with the three given conjugate pairs.
Coefficients fromPairs (std::complex<double> a, std::complex<double> b, std::complex<double> c)
{
    Coefficients p {};
    p[0] = 1.0;
    int degree = 0;
    for (const auto& z : { a, b, c })
    {
        const double q[3] = { std::norm (z), -2.0 * z.real(), 1.0 };
        Coefficients product {};
        for (int i = 0; i <= degree; ++i)
            for (int j = 0; j < 3; ++j)
                product[static_cast<size_t> (i + j)] += p[static_cast<size_t> (i)] * q[j];
        p = product;
        degree += 2;
    }
    return p;
}

void runRoots (benchmark::State& state, const Coefficients& polynomial)
{
    std::array<double, 12> roots {};
    for (auto _ : state)
    {
        Coefficients c = polynomial; // the search rewrites its input
        NorvexLib::findPolynomialRoots (c.data(), roots.data(), 6);
        benchmark::DoNotOptimize (roots.data());
    }
}

// The poles of a sixth-order tone circuit in s: spread over four decades, as the factoriser sees them.
void BM_PedalLibRootsDegree6Typical (benchmark::State& state)
{
    runRoots (state, fromPairs ({ -120.0, 35.0 }, { -2200.0, 4100.0 }, { -18000.0, 9000.0 }));
}
BENCHMARK (BM_PedalLibRootsDegree6Typical);

// Roots on the imaginary axis that no double hits exactly: the convergence test, which moves only
// the real part, never passes there, so the search spends its whole budget of 6000 steps.
void BM_PedalLibRootsDegree6ImaginaryAxis (benchmark::State& state)
{
    runRoots (state, fromPairs ({ 0.0, 1.3 }, { 0.0, 2.7 }, { 0.0, 0.45 }));
}
BENCHMARK (BM_PedalLibRootsDegree6ImaginaryAxis);
} // namespace
