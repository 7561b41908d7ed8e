#include "zezida_voradi/network/TracerKernels.h"

namespace Norvex
{
const TracerKernels& TracerKernels::forVariant (SimdVariant variant)
{
#if defined(__x86_64__)
    if (variant == SimdVariant::Avx512 && SimdDispatch::isSupported (variant))
        return tracer_kernels_avx512::kernels;
    if (variant == SimdVariant::Avx2 && SimdDispatch::isSupported (variant))
        return tracer_kernels_avx2::kernels;
#else
    (void) variant;
#endif
    return tracer_kernels_baseline::kernels;
}
} // namespace Norvex
