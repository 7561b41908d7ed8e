// 256-bit vectors, compiled for AVX2 only inside this file and run only where the processor has it.
#include "framework/dsp/InstructionSetTarget.h"
#include "tensor/ggml-tanh.h"

#if defined(__x86_64__)

#define GGML_TANH_LANES 8

NORVEX_KERNEL_TARGET_BEGIN ("avx2")

namespace ggml_tanh_avx2
{
#include "tensor/ggml-tanh-body.h"
}

NORVEX_KERNEL_TARGET_END

#endif
