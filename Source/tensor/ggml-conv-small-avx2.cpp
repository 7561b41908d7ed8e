// 256-bit vectors with fused multiply-adds, compiled for them only inside this file and run only where
// the processor has them.
#include "tensor/ggml-conv-small.h"

#if defined(__x86_64__)

#define GGML_CONV_LANES 8
#define GGML_CONV_ROW_BLOCK 4
#define GGML_CONV_FILTER_CHANNELS 2
#define GGML_CONV_TIME_VECTORS 3

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#pragma clang fp contract(fast)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#pragma GCC optimize("fp-contract=fast")
#endif

namespace ggml_conv_small_avx2
{
#include "tensor/ggml-conv-small-body.h"
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
