// 512-bit vectors, compiled for AVX-512 only inside this file and run only where the processor has them.
#include "tensor/ggml-tanh.h"

#if defined(__x86_64__)

#define GGML_TANH_LANES 16

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx2")
#endif

namespace ggml_tanh_avx512
{
#include "tensor/ggml-tanh-body.h"
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
