#pragma once

// The vector tanh of each instruction set (bodies in ggml-tanh-body.h); ggml_vtanhf picks one.

#include <cstdint>
#include <cstring>

namespace ggml_tanh_vector128
{
void tanhRow (float* y, const float* x, int n);
}

#if defined(__x86_64__)
namespace ggml_tanh_avx2
{
void tanhRow (float* y, const float* x, int n);
}

namespace ggml_tanh_avx512
{
void tanhRow (float* y, const float* x, int n);
}
#endif
