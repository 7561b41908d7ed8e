// 128-bit vectors (SSE2 on x86-64, NEON on ARM64): the baseline every processor runs.
#include "tensor/ggml-conv-small.h"

#define GGML_CONV_LANES 4
#define GGML_CONV_ROW_BLOCK 4
#define GGML_CONV_FILTER_CHANNELS 2
#define GGML_CONV_TIME_VECTORS 3

namespace ggml_conv_small_vector128
{
#include "tensor/ggml-conv-small-body.h"
}
