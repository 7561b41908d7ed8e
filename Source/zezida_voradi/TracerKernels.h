#pragma once

#include "framework/dsp/InstructionSet.h"

#include <cstdint>

namespace Norvex
{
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

    // The clamped rational tanh of the layers, in place.
    void (*activate) (float* data, uint64_t count);
    // destination[i] += source[i].
    void (*add) (float* destination, const float* source, uint64_t count);
    // data[i] *= gain.
    void (*scale) (float* data, uint64_t count, float gain);

    // The set for a variant; a variant this build has no kernels for gets the baseline set.
    static const TracerKernels& forVariant (SimdVariant variant);
    // The set of SimdDispatch::active().
    static const TracerKernels& active() { return forVariant (SimdDispatch::active()); }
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
