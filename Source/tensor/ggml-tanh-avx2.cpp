// 256-bit vectors, compiled for AVX2 only inside this file and run only where the processor has it.
#include "tensor/ggml-tanh.h"

#if defined(__x86_64__)

#define GGML_TANH_LANES 8

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace ggml_tanh_avx2
{
#include "tensor/ggml-tanh-body.h"
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
