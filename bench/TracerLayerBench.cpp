// The trace network's fused layer kernels on their own: one layer of 2 to 32 channels (the widths of
// the trainer's networks and of other captures), kernel 3, over 128-frame blocks at each of the
// standard network's dilations (1 … 512) in turn, for every instruction-set variant this machine
// runs. Each reports its multiply-adds per second and, as "peak share", their share of the core's
// multiply-add peak measured by the loop of CorePeak.h: the figure that compares the channel counts,
// which the network's figure in WaveNetBench mixes.

#include "framework/dsp/InstructionSet.h"
#include "zezida_voradi/network/TracerKernels.h"

#include "CorePeak.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr uint64_t blockLength = 128;
constexpr uint64_t taps = 3;
constexpr uint64_t dilations[] = { 1, 2, 4, 8, 16, 32, 64, 128, 256, 512 };
constexpr uint64_t longestReach = (taps - 1) * 512;

// One layer's weights and buffers, filled with small random values, and a step over them per dilation.
struct LayerBuffers
{
    LayerBuffers (uint64_t layerChannels, const Norvex::TracerKernels& layerKernels)
        : channels (layerChannels), kernels (layerKernels)
    {
        std::mt19937 random (3);
        std::normal_distribution<float> values (0.0f, 0.3f);
        const auto fill = [&] (std::vector<float>& v, uint64_t size)
        {
            v.resize (size);
            for (float& x : v)
                x = values (random);
        };
        fill (history, (longestReach + blockLength) * channels);
        fill (tapWeights, taps * channels * channels);
        fill (convBias, channels);
        fill (mixWeight, channels);
        fill (condition, blockLength);
        fill (activated, blockLength * channels);
        fill (headInput, blockLength * channels);
        fill (projectionWeight, channels * channels);
        fill (projectionBias, channels);
        fill (output, blockLength * channels);
        // The model keeps each weight repeated where the kernels want copies (TracerKernels.h).
        const auto repeated = [&] (const std::vector<float>& source)
        {
            std::vector<float> copies;
            for (float x : source)
                copies.insert (copies.end(), kernels.layerWeightCopies, x);
            return copies;
        };
        tapWeightCopies = repeated (tapWeights);
        projectionWeightCopies = repeated (projectionWeight);
    }

    void play()
    {
        const auto layer = kernels.layerFor (channels);
        for (uint64_t dilation : dilations)
        {
            Norvex::TracerLayerStep step;
            step.columns = blockLength;
            step.taps = taps;
            step.dilation = dilation;
            step.current = history.data() + longestReach * channels;
            step.tapWeights = tapWeights.data();
            step.convBias = convBias.data();
            step.mixWeight = mixWeight.data();
            step.condition = condition.data();
            step.activated = activated.data();
            step.headInput = headInput.data();
            step.projectionWeight = projectionWeight.data();
            step.projectionBias = projectionBias.data();
            step.tapWeightCopies = tapWeightCopies.data();
            step.projectionWeightCopies = projectionWeightCopies.data();
            step.output = output.data();
            layer (step);
        }
    }

    // Per play: the taps, the mix-in and the projection of every frame, at every dilation.
    double multiplyAdds() const
    {
        return double (std::size (dilations)) * double (blockLength)
               * double (taps * channels * channels + channels + channels * channels);
    }

    uint64_t channels;
    const Norvex::TracerKernels& kernels;
    std::vector<float> history, tapWeights, convBias, mixWeight, condition, activated, headInput, projectionWeight,
        projectionBias, output, tapWeightCopies, projectionWeightCopies;
};

void fusedLayer (benchmark::State& state)
{
    const auto variant = Norvex::SimdVariant (state.range (0));
    if (! Norvex::SimdDispatch::isSupported (variant))
    {
        state.SkipWithError ("not supported by this processor");
        return;
    }
    LayerBuffers layer (uint64_t (state.range (1)), Norvex::TracerKernels::forVariant (variant));
    for (auto _ : state)
    {
        layer.play();
        benchmark::DoNotOptimize (layer.output.data());
        benchmark::ClobberMemory();
    }
    const double flops = 2.0 * layer.multiplyAdds();
    state.counters["MAC/s"] = benchmark::Counter (layer.multiplyAdds(), benchmark::Counter::kIsIterationInvariantRate);
    const double peak = corvane::bench::corePeakFlops();
    if (peak > 0.0)
        state.counters["peak share"] = benchmark::Counter (flops / peak, benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel (std::string (Norvex::SimdDispatch::getName (variant)) + " " + std::to_string (layer.channels)
                    + " channels");
}

BENCHMARK (fusedLayer)
    ->ArgsProduct ({ benchmark::CreateDenseRange (int (Norvex::SimdVariant::Vector128),
                                                  int (Norvex::SimdVariant::Avx512), 1),
                     { 2, 4, 6, 8, 12, 16, 24, 32 } })
    ->Unit (benchmark::kMicrosecond);
} // namespace
