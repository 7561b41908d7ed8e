#pragma once

// The register-tiled products of the small-kernel convolution for each instruction set (bodies in
// ggml-conv-small-body.h); the kernels pick one per call.

#include <cstdint>

// One batch item of a product: `outer` rows of the result, each `length` values long (ldy apart), from
// `inner` source rows (ldx apart) through K taps `dilation` values apart. Weight (o, c, k) is at
// w[o*ldwOuter + c*ldwInner + k*ldwTap]. The forward product starts row o from bias[o*ldBias] plus the row
// inject + o*ldInject, each when present, else from zeros. Strides count floats.
struct ggml_conv_small_args
{
    const float* w;
    int64_t ldwOuter, ldwInner, ldwTap;
    int64_t ldx, ldy;
    int64_t outer, inner, K, dilation, length;
    const float* bias = nullptr;
    int64_t ldBias = 0;
    const float* inject = nullptr;
    int64_t ldInject = 0;
};

#define GGML_CONV_SMALL_FAMILY(name)                                                                          \
    namespace name                                                                                            \
    {                                                                                                         \
    void convolveBatchItem (const ggml_conv_small_args& a, float* y, const float* x);                         \
    void backInputBatchItem (const ggml_conv_small_args& a, float* y, const float* g, int64_t span);          \
    void filterGradientTap (const float* g, int64_t ldg, int64_t OC, const float* x, int64_t ldx, int64_t IC, \
                            int64_t n, float* dw, int64_t ldw, bool overwrite);                               \
    }

GGML_CONV_SMALL_FAMILY (ggml_conv_small_vector128)
#if defined(__x86_64__)
GGML_CONV_SMALL_FAMILY (ggml_conv_small_avx2)
GGML_CONV_SMALL_FAMILY (ggml_conv_small_avx512)
#endif
