/*
 * Picks the kernel set that callers run: a scoped substitute if one is installed, otherwise the
 * set matching the active instruction-set variant.
 */
#include "zezida_voradi/network/TracerKernels.h"

#include <atomic>

namespace Norvex
{
namespace
{
// The set a ScopedTracerKernels put in place of the variant's, or null.
std::atomic<const TracerKernels*> substitute { nullptr };
} // namespace

const TracerKernels& TracerKernels::active()
{
    if (const TracerKernels* kernels = substitute.load (std::memory_order_acquire))
        return *kernels;
    return forVariant (SimdDispatch::active());
}

ScopedTracerKernels::ScopedTracerKernels (const TracerKernels& kernels)
    : previous (substitute.exchange (&kernels, std::memory_order_acq_rel))
{
}

ScopedTracerKernels::~ScopedTracerKernels()
{
    // Scopes must end in reverse order of creation, since each puts back the pointer it displaced.
    substitute.store (previous, std::memory_order_release);
}

const TracerKernels& TracerKernels::forVariant (SimdVariant variant)
{
#if defined(__x86_64__)
    // An unsupported Avx512 request falls through to the baseline set, not to Avx2, because the
    // next test compares the same variant.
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
