// The fuzz pedal at the core's internal rate (four times 44.1 kHz): the whole model per sample
// (circuit solve, impedance and peak sections, factorised tone cascade), and the rebuild of the tone
// cascade that a knob move triggers on the audio thread, timed as the one block that carries it.
#include "dsp/pedals/lib/WayHugeSwollenPickleMKII.h"
#include "framework/dsp/ScopedFlushDenormals.h"

#include "CpuTime.h"

#include "SmokeRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
using NorvexLib::WayHugeSwollenPickleMKII;

constexpr double rate = 176400.0;
constexpr double twoPi = 6.283185307179586;

std::vector<double> pluckedNote (size_t length)
{
    std::vector<double> s (length);
    for (size_t n = 0; n < length; ++n)
    {
        const double t = static_cast<double> (n) / rate;
        s[n] = 0.3 * std::exp (-3.0 * t) * (std::sin (twoPi * 110.0 * t) + 0.5 * std::sin (twoPi * 220.0 * t));
    }
    return s;
}

void BM_FuzzModelAt176400 (benchmark::State& state)
{
    Norvex::ScopedFlushDenormals flush;
    const int blockSize = static_cast<int> (state.range (0));
    WayHugeSwollenPickleMKII model;
    model.applySampleRate (static_cast<float> (rate));
    const auto input = pluckedNote (static_cast<size_t> (rate));
    std::vector<double> output (static_cast<size_t> (blockSize));

    size_t position = 0;
    for (auto _ : state)
    {
        if (position + static_cast<size_t> (blockSize) > input.size())
            position = 0;
        model.processMono (input.data() + position, output.data(), blockSize);
        position += static_cast<size_t> (blockSize);
        benchmark::DoNotOptimize (output.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_FuzzModelAt176400)->Arg (64)->Arg (512);

// Each iteration moves the tone knobs to new random positions (most moves start a crossfade, so the
// rebuild also solves both polynomials) and times only the next 64-sample block, which rebuilds the
// cascade. The rest of the crossfade runs untimed. Counter: the slowest such block.
void BM_FuzzToneRebuildBlock (benchmark::State& state)
{
    Norvex::ScopedFlushDenormals flush;
    constexpr int blockSize = 64;
    WayHugeSwollenPickleMKII model;
    model.applySampleRate (static_cast<float> (rate));
    const auto input = pluckedNote (static_cast<size_t> (blockSize));
    std::vector<double> output (blockSize);
    std::vector<double> settle (4096);

    std::mt19937 random (11);
    std::uniform_real_distribution<float> knob (0.0f, 1.0f);
    double slowest = 0.0;
    for (auto _ : state)
    {
        for (int index : { WayHugeSwollenPickleMKII::VoiceParameter, WayHugeSwollenPickleMKII::FilterParameter,
                           WayHugeSwollenPickleMKII::ScoopParameter, WayHugeSwollenPickleMKII::LoudnessParameter })
            model.applyParameter (index, knob (random));

        const double start = corvane::bench::threadCpuSeconds();
        model.processMono (input.data(), output.data(), blockSize);
        const double seconds = corvane::bench::threadCpuSeconds() - start;
        state.SetIterationTime (seconds);
        slowest = std::max (slowest, seconds);
        benchmark::DoNotOptimize (output.data());

        // Let the crossfade finish so the next move rebuilds at once.
        model.processMono (settle.data(), settle.data(), static_cast<int> (settle.size()));
    }
    state.counters["slowestBlockUs"] = slowest * 1e6;
}
BENCHMARK (BM_FuzzToneRebuildBlock)->UseManualTime()->Iterations (corvane::bench::runCount (2000));
} // namespace
