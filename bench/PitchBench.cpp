#include "dsp/effects/pitch/GuitarTuner.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

using namespace Norvex;

// The tuner's worst 128-sample block at 48 kHz: the one that completes a hop and runs the analysis
// (two 8192-point transforms and the peak search). "blockShare" is the time over the block period.
void BM_TunerAnalysingBlock (benchmark::State& state)
{
    constexpr int block = 128;
    constexpr double rate = 48000.0;
    GuitarTuner tuner (String ("Guitar Tuner"));
    tuner.setSampleRate ((float) rate);
    tuner.setParameter (GuitarTuner::StatusParameter, 1.0f);

    std::vector<double> signal (8192);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = 0.5 * std::sin (6.283185307179586 * 110.0 * (double) i / rate)
                    + 0.2 * std::sin (6.283185307179586 * 330.0 * (double) i / rate);
    std::vector<double> out (signal.size());
    tuner.processDoubleLayout0 (signal.data(), out.data(), 4096 - block);

    for (auto _ : state)
    {
        tuner.processDoubleLayout0 (signal.data(), out.data(), block);
        benchmark::DoNotOptimize (out.data());
        state.PauseTiming();
        tuner.processDoubleLayout0 (signal.data() + block, out.data(), 1024 - block);
        state.ResumeTiming();
    }
    state.counters["blockShare"] = benchmark::Counter ((double) state.iterations() * block / rate,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_TunerAnalysingBlock)->Unit (benchmark::kMicrosecond);

} // namespace
