#pragma once

#include <cstdint>

namespace Norvex
{
// Which vector instruction set a DSP template instance is written for. Value 1 is the two-lane
// double (SSE2-class) form every x86-64 and ARM64 machine offers; it is the one the system uses.
enum class InstructionSet : int32_t
{
    Scalar = 0,
    TwoLaneVector = 1
};

// Kernel families picked at run time. Each family is compiled for its own instruction set and only
// runs on processors that have it: Portable is plain C++ for every machine; Vector128 uses 128-bit
// vectors (SSE2 on x86-64, NEON on ARM64); Avx2 adds 256-bit vectors and fused multiply-adds;
// Avx512 adds 512-bit vectors.
enum class SimdVariant : int32_t
{
    Portable = 0,
    Vector128 = 1,
    Avx2 = 2,
    Avx512 = 3
};

inline constexpr SimdVariant allSimdVariants[] = { SimdVariant::Portable, SimdVariant::Vector128, SimdVariant::Avx2,
                                                   SimdVariant::Avx512 };

// The choice is made once, on first use, from what the processor reports. Objects read the active
// variant when they are sized (setSize, prepareSegments), never while they process.
class SimdDispatch
{
public:
    static bool isSupported (SimdVariant variant);
    // The widest variant this processor runs.
    static SimdVariant best();
    // The forced variant when one is forced, else best().
    static SimdVariant active();
    // Whether a variant is forced: then objects use exactly that family's kernels.
    static bool isForced();
    // Tests and benchmarks run every kernel family on one machine: objects sized from now on use
    // `variant`. Refused (false, nothing changes) when the processor does not support it.
    static bool force (SimdVariant variant);
    // Back to best().
    static void release();

    static const char* getName (SimdVariant variant);
};

// Forces a variant for the lifetime of a scope, then goes back to the one active before.
class ScopedSimdVariant
{
public:
    explicit ScopedSimdVariant (SimdVariant variant);
    ~ScopedSimdVariant();
    ScopedSimdVariant (const ScopedSimdVariant&) = delete;
    ScopedSimdVariant& operator= (const ScopedSimdVariant&) = delete;

    // False when the processor does not run the variant (then nothing was forced).
    bool isActive() const { return forced; }

private:
    int32_t previous;
    bool forced;
};
} // namespace Norvex
