/*
 * Times the multimode delay and the doubler on fixed noise blocks, and reports how much buffer
 * memory the delay's models hold. The processing rows configure an effect once, then feed it the
 * same input on each pass while its internal state carries on from block to block. The reset row
 * alternates untimed playing with one timed reset or model change. The memory row takes its result
 * from counters, not from its loop.
 */
#include "dsp/effects/delay/GuitarDoubler.h"
#include "dsp/effects/delay/MultimodeDelay.h"

#include "SmokeRun.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{

using namespace Norvex;

constexpr int blockSize = 128;

// The fixed seed gives the same samples on every run; callers pass different seeds for left and
// right so that the two channels are not identical.
std::vector<double> noiseBlock (unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<double> distribution (-0.5, 0.5);
    std::vector<double> block (blockSize);
    for (auto& v : block)
        v = distribution (generator);
    return block;
}

// "time_per_sample" is the time of one stereo sample frame.
void setPerSample (benchmark::State& state)
{
    state.SetItemsProcessed (state.iterations() * blockSize);
    // kIsRate divides the frame count by the elapsed time and kInvert flips the result into
    // seconds per frame: 128 frames in 1.28 microseconds read as 10 ns.
    state.counters["time_per_sample"] = benchmark::Counter ((double) (state.iterations() * blockSize),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void prepare (MultimodeDelay& delay, int model, float rate)
{
    delay.setSampleRate (rate);
    delay.setBlockSize (blockSize);
    // The model is chosen by its name, so the index must lie within modelNames.
    delay.applyMetadata (MultimodeDelay::modelKey, Variant (MultimodeDelay::modelNames[model]));
    delay.setChannelLayout (AudioProcessor::Stereo);
}

// Argument: the model, 0 Analog, 1 SlapBack, 2 Cassette, 3 50s Echo; stereo at 48 kHz.
void MultimodeDelayProcessStereo (benchmark::State& state)
{
    MultimodeDelay delay;
    prepare (delay, (int) state.range (0), 48000.0f);
    const auto left = noiseBlock (1), right = noiseBlock (2);
    std::vector<double> outLeft (blockSize), outRight (blockSize);
    for (auto _ : state)
    {
        delay.processDoubleLayout3 (left.data(), right.data(), outLeft.data(), outRight.data(), blockSize);
        benchmark::DoNotOptimize (outLeft.data());
        benchmark::DoNotOptimize (outRight.data());
    }
    setPerSample (state);
    state.SetLabel (MultimodeDelay::modelNames[state.range (0)].toStdString());
}
BENCHMARK (MultimodeDelayProcessStereo)->DenseRange (0, 3);

// The resets the audio thread can meet: the block's own ("Status" off, the processor's resets, all
// four models) and a model switch (the chosen model), after the delay has been playing.
void MultimodeDelayReset (benchmark::State& state)
{
    MultimodeDelay delay;
    prepare (delay, MultimodeDelay::Cassette, 96000.0f);
    const auto input = noiseBlock (3);
    std::vector<double> outLeft (blockSize), outRight (blockSize);
    // prepare() leaves the delay on Cassette, so the first switch goes to entry 0 and later ones
    // alternate with entry 2. Each timed call is therefore a real change of model.
    const Variant names[] = { Variant (MultimodeDelay::modelNames[0]), Variant (MultimodeDelay::modelNames[2]) };
    int turn = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Plays one block outside the timing so that each reset or switch meets a delay that has
        // just taken in signal, not one already cleared by the pass before.
        delay.processDoubleLayout2 (input.data(), outLeft.data(), outRight.data(), blockSize);
        state.ResumeTiming();
        if (state.range (0) == 0)
            delay.reset();
        else
            delay.applyMetadata (MultimodeDelay::modelKey, names[turn++ & 1]);
        benchmark::ClobberMemory();
    }
    state.SetLabel (state.range (0) == 0 ? "whole block at 96 kHz" : "model switch at 96 kHz");
}
BENCHMARK (MultimodeDelayReset)->Arg (0)->Arg (1);

// The delay memory the lines of one multimode delay hold, and of the processor's three.
void MultimodeDelayMemory (benchmark::State& state)
{
    MultimodeDelay delay;
    delay.setSampleRate ((float) state.range (0));
    // Gives the library a loop to run; its time says nothing about memory.
    for (auto _ : state)
        benchmark::DoNotOptimize (delay.getActiveModelIndex());
    double bytes = 0.0;
    // Adds up the two channel lines and both reverse lines of every model, since all models keep
    // their buffers whichever one is active. Only element storage is counted, at eight bytes a
    // sample.
    for (int m = 0; m < MultimodeDelay::numModels; ++m)
    {
        auto& model = delay.getModel (m);
        for (int c = 0; c < 2; ++c)
            bytes += (double) model.lines[c].buffer.size() * sizeof (double);
        bytes += (double) model.reverseLeft.buffer.size() * sizeof (double);
        bytes += (double) model.reverseRight.buffer.size() * sizeof (double);
    }
    state.counters["MiB_one"] = bytes / (1024.0 * 1024.0);
    // Three times the single figure; no further delays are built.
    state.counters["MiB_three"] = 3.0 * bytes / (1024.0 * 1024.0);
}
BENCHMARK (MultimodeDelayMemory)->Arg (48000)->Arg (96000)->Iterations (corvane::bench::runCount (1));

void GuitarDoublerProcessStereo (benchmark::State& state)
{
    GuitarDoubler doubler;
    doubler.setSampleRate (48000.0f);
    doubler.setBlockSize (blockSize);
    doubler.setChannelLayout (AudioProcessor::Stereo);
    const auto left = noiseBlock (4), right = noiseBlock (5);
    std::vector<double> outLeft (blockSize), outRight (blockSize);
    for (auto _ : state)
    {
        doubler.processDoubleLayout3 (left.data(), right.data(), outLeft.data(), outRight.data(), blockSize);
        benchmark::DoNotOptimize (outLeft.data());
        benchmark::DoNotOptimize (outRight.data());
    }
    setPerSample (state);
}
BENCHMARK (GuitarDoublerProcessStereo);

} // namespace
