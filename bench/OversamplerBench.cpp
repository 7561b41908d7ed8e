/*
 * Times two oversampler wrappers on 128-sample blocks of a sine, with a processor inside them that
 * only copies. Each benchmark gives the wrapper its processor and block size before the loop, then
 * processes the same input block over and over, so setup is not timed while the wrapper keeps its
 * state from block to block. Items are counted at the host rate, so figures at different factors
 * can be compared directly.
 */
#include "framework/dsp/FFTConvolutionFIROversamplerWrapper.h"
#include "framework/dsp/OversamplerStages.h"
#include "framework/dsp/PolyphaseIIROversamplerWrapper.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
// The cheapest possible wrapped processor, so the figures are the oversamplers' own cost.
class CopyProcessor : public Norvex::SpecializedAudioProcessor<double>
{
public:
    CopyProcessor() : Norvex::SpecializedAudioProcessor<double> (2, 2) {}

protected:
    void processActiveDouble0 (const double* input, double* output, int n) override
    {
        for (int i = 0; i < n; ++i)
            output[i] = input[i];
    }
};

// At 0.05 radians per sample, 128 samples cover 6.4 radians, just over one period of 6.283.
// Replaying the block therefore steps from about 0.067 back to 0 at the seam, close to the normal
// step between samples.
std::vector<double> testBlock (int n)
{
    std::vector<double> block (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
        block[static_cast<size_t> (i)] = std::sin (double (i) * 0.05);
    return block;
}
} // namespace

// Polyphase IIR oversampler, mono, 128-sample host blocks; items = host samples.
static void BM_PolyphaseIIROversampler (benchmark::State& state)
{
    Norvex::PolyphaseIIROversamplerWrapper<double, Norvex::InstructionSet::TwoLaneVector> oversampler (
        Norvex::tracerOversamplerStageSpecs, 3);
    oversampler.addProcessor (new CopyProcessor());
    // The argument is the oversampling factor: 2, 4 or 8.
    oversampler.setFactor (int32_t (state.range (0)));
    oversampler.setBlockSize (128);
    auto input = testBlock (128);
    std::vector<double> output (128);
    for (auto _ : state)
    {
        // Input and output are separate buffers, so each iteration reads the untouched sine and
        // not its own last result.
        oversampler.processDoubleLayout0 (input.data(), output.data(), 128);
        benchmark::DoNotOptimize (output.data());
    }
    // An iteration counts 128 items at factor 8 just as at factor 2, so the extra inner samples
    // show up as a longer time per item.
    state.SetItemsProcessed (state.iterations() * 128);
}
BENCHMARK (BM_PolyphaseIIROversampler)->Arg (2)->Arg (4)->Arg (8);

// Polyphase IIR oversampler, stereo with one processor per channel, 128-sample host blocks;
// items = host sample frames.
static void BM_PolyphaseIIROversamplerStereo (benchmark::State& state)
{
    Norvex::PolyphaseIIROversamplerWrapper<double, Norvex::InstructionSet::TwoLaneVector> oversampler (
        Norvex::tracerOversamplerStageSpecs, 3);
    oversampler.addProcessor (new CopyProcessor());
    oversampler.addProcessor (new CopyProcessor());
    oversampler.setFactor (int32_t (state.range (0)));
    oversampler.setBlockSize (128);
    auto left = testBlock (128), right = testBlock (128);
    std::vector<double> outLeft (128), outRight (128);
    for (auto _ : state)
    {
        oversampler.processDoubleLayout3 (left.data(), right.data(), outLeft.data(), outRight.data(), 128);
        benchmark::DoNotOptimize (outLeft.data());
        benchmark::DoNotOptimize (outRight.data());
    }
    // A left and right pair counts as one item, so the time per item covers both channels and is
    // to be set against twice the mono figure.
    state.SetItemsProcessed (state.iterations() * 128);
}
BENCHMARK (BM_PolyphaseIIROversamplerStereo)->Arg (2)->Arg (4)->Arg (8);

// FIR oversampler (x4, 33-tap Kaiser kernels by FFT convolution), mono, 128-sample host blocks.
static void BM_FIROversampler (benchmark::State& state)
{
    // The factor is a constructor argument here, so the benchmark takes no arguments; the
    // polyphase mono run with argument 4 is its counterpart.
    Norvex::FFTConvolutionFIROversamplerWrapper<double, Norvex::InstructionSet::TwoLaneVector> oversampler (4);
    oversampler.setProcessor (new CopyProcessor());
    oversampler.setBlockSize (128);
    auto input = testBlock (128);
    std::vector<double> output (128);
    for (auto _ : state)
    {
        oversampler.processDoubleLayout0 (input.data(), output.data(), 128);
        benchmark::DoNotOptimize (output.data());
    }
    state.SetItemsProcessed (state.iterations() * 128);
}
BENCHMARK (BM_FIROversampler);
