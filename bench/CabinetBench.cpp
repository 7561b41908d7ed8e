/*
 * Measures the time taken by a cabinet stage and by two kinds of crossfader on mono float blocks
 * at 48 kHz. Each benchmark prepares its processor and a fixed block of seeded noise outside the
 * timed loop. Every iteration then refills a buffer with that noise, processes it in place and
 * keeps the result from being optimised away. The crossfader cases also change a parameter before
 * each block. All of them end by turning the iteration count into a share of one core.
 */
#include "dsp/cabinets/IRCabinetProcessor.h"
#include "dsp/cabinets/TwinProcessorCrossfader.h"
#include "framework/dsp/ScopedFlushDenormals.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{

using namespace Norvex;

constexpr float rate = 48000.0f;

std::vector<float> noise (int length, unsigned seed)
{
    // A fixed seed gives the same samples on every run, so timings compare like with like.
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-0.5f, 0.5f);
    std::vector<float> samples (static_cast<size_t> (length));
    for (auto& v : samples)
        v = distribution (generator);
    return samples;
}

// "core_share": processing time over the audio time it covers (0.01 is 1 % of one core).
void setCoreShare (benchmark::State& state, int blockSize)
{
    state.SetItemsProcessed (state.iterations() * blockSize);
    // The value is the seconds of audio processed; the rate flag divides it by the measured time
    // and the invert flag turns that over. For 1000 blocks of 128 samples, 2.67 s of audio, a
    // measured 0.0267 s gives 0.01.
    state.counters["core_share"] = benchmark::Counter (static_cast<double> (state.iterations()) * blockSize / rate,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Arguments: impulse-response length, block size.
void BM_CabinetStage (benchmark::State& state)
{
    const int taps = static_cast<int> (state.range (0));
    const int blockSize = static_cast<int> (state.range (1));
    ScopedFlushDenormals flush;
    IRCabinetProcessor<float> cabinet;
    cabinet.setSampleRate (rate);
    cabinet.setBlockSize (blockSize);
    auto ir = noise (taps, 7);
    // Shapes the noise into a decaying response: the factor falls from 1 at the first sample to
    // about exp (-4), 0.018, at the last, whatever the length.
    for (int i = 0; i < taps; ++i)
        ir[static_cast<size_t> (i)] *= std::exp (-4.0f * static_cast<float> (i) / static_cast<float> (taps));
    cabinet.loadImpulseResponse (ir.data(), taps);
    cabinet.setResonanceAmount (0.5f);
    cabinet.setDelay (2.0f);
    const auto input = noise (blockSize, 3);
    std::vector<float> buffer (static_cast<size_t> (blockSize));
    for (auto _ : state)
    {
        // Processing is in place, so without this refill each block would be fed the previous
        // output. The copy is part of the measured time.
        std::copy (input.begin(), input.end(), buffer.begin());
        cabinet.processFloatLayout0 (buffer.data(), buffer.data(), blockSize);
        benchmark::DoNotOptimize (buffer.data());
    }
    setCoreShare (state, blockSize);
}
// Every length is run with every block size, six runs in all.
BENCHMARK (BM_CabinetStage)->ArgsProduct ({ { 2048, 20000 }, { 64, 128, 512 } });

// A gain on one channel: the crossfader's own cost shows.
class BenchGain : public ProgrammableSpecializedAudioProcessor<float>
{
public:
    BenchGain() : ProgrammableSpecializedAudioProcessor<float> ("Gain", 1, 1, 1)
    {
        addParameter (0, "Gain", ParameterRange (0.0f, 1.0f), 1.0f);
        applyProgram();
    }
    // The index is ignored because there is a single parameter, and the value takes effect at once
    // with no smoothing, which keeps the processor's own work to one multiplication per sample.
    void applyParameter (int, float value) override { gain = value; }

protected:
    void processActiveFloat0 (const float* input, float* output, int n) override
    {
        for (int k = 0; k < n; ++k)
            output[k] = input[k] * gain;
    }

private:
    float gain = 1.0f;
};

// A new value every block: after each fade the next starts at once, so the crossfader is fading
// nearly all the time.
void BM_CrossfaderFading (benchmark::State& state)
{
    const int blockSize = 128;
    // The crossfader takes ownership of two separate but identical gains.
    SpecializedAudioProcessorCrossfader<float> crossfader (std::make_unique<BenchGain>(),
                                                           std::make_unique<BenchGain>());
    crossfader.setSampleRate (rate);
    crossfader.setBlockSize (blockSize);
    crossfader.addCrossfadedParameter (0);
    const auto input = noise (blockSize, 5);
    std::vector<float> buffer (static_cast<size_t> (blockSize));
    int round = 0;
    for (auto _ : state)
    {
        // The counter goes up before the test, so the first block gets 0.75, the next 0.25, and no
        // block repeats the value before it.
        crossfader.applyParameter (0, (++round % 2) == 0 ? 0.25f : 0.75f);
        std::copy (input.begin(), input.end(), buffer.begin());
        crossfader.processFloatLayout0 (buffer.data(), buffer.data(), blockSize);
        benchmark::DoNotOptimize (buffer.data());
    }
    setCoreShare (state, blockSize);
}
BENCHMARK (BM_CrossfaderFading);

void BM_DelayCrossfaderFading (benchmark::State& state)
{
    const int blockSize = 128;
    ProcessorCrossfader<DelayMixer<float>, float> crossfader (rate, 10.0f);
    crossfader.setMix (1.0f);
    crossfader.prepare (blockSize);
    const auto input = noise (blockSize, 9);
    std::vector<float> buffer (static_cast<size_t> (blockSize));
    int round = 0;
    for (auto _ : state)
    {
        // Alternates between 7 and 3 ms, starting with 7; at 48 kHz that is 336 and 144 samples.
        crossfader.post (DelayMixer<float>::delayMilliseconds, (++round % 2) == 0 ? 3.0f : 7.0f);
        std::copy (input.begin(), input.end(), buffer.begin());
        crossfader.process (buffer.data(), buffer.data(), blockSize);
        benchmark::DoNotOptimize (buffer.data());
    }
    setCoreShare (state, blockSize);
}
BENCHMARK (BM_DelayCrossfaderFading);

} // namespace
