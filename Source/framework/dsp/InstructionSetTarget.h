#pragma once

// The instruction-set target of a kernel file: the functions between NORVEX_KERNEL_TARGET_BEGIN
// ("avx2,fma", say) and NORVEX_KERNEL_TARGET_END compile for those features, with GCC and clang
// alike, and run only where the processor reports them (SimdDispatch, InstructionSet.h). A file
// whose tests bound the rounding rather than the order of operations lets multiplies and adds fuse
// with NORVEX_KERNEL_FUSED_MULTIPLY_ADDS right after the begin. NORVEX_KERNEL_TARGET_BEGIN_PREFERRING
// ("avx2,fma", "prefer-vector-width=256") also tells GCC which vector width to prefer; clang takes it
// from the features.
#define NORVEX_KERNEL_PRAGMA(text) _Pragma (#text)

#if defined(__clang__)
#define NORVEX_KERNEL_TARGET_BEGIN(features) \
    NORVEX_KERNEL_PRAGMA (clang attribute push (__attribute__ ((target (features))), apply_to = function))
#define NORVEX_KERNEL_TARGET_BEGIN_PREFERRING(features, width) NORVEX_KERNEL_TARGET_BEGIN (features)
#define NORVEX_KERNEL_FUSED_MULTIPLY_ADDS NORVEX_KERNEL_PRAGMA (clang fp contract (fast))
#define NORVEX_KERNEL_TARGET_END NORVEX_KERNEL_PRAGMA (clang attribute pop)
#else
#define NORVEX_KERNEL_TARGET_BEGIN(features) \
    NORVEX_KERNEL_PRAGMA (GCC push_options) NORVEX_KERNEL_PRAGMA (GCC target (features))
#define NORVEX_KERNEL_TARGET_BEGIN_PREFERRING(features, width) \
    NORVEX_KERNEL_PRAGMA (GCC push_options) NORVEX_KERNEL_PRAGMA (GCC target (features, width))
#define NORVEX_KERNEL_FUSED_MULTIPLY_ADDS NORVEX_KERNEL_PRAGMA (GCC optimize ("fp-contract=fast"))
#define NORVEX_KERNEL_TARGET_END NORVEX_KERNEL_PRAGMA (GCC pop_options)
#endif
