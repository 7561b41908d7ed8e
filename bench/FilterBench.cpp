#include "framework/dsp/FilterParameterChangeSmoother.h"
#include "framework/dsp/IIRFilter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

using namespace Norvex;

// Two RC stages with pot-controlled resistors, cascaded: a fourth-order analog function whose
// coefficients come from component values, as a tone circuit's would.
class TwoPotFourthOrderFilter : public ParametricIIRFilter<double, 4, 2, TDFII>
{
public:
    TwoPotFourthOrderFilter()
    {
        parameters[0] = 0.5f;
        parameters[1] = 0.5f;
        updateCoefficients();
    }

    void updateCoefficients() override
    {
        const double r1 = 1000.0 + 250000.0 * parameters[0];
        const double r2 = 1000.0 + 250000.0 * parameters[1];
        const double t1 = r1 * 22e-9;
        const double t2 = r2 * 4.7e-9;
        // (1 + t1 s)^2 (1 + t2 s)^2 below a band-limited numerator.
        const double p[3] = { 1.0, 2.0 * t1, t1 * t1 };
        const double q[3] = { 1.0, 2.0 * t2, t2 * t2 };
        for (int k = 0; k <= 4; ++k)
            analogDenominator[k] = 0.0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                analogDenominator[i + j] += p[i] * q[j];
        analogNumerator[0] = 1.0;
        analogNumerator[1] = t2;
        analogNumerator[2] = 0.25 * t1 * t2;
        analogNumerator[3] = 0.0;
        analogNumerator[4] = 0.0;
        updateDigitalCoefficients();
    }
};

std::vector<double> makeBlock (size_t n)
{
    std::vector<double> block (n);
    for (size_t i = 0; i < n; ++i)
        block[i] = 0.5 * std::sin (0.031 * static_cast<double> (i));
    return block;
}

// Per-sample cost of a fourth-order transposed-direct-form-II filter at rest.
void BM_FourthOrderTdf2 (benchmark::State& state)
{
    TwoPotFourthOrderFilter filter;
    filter.setSampleRate (48000.0f);
    const auto input = makeBlock (static_cast<size_t> (state.range (0)));
    std::vector<double> output (input.size());
    for (auto _ : state)
    {
        filter.processBlock (input.data(), output.data(), static_cast<int> (input.size()));
        benchmark::DoNotOptimize (output.data());
    }
    state.SetItemsProcessed (state.iterations() * state.range (0));
}
BENCHMARK (BM_FourthOrderTdf2)->Arg (64)->Arg (512);

// Per-sample cost of the same filter behind a smoother that is gliding on every sample
// (a coefficient computation and a bilinear transform per sample at 48 kHz).
void BM_SmoothedFilterGliding (benchmark::State& state)
{
    FilterParameterChangeSmoother<double, TwoPotFourthOrderFilter> smoother (
        std::make_unique<TwoPotFourthOrderFilter>());
    smoother.setSampleRate (48000.0f);
    const auto input = makeBlock (static_cast<size_t> (state.range (0)));
    std::vector<double> output (input.size());
    bool up = true;
    for (auto _ : state)
    {
        // Far targets that flip every block keep the glide going.
        smoother.setTarget (0, up ? 1.0f : 0.0f);
        smoother.setTarget (1, up ? 0.0f : 1.0f);
        up = ! up;
        smoother.processBlock (input.data(), output.data(), static_cast<int> (input.size()));
        benchmark::DoNotOptimize (output.data());
    }
    state.SetItemsProcessed (state.iterations() * state.range (0));
}
BENCHMARK (BM_SmoothedFilterGliding)->Arg (64)->Arg (512);

// The same smoother at rest, for comparison.
void BM_SmoothedFilterAtRest (benchmark::State& state)
{
    FilterParameterChangeSmoother<double, TwoPotFourthOrderFilter> smoother (
        std::make_unique<TwoPotFourthOrderFilter>());
    smoother.setSampleRate (48000.0f);
    const auto input = makeBlock (static_cast<size_t> (state.range (0)));
    std::vector<double> output (input.size());
    for (auto _ : state)
    {
        smoother.processBlock (input.data(), output.data(), static_cast<int> (input.size()));
        benchmark::DoNotOptimize (output.data());
    }
    state.SetItemsProcessed (state.iterations() * state.range (0));
}
BENCHMARK (BM_SmoothedFilterAtRest)->Arg (512);

} // namespace
