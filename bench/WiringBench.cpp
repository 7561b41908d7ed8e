#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// Proves the benchmark wiring: a plain gain loop over one audio block.
static void BM_GainLoop (benchmark::State& state)
{
    std::vector<double> block (static_cast<size_t> (state.range (0)), 0.25);
    for (auto _ : state)
    {
        for (auto& sample : block)
            sample = sample * 0.999 + 1.0e-9;
        benchmark::DoNotOptimize (block.data());
    }
    state.SetItemsProcessed (state.iterations() * state.range (0));
}
BENCHMARK (BM_GainLoop)->Arg (64)->Arg (512);
