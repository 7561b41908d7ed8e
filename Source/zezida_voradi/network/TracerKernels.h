#pragma once

#include "framework/dsp/InstructionSet.h"

#include <array>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace Norvex
{
// One dilated layer over a block, as the layer kernels take it. Matrices are
// column-major and densely packed, one column per frame.
struct TracerLayerStep
{
    uint64_t columns = 0;
    uint64_t taps = 0;     // the kernel size
    uint64_t dilation = 0; // tap t reads (taps − 1 − t) · dilation frames before each frame
    // The layer's input history at the block's first frame (the taps read the past before it).
    const float* current = nullptr;
    const float* tapWeights = nullptr; // one square matrix per tap, one after the other
    const float* convBias = nullptr;
    const float* mixWeight = nullptr; // channels × 1: the condition's mix-in
    const float* condition = nullptr; // one value per frame
    float* activated = nullptr;       // channels × columns: room for the activated values
    float* headInput = nullptr;       // channels × columns: the activated values are added to it
    const float* projectionWeight = nullptr;
    const float* projectionBias = nullptr;
    // tapWeights and projectionWeight with every weight repeated TracerKernels::layerWeightCopies
    // times in a row (the same arrays where that is 1).
    const float* tapWeightCopies = nullptr;
    const float* projectionWeightCopies = nullptr;
    // channels × columns, or null for none: current + projection · activated + projection bias.
    float* output = nullptr;
};

// C := A · B (+ C where accumulating) (+ bias in every frame of a row) over rows of frames: element
// (r, t) of C at c[r · ldc + t], of B at b[r · ldb + t]; A column-major and dense, `rows` × `depth`.
struct TracerRowsProduct
{
    uint64_t rows = 0, columns = 0, depth = 0;
    const float* a = nullptr;
    const float* b = nullptr;
    uint64_t ldb = 0;
    const float* bias = nullptr; // one per row, or null for none
    bool accumulate = false;
    float* c = nullptr;
    uint64_t ldc = 0;
};

// One dilated layer over a block with each channel's frames together, as the model keeps its
// histories: channel c of frame t of `current` at current[c · currentStride + t], of `activated`
// and `headInput` at [c · blockStride + t], of `output` at [c · outputStride + t].
struct TracerRowsLayer
{
    uint64_t channels = 0;
    uint64_t columns = 0;
    uint64_t taps = 0;              // the kernel size
    uint64_t dilation = 0;          // tap t reads (taps − 1 − t) · dilation frames before each frame
    const float* current = nullptr; // the input history at the block's first frame
    uint64_t currentStride = 0;
    const float* tapWeights = nullptr; // one square matrix per tap (column-major), one after the other
    const float* convBias = nullptr;
    const float* mixWeight = nullptr; // channels × 1: the condition's mix-in
    const float* condition = nullptr; // one value per frame
    float* activated = nullptr;       // room for the activated values
    float* headInput = nullptr;       // the activated values are added to it
    uint64_t blockStride = 0;
    const float* projectionWeight = nullptr;
    const float* projectionBias = nullptr;
    float* output = nullptr; // or null for none: current + projection · activated + projection bias
    uint64_t outputStride = 0;
};

// The vector kernels of the trace network, one set per instruction-set variant. Every variant
// does the same single-precision operations in the same order on each element (separate multiply
// and add), so all of them give bit-identical results; only the vector width differs.
struct TracerKernels
{
    // C := A · B (+ beta · C) for the densely packed shapes of sgemmSmall, A and C of `rows` rows.
    using GemmKernel = void (*) (uint64_t columns, const float* a, const float* b, float beta, float* c);

    GemmKernel outer8;    // M 8, K 1
    GemmKernel outer16;   // M 16, K 1
    GemmKernel square8;   // M 8, K 8
    GemmKernel rowVector; // M 1, K 8
    GemmKernel mix8x16;   // M 8, K 16
    GemmKernel square16;  // M 16, K 16

    // C := A · B + beta · C for every other shape, with leading dimensions. Each element's product
    // sums the terms of k < K/2 (low) and of k >= K/2 (high) each from the first upwards, then
    // high + low (the one term where K is 1): the order of the fused layers, so a layer run one
    // pass per step gives their bits.
    using GeneralGemmKernel = void (*) (uint64_t m, uint64_t n, uint64_t k, const float* a, uint64_t lda,
                                        const float* b, uint64_t ldb, float beta, float* c, uint64_t ldc);
    GeneralGemmKernel general;

    // A whole layer per group of frames: z = bias + Σ tap products + mix-in, activated, added to the
    // head input, and projected onto the residual, with no pass over memory between the steps (the
    // widest variant projects in a second pass over the block's activated values, which are still in
    // the first-level cache). Each element sees the operations of the separate kernels above in their
    // order (bias, taps 0 … K−1, mix-in; residual, product, bias), so the result is the same to the bit.
    using LayerKernel = void (*) (const TracerLayerStep& step);
    // Fused layers for every even channel count up to 32 (the trainer's widths and those of common
    // captures); null for the others, which run one pass per step on the kernels above.
    static constexpr uint64_t mostFusedChannels = 32;
    LayerKernel fusedLayers[mostFusedChannels + 1];

    LayerKernel layerFor (uint64_t channels) const
    {
        return channels <= mostFusedChannels ? fusedLayers[channels] : nullptr;
    }

    // How many times in a row the layer kernels want each tap and projection weight: a vector's
    // worth where the instruction set cannot load one float into every lane at once, else 1.
    uint64_t layerWeightCopies;

    // The products and layers over rows of frames: frames across the lanes, so every shape fills the
    // registers; each element sees the operations of `general` (rowVector's for 1 × 8) and of the
    // fused layers in their order, so the bits are theirs.
    void (*rowsProduct) (const TracerRowsProduct& product);
    void (*rowsLayer) (const TracerRowsLayer& layer);
    // Bit c set: layers of c channels played faster with each frame's channels together (the fused
    // layers above) than on rows of frames, as measured for this variant.
    uint64_t frameByFrameWidths;
    bool playsFasterFrameByFrame (uint64_t channels) const
    {
        return channels < 64 && (frameByFrameWidths >> channels & 1) != 0;
    }

    // The clamped rational tanh of the layers, in place.
    void (*activate) (float* data, uint64_t count);
    // destination[i] += source[i].
    void (*add) (float* destination, const float* source, uint64_t count);
    // data[i] *= gain.
    void (*scale) (float* data, uint64_t count, float gain);

    // The set for a variant; a variant this build has no kernels for gets the baseline set.
    static const TracerKernels& forVariant (SimdVariant variant);
    // The set of SimdDispatch::active(), or the one a ScopedTracerKernels puts in its place.
    static const TracerKernels& active();
};

// Tests only: while one lives, TracerKernels::active() gives `kernels`, a set built outside the product
// (the 16-lane set compiled for 256-bit registers, say), so that models built meanwhile play it with
// its own layout choices; then the set before. Made and ended on the thread that builds those models.
class ScopedTracerKernels
{
public:
    explicit ScopedTracerKernels (const TracerKernels& kernels);
    ~ScopedTracerKernels();
    ScopedTracerKernels (const ScopedTracerKernels&) = delete;
    ScopedTracerKernels& operator= (const ScopedTracerKernels&) = delete;

private:
    const TracerKernels* previous;
};

namespace tracer_kernels_baseline
{
extern const TracerKernels kernels;
}
namespace tracer_kernels_avx2
{
extern const TracerKernels kernels;
}
namespace tracer_kernels_avx512
{
extern const TracerKernels kernels;
}
} // namespace Norvex
