// 128-bit vectors: the baseline of every x86-64 (SSE2) and ARM64 processor.
#include "tensor/ggml-tanh.h"

#define GGML_TANH_LANES 4

namespace ggml_tanh_vector128
{
#include "tensor/ggml-tanh-body.h"
}
