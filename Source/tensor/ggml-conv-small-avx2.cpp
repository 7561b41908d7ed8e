// 256-bit vectors with fused multiply-adds, compiled for them only inside this file and run only where
// the processor has them.
#include "framework/dsp/InstructionSetTarget.h"
#include "tensor/ggml-conv-small.h"

#if defined(__x86_64__)

#define GGML_CONV_LANES 8
#define GGML_CONV_ROW_BLOCK 4
#define GGML_CONV_FILTER_CHANNELS 2
#define GGML_CONV_TIME_VECTORS 3

NORVEX_KERNEL_TARGET_BEGIN ("avx2,fma")
NORVEX_KERNEL_FUSED_MULTIPLY_ADDS

namespace ggml_conv_small_avx2
{
#include "tensor/ggml-conv-small-body.h"
}

NORVEX_KERNEL_TARGET_END

#endif
