#include "zezida_voradi/network/TracerKernels.h"

#include "TracerKernelSets.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace Norvex
{
namespace
{
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

// Floats between the rows of a block's matrices, as the model pads them: whole vectors of 16 and one more.
uint64_t paddedRow (uint64_t frames)
{
    return (frames + 15) / 16 * 16 + 16;
}

// Block lengths that leave frames over after every group the kernels take (32, 16, 8, 4 and 2 frames,
// and pairs of vectors of frames), a single frame, and whole blocks.
constexpr uint64_t blockLengths[] = { 1, 2, 3, 5, 8, 15, 17, 31, 48, 64, 101 };

// One layer's weights and input history, the same for every kernel set.
struct LayerInputs
{
    LayerInputs (uint64_t layerChannels, uint64_t layerTaps, uint64_t layerDilation, uint64_t frames)
        : channels (layerChannels), taps (layerTaps), dilation (layerDilation), columns (frames),
          span ((layerTaps - 1) * layerDilation)
    {
        const float weightRange = 1.0f / std::sqrt (float (channels));
        const auto seed = uint32_t (channels * 1000 + taps * 100 + dilation * 10 + columns);
        history = uniformFloats ((span + columns) * channels, seed);
        tapWeights = uniformFloats (taps * channels * channels, seed + 1, weightRange);
        convBias = uniformFloats (channels, seed + 2, 0.2f);
        mixWeight = uniformFloats (channels, seed + 3);
        condition = uniformFloats (columns, seed + 4);
        headInput = uniformFloats (channels * columns, seed + 5);
        projectionWeight = uniformFloats (channels * channels, seed + 6, weightRange);
        projectionBias = uniformFloats (channels, seed + 7, 0.2f);
    }

    uint64_t channels, taps, dilation, columns, span;
    // Frame by frame: frame t's channels at [t · channels], the block's first frame at span.
    std::vector<float> history;
    std::vector<float> tapWeights, convBias, mixWeight, condition, headInput, projectionWeight, projectionBias;
};

// What a layer leaves that the network reads, frame by frame (channel c of frame t at [t · channels + c]).
struct LayerOutputs
{
    std::vector<float> headInput, output;
};

std::vector<float> repeatEach (const std::vector<float>& values, uint64_t copies)
{
    std::vector<float> repeated;
    for (float x : values)
        repeated.insert (repeated.end(), copies, x);
    return repeated;
}

LayerOutputs playFused (const TracerKernels& kernels, const LayerInputs& in, bool projects)
{
    const uint64_t c = in.channels, n = in.columns;
    const std::vector<float> tapCopies = repeatEach (in.tapWeights, kernels.layerWeightCopies);
    const std::vector<float> projectionCopies = repeatEach (in.projectionWeight, kernels.layerWeightCopies);
    std::vector<float> activated (c * paddedRow (n), 0.0f);
    LayerOutputs out { in.headInput, std::vector<float> (c * n, -5.0f) };
    TracerLayerStep step;
    step.columns = n;
    step.taps = in.taps;
    step.dilation = in.dilation;
    step.current = in.history.data() + in.span * c;
    step.tapWeights = in.tapWeights.data();
    step.convBias = in.convBias.data();
    step.mixWeight = in.mixWeight.data();
    step.condition = in.condition.data();
    step.activated = activated.data();
    step.headInput = out.headInput.data();
    step.projectionWeight = in.projectionWeight.data();
    step.projectionBias = in.projectionBias.data();
    step.tapWeightCopies = tapCopies.data();
    step.projectionWeightCopies = projectionCopies.data();
    step.output = projects ? out.output.data() : nullptr;
    kernels.layerFor (c) (step);
    return out;
}

LayerOutputs playRows (const TracerKernels& kernels, const LayerInputs& in, bool projects)
{
    const uint64_t c = in.channels, n = in.columns;
    // Each channel's frames together: history rows of an odd length, block rows padded as the model's.
    const uint64_t currentStride = in.span + n + 5, blockStride = paddedRow (n), outputStride = n + 3;
    std::vector<float> history (c * currentStride, 0.0f), headInput (c * blockStride, 0.0f);
    for (uint64_t channel = 0; channel < c; ++channel)
        for (uint64_t t = 0; t < in.span + n; ++t)
            history[channel * currentStride + t] = in.history[t * c + channel];
    for (uint64_t channel = 0; channel < c; ++channel)
        for (uint64_t t = 0; t < n; ++t)
            headInput[channel * blockStride + t] = in.headInput[t * c + channel];
    std::vector<float> activated (c * blockStride, 0.0f), output (c * outputStride, -5.0f);
    TracerRowsLayer step;
    step.channels = c;
    step.columns = n;
    step.taps = in.taps;
    step.dilation = in.dilation;
    step.current = history.data() + in.span;
    step.currentStride = currentStride;
    step.tapWeights = in.tapWeights.data();
    step.convBias = in.convBias.data();
    step.mixWeight = in.mixWeight.data();
    step.condition = in.condition.data();
    step.activated = activated.data();
    step.headInput = headInput.data();
    step.blockStride = blockStride;
    step.projectionWeight = in.projectionWeight.data();
    step.projectionBias = in.projectionBias.data();
    step.output = projects ? output.data() : nullptr;
    step.outputStride = outputStride;
    kernels.rowsLayer (step);

    LayerOutputs out { std::vector<float> (c * n), std::vector<float> (c * n, -5.0f) };
    for (uint64_t channel = 0; channel < c; ++channel)
        for (uint64_t t = 0; t < n; ++t)
        {
            out.headInput[t * c + channel] = headInput[channel * blockStride + t];
            if (projects)
                out.output[t * c + channel] = output[channel * outputStride + t];
        }
    return out;
}

// The first element where two layers' results part, or -1.
int64_t firstDifference (const LayerOutputs& a, const LayerOutputs& b)
{
    for (size_t i = 0; i < a.headInput.size(); ++i)
        if (! sameBits (a.headInput[i], b.headInput[i]) || ! sameBits (a.output[i], b.output[i]))
            return int64_t (i);
    return -1;
}

// Every layer of 1 to 32 channels, 1 to 3 taps, three dilations and odd block lengths, with and
// without a projection, in both layouts of every kernel set: the portable set's bits, its fused
// (frame-by-frame) layer where it has one, else its layer over rows of frames.
TEST (TracerKernels, EveryLayerKernelOfEverySetGivesThePortableBits)
{
    const auto sets = tracerKernelSetsUnderTest();
    const TracerKernels& portable = *sets.front().kernels;
    ASSERT_EQ (&portable, &TracerKernels::forVariant (SimdVariant::Portable));
    for (uint64_t channels = 1; channels <= TracerKernels::mostFusedChannels; ++channels)
    {
        const bool even = channels % 2 == 0;
        for (const auto& [name, kernels] : sets)
            ASSERT_EQ (kernels->layerFor (channels) != nullptr, even) << name << ", " << channels << " channels";
        for (uint64_t taps = 1; taps <= 3; ++taps)
            for (uint64_t dilation : { 1, 2, 7 })
                for (uint64_t columns : blockLengths)
                    for (bool projects : { true, false })
                    {
                        const LayerInputs in (channels, taps, dilation, columns);
                        const LayerOutputs reference =
                            even ? playFused (portable, in, projects) : playRows (portable, in, projects);
                        for (const auto& [name, kernels] : sets)
                        {
                            const auto where = [&, &name = name] (const char* layout, int64_t at)
                            {
                                return testing::Message()
                                       << name << ", " << layout << ": " << channels << " channels, " << taps
                                       << " taps, dilation " << dilation << ", " << columns << " frames"
                                       << (projects ? "" : ", no projection") << ": frame " << at / int64_t (channels)
                                       << " channel " << at % int64_t (channels);
                            };
                            if (even)
                            {
                                const int64_t at = firstDifference (playFused (*kernels, in, projects), reference);
                                EXPECT_EQ (at, -1) << where ("frame by frame", at);
                            }
                            const int64_t at = firstDifference (playRows (*kernels, in, projects), reference);
                            EXPECT_EQ (at, -1) << where ("rows of frames", at);
                        }
                    }
    }
}

// The products over rows of frames, every set against the portable one: row counts beyond and
// between the vector widths, depths of the layers and heads, odd block lengths and leading
// dimensions, with and without a bias and accumulating or not.
TEST (TracerKernels, ProductsOverRowsOfEverySetGiveThePortableBits)
{
    const auto sets = tracerKernelSetsUnderTest();
    for (uint64_t rows : { 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 15, 16, 17, 18, 24, 31, 32, 33 })
        for (uint64_t depth : { 1, 2, 3, 4, 5, 6, 8, 9, 12, 16, 24, 32 })
            for (uint64_t columns : blockLengths)
                for (bool accumulate : { false, true })
                    for (bool withBias : { false, true })
                    {
                        const uint64_t ldb = columns + 7, ldc = paddedRow (columns);
                        const auto seed = uint32_t (rows * 10000 + depth * 100 + columns);
                        const auto a = uniformFloats (rows * depth, seed);
                        const auto b = uniformFloats (depth * ldb, seed + 1);
                        const auto bias = uniformFloats (rows, seed + 2);
                        const auto c = uniformFloats (rows * ldc, seed + 3);
                        const auto play = [&] (const TracerKernels& kernels)
                        {
                            std::vector<float> result = c;
                            TracerRowsProduct product;
                            product.rows = rows;
                            product.columns = columns;
                            product.depth = depth;
                            product.a = a.data();
                            product.b = b.data();
                            product.ldb = ldb;
                            product.bias = withBias ? bias.data() : nullptr;
                            product.accumulate = accumulate;
                            product.c = result.data();
                            product.ldc = ldc;
                            kernels.rowsProduct (product);
                            return result;
                        };
                        const std::vector<float> reference = play (*sets.front().kernels);
                        for (const auto& [name, kernels] : sets)
                        {
                            const std::vector<float> result = play (*kernels);
                            int64_t at = -1;
                            for (uint64_t r = 0; r < rows && at < 0; ++r)
                                for (uint64_t t = 0; t < columns && at < 0; ++t)
                                    if (! sameBits (result[r * ldc + t], reference[r * ldc + t]))
                                        at = int64_t (r * ldc + t);
                            EXPECT_EQ (at, -1)
                                << name << ": " << rows << " × " << depth << ", " << columns << " frames"
                                << (accumulate ? ", accumulating" : "") << (withBias ? ", with bias" : "") << ": row "
                                << at / int64_t (ldc) << " frame " << at % int64_t (ldc);
                        }
                    }
}

// add and scale are one operation an element: exactly the sums and products, nothing past the end.
TEST (TracerKernels, AddAndScaleOfEverySetAreTheElementsOperation)
{
    for (const auto& [name, kernels] : tracerKernelSetsUnderTest())
        for (uint64_t count : { 0, 1, 3, 4, 7, 8, 15, 16, 17, 31, 32, 33, 63, 64, 65, 101, 1000 })
        {
            SCOPED_TRACE (testing::Message() << name << ", " << count << " elements");
            const auto source = uniformFloats (count, uint32_t (count));
            const auto before = uniformFloats (count + 1, uint32_t (count) + 1, 100.0f);
            std::vector<float> sum = before, scaled = before;
            kernels->add (sum.data(), source.data(), count);
            kernels->scale (scaled.data(), count, -0.7f);
            for (uint64_t i = 0; i < count; ++i)
            {
                ASSERT_TRUE (sameBits (sum[i], before[i] + source[i])) << i;
                ASSERT_TRUE (sameBits (scaled[i], before[i] * -0.7f)) << i;
            }
            EXPECT_TRUE (sameBits (sum[count], before[count]));
            EXPECT_TRUE (sameBits (scaled[count], before[count]));
        }
}

// The 16-lane set on 256-bit registers is the 512-bit set's body: the same layout choices, weight
// copies and fused widths, so a network built on it plays as on a processor with 512-bit registers.
TEST (TracerKernels, SixteenLaneSetOnAvx2MakesTheChoicesOfThe512BitSet)
{
    const TracerKernels* emulated = sixteenLanesOnAvx2();
    if (emulated == nullptr)
        GTEST_SKIP() << "the processor runs no 256-bit instructions";
#if defined(__x86_64__)
    const TracerKernels& widest = tracer_kernels_avx512::kernels; // its tables only: read, never run
    EXPECT_EQ (emulated->frameByFrameWidths, widest.frameByFrameWidths);
    EXPECT_EQ (emulated->layerWeightCopies, widest.layerWeightCopies);
    for (uint64_t channels = 0; channels <= TracerKernels::mostFusedChannels; ++channels)
        EXPECT_EQ (emulated->fusedLayers[channels] != nullptr, widest.fusedLayers[channels] != nullptr) << channels;
    EXPECT_NE (emulated->frameByFrameWidths, TracerKernels::forVariant (SimdVariant::Avx2).frameByFrameWidths);
#endif
}
} // namespace
} // namespace Norvex
