/*
 * Measures what a microphone move costs a cabinet: preparing the new response, running blocks
 * while idle or fading, and waiting for a fade to begin. The two preparation benchmarks move the
 * position and update the grid directly. The two Azimut4 benchmarks move a parameter instead and
 * watch the crossfader to learn when the move has taken effect and when the next one may start.
 */
#include "dsp/cabinets/Azimut4.h"
#include "dsp/cabinets/Azimut4CabinetHandler.h"
#include "dsp/cabinets/BuiltInCabinetImpulseResponses.h"
#include "framework/dsp/ScopedFlushDenormals.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

using namespace Norvex;

constexpr float rate = 48000.0f;

// Preparation of one microphone move on the preparation side (mix, filter, resample, convolver).
void BM_RadialMovePreparationBuiltInSet (benchmark::State& state)
{
    // The preparation object and the handler are declared before the processor that refers to
    // them, so they are destroyed after it. Keep this order.
    ImmediateIRPreparation immediate;
    const auto handler = makeBuiltInCabinetHandler();
    RadialIR3DCabinetProcessor radial (handler.get(), immediate);
    radial.setSampleRate (rate);
    radial.setBlockSize (128);
    float x = 0.0f;
    for (auto _ : state)
    {
        // Steps by 0.1 and drops to -0.9 once past 0.9, so no two iterations in a row ask for the
        // same position.
        x = x > 0.9f ? -0.9f : x + 0.1f;
        radial.setMicrophone (x, 0.3f);
        radial.updateGridPosition();
    }
}
BENCHMARK (BM_RadialMovePreparationBuiltInSet)->Unit (benchmark::kMicrosecond);

// The same for a 4-D set of 4096-sample responses with a filter response.
void BM_RadialMovePreparation4D (benchmark::State& state)
{
    constexpr int length = 4096;
    std::vector<std::vector<float>> responses (16, std::vector<float> (length));
    std::vector<float> filter (length);
    for (size_t n = 0; n < static_cast<size_t> (length); ++n)
    {
        // The decay constant is 400 samples, so the responses have fallen to about 0.00004 of
        // their start at the end of their 4096 samples. Each of the 16 has its own frequency, from
        // 0.01 to 0.16 radians per sample, so that mixing them combines different data.
        const float decay = std::exp (-static_cast<float> (n) / 400.0f);
        filter[n] = decay * std::cos (0.05f * static_cast<float> (n));
        for (size_t k = 0; k < responses.size(); ++k)
            responses[k][n] = decay * std::sin (0.01f * static_cast<float> ((k + 1) * n));
    }
    RadialIR4DCabinetProcessor::IRHandler handler;
    // Two points on each of four axes make 2 x 2 x 2 x 2 = 16 grid points, which must match the
    // number of response pointers set below.
    handler.radiusCount = handler.angleCount = handler.zCount = handler.wCount = 2;
    handler.irLength = length;
    handler.filterResponse = filter.data();
    handler.irs = std::make_unique<const float*[]> (16);
    // The handler gets bare pointers into the vectors above. These must outlive it and must not be
    // resized while it is in use.
    for (size_t k = 0; k < responses.size(); ++k)
        handler.irs[k] = responses[k].data();

    ImmediateIRPreparation immediate;
    RadialIR4DCabinetProcessor radial (&handler, immediate);
    radial.setSampleRate (rate);
    radial.setBlockSize (128);
    float z = 0.0f;
    for (auto _ : state)
    {
        // Only z moves; it climbs by 0.1 and returns to 0 once past 0.9.
        z = z > 0.9f ? 0.0f : z + 0.1f;
        radial.z = z;
        radial.updateGridPosition();
    }
}
BENCHMARK (BM_RadialMovePreparation4D)->Unit (benchmark::kMicrosecond);

// Azimut4 on the transparent cabinet, idle (argument 0) or always fading (argument 1).
void BM_Azimut4Block (benchmark::State& state)
{
    const bool fading = state.range (0) != 0;
    constexpr int blockSize = 128;
    ScopedFlushDenormals flush;
    ImmediateIRPreparation immediate;
    Azimut4 cabinet (getTransparentCabinet().handler.get(), immediate);
    cabinet.setSampleRate (rate);
    cabinet.setBlockSize (blockSize);
    std::vector<float> buffer (blockSize, 0.1f);
    float x = 0.5f;
    for (auto _ : state)
    {
        // A new move is made only after the last fade has ended, which keeps the crossfader busy
        // without piling up moves. With argument 0 no move is ever made.
        if (fading && ! cabinet.getCrossfader().isFading())
        {
            x = x > 0.9f ? 0.1f : x + 0.1f;
            cabinet.setParameter (Azimut4::XParameter, x);
        }
        cabinet.processFloatLayout0 (buffer.data(), buffer.data(), blockSize);
        benchmark::DoNotOptimize (buffer.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_Azimut4Block)->Arg (0)->Arg (1);

// Wall time from a microphone move to the block that starts its fade, with the background worker
// preparing the move (blocks are processed back to back, as fast as they come).
void BM_Azimut4MoveToFadeStart (benchmark::State& state)
{
    constexpr int blockSize = 128;
    ScopedFlushDenormals flush;
    // Declared before the cabinet that takes it by reference, so it is still alive while the
    // cabinet is destroyed.
    IRPreparationWorker worker;
    Azimut4 cabinet (getTransparentCabinet().handler.get(), worker);
    cabinet.setSampleRate (rate);
    cabinet.setBlockSize (blockSize);
    std::vector<float> buffer (blockSize, 0.1f);
    float x = 0.5f;
    double blocksWaited = 0.0;
    for (auto _ : state)
    {
        x = x > 0.9f ? 0.1f : x + 0.1f;
        cabinet.setParameter (Azimut4::XParameter, x);
        // At least one block must follow the move, as the fade is started by processing. The count
        // includes the block in which the fade begins.
        do
        {
            cabinet.processFloatLayout0 (buffer.data(), buffer.data(), blockSize);
            blocksWaited += 1.0;
        } while (! cabinet.getCrossfader().isFading());
        state.PauseTiming();
        // Lets the fade run out with the timer stopped. If it were still running at the next move,
        // the loop above would take the old fade for the new one and stop after a single block.
        while (cabinet.getCrossfader().isFading())
            cabinet.processFloatLayout0 (buffer.data(), buffer.data(), blockSize);
        state.ResumeTiming();
    }
    // The average number of blocks per move, with 1 as the lowest possible value.
    state.counters["blocks_to_fade"] = blocksWaited / static_cast<double> (state.iterations());
}
// Process CPU time also counts the worker's thread, which the usual CPU time of the benchmark
// thread would miss.
BENCHMARK (BM_Azimut4MoveToFadeStart)->Unit (benchmark::kMicrosecond)->MeasureProcessCPUTime();

} // namespace
