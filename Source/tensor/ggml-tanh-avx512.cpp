// 512-bit vectors, compiled for AVX-512 only inside this file and run only where the processor has them.
#include "framework/dsp/InstructionSetTarget.h"
#include "tensor/ggml-tanh.h"

#if defined(__x86_64__)

#define GGML_TANH_LANES 16

NORVEX_KERNEL_TARGET_BEGIN ("avx512f,avx2")

namespace ggml_tanh_avx512
{
#include "tensor/ggml-tanh-body.h"
}

NORVEX_KERNEL_TARGET_END

#endif
