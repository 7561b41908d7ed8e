/*
 * Times a mono amp chain sample block by sample block, with the order of the calls being the order
 * of the signal path. The preamp is used twice on purpose, once before the tonestack and once
 * after it, so both calls must go to the same object. The stages after the first work in place on
 * one buffer, while the sine is kept apart so that each iteration starts from the same input.
 */
#include "dsp/amps/poweramp/DefaultPoweramp.h"
#include "dsp/amps/preamps/UberPreamp.h"
#include "dsp/amps/tonestacks/FMVTonestack.h"
#include "framework/dsp/FilterParameterChangeSmoother.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

// The amp path of the core at 176.4 kHz: Uber preamp, FMV tonestack (smoothed),
// after-tonestack stage, level, default power amp. Items are samples.
static void BM_UberFmvPowerampAt176k (benchmark::State& state)
{
    const float rate = 176400.0f;
    Norvex::UberPreamp preamp;
    Norvex::FilterParameterChangeSmoother<double, Norvex::FMVTonestack> tonestack (
        std::make_unique<Norvex::FMVTonestack>());
    Norvex::DefaultPoweramp poweramp;
    preamp.setSampleRate (rate);
    tonestack.setSampleRate (rate);
    poweramp.setSampleRate (rate);

    // As items are samples, the gap between the figures for 1 and 256 shows what the per-call
    // overhead of the chain costs each sample.
    const int blockSize = static_cast<int> (state.range (0));
    std::vector<double> input (static_cast<size_t> (blockSize));
    std::vector<double> block (input.size());
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.2 * std::sin (2.0 * M_PI * 110.0 * static_cast<double> (i) / rate);

    for (auto _ : state)
    {
        preamp.process (input.data(), block.data(), blockSize);
        tonestack.processBlock (block.data(), block.data(), blockSize);
        preamp.processAfterTonestack (block.data(), block.data(), blockSize);
        // The level stage is part of the timed path. It covers the whole block because the buffer
        // was sized to blockSize.
        for (auto& sample : block)
            sample *= 0.2;
        poweramp.process (block.data(), block.data(), blockSize);
        benchmark::DoNotOptimize (block.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_UberFmvPowerampAt176k)->Arg (1)->Arg (256);
