// 512-bit vectors with fused multiply-adds, compiled for them only inside this file and run only where
// the processor has them.
#include "tensor/ggml-conv-small.h"

#if defined(__x86_64__)

#define GGML_CONV_LANES 16
#define GGML_CONV_ROW_BLOCK 8
#define GGML_CONV_FILTER_CHANNELS 4
#define GGML_CONV_TIME_VECTORS 3

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,fma"))), apply_to = function)
#pragma clang fp contract(fast)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,fma")
#pragma GCC optimize("fp-contract=fast")
#endif

namespace ggml_conv_small_avx512
{
#include "tensor/ggml-conv-small-body.h"
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
