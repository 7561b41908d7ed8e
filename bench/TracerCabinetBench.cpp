/*
 * Times two cabinet stages through one shared loop that feeds each of them the same noise block
 * again and again. Each benchmark sets the sample rate and block size, then its own setting, and
 * only afterwards enters the loop, so set-up stays untimed. Both report samples per second at the
 * same block length, which makes their figures comparable.
 */
#include "dsp/cabinets/CorvaneIRConvolver.h"
#include "dsp/cabinets/CorvaneIRPostProcessor.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{

using namespace Norvex;

constexpr float rate = 48000.0f;
constexpr int blockSize = 128;

std::vector<float> randomSignal (int length)
{
    // Seeded afresh on each call, so a shorter signal is the beginning of a longer one: the
    // 128-sample block equals the response's first 128 taps.
    std::mt19937 generator (5);
    std::uniform_real_distribution<float> distribution (-0.5f, 0.5f);
    std::vector<float> samples (static_cast<size_t> (length));
    for (auto& v : samples)
        v = distribution (generator);
    return samples;
}

template <typename Stage>
void runBlocks (benchmark::State& state, Stage& stage)
{
    std::vector<float> block = randomSignal (blockSize);
    std::vector<float> output (blockSize);
    for (auto _ : state)
    {
        stage.processFloatLayout0 (block.data(), output.data(), blockSize);
        benchmark::DoNotOptimize (output.data());
    }
    // One item is one sample.
    state.SetItemsProcessed (state.iterations() * blockSize);
}

// The trace player's cabinet stage at 48 kHz, 128-sample blocks, the mic angle half way.
void BM_TracerCabinetStage (benchmark::State& state)
{
    CorvaneIRPostProcessor<float> stage;
    stage.setSampleRate (rate);
    stage.setBlockSize (blockSize);
    stage.setMicAngle (0.5f);
    runBlocks (state, stage);
}
BENCHMARK (BM_TracerCabinetStage);

// A 2049-tap response at the processing rate (48 kHz), 128-sample blocks.
void BM_TracerImpulseResponseConvolver (benchmark::State& state)
{
    CorvaneIRConvolver<float> convolver (true);
    convolver.setSampleRate (rate);
    convolver.setBlockSize (blockSize);
    const std::vector<float> response = randomSignal (2049);
    // The count must match the vector's length.
    convolver.setImpulseResponse (response.data(), 2049, rate);
    runBlocks (state, convolver);
}
BENCHMARK (BM_TracerImpulseResponseConvolver);

} // namespace
