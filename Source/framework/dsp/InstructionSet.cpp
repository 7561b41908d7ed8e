/*
 * Detects once which kernel families the processor runs and lets a caller override the choice for
 * the whole process. The override is one atomic number; while it is unset, queries fall back to
 * the cached detection. A scoped object saves that number, tries to force a variant, and puts the
 * number back when destroyed.
 */
#include "framework/dsp/InstructionSet.h"

#include <atomic>

namespace Norvex
{
namespace
{
// Outside the enum's values 0 to 3, so it can't be mistaken for a variant.
constexpr int32_t notForced = -1;
std::atomic<int32_t> forcedVariant { notForced };

SimdVariant detectBest()
{
#if defined(__x86_64__) || defined(_M_X64)
    __builtin_cpu_init();
    // Avx2 and fma are required too, because isSupported treats a higher value as including the
    // lower ones.
    if (__builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma"))
        return SimdVariant::Avx512;
    if (__builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma"))
        return SimdVariant::Avx2;
    return SimdVariant::Vector128;
#elif defined(__aarch64__)
    return SimdVariant::Vector128;
#else
    return SimdVariant::Portable;
#endif
}
} // namespace

SimdVariant SimdDispatch::best()
{
    static const SimdVariant detected = detectBest();
    return detected;
}

bool SimdDispatch::isSupported (SimdVariant variant)
{
    // If best() is Avx2 (2), values 0 to 2 pass and 3 fails.
    return int32_t (variant) >= int32_t (SimdVariant::Portable) && int32_t (variant) <= int32_t (best());
}

SimdVariant SimdDispatch::active()
{
    const int32_t forced = forcedVariant.load (std::memory_order_relaxed);
    return forced == notForced ? best() : SimdVariant (forced);
}

bool SimdDispatch::isForced()
{
    return forcedVariant.load (std::memory_order_relaxed) != notForced;
}

bool SimdDispatch::force (SimdVariant variant)
{
    if (! isSupported (variant))
        return false;
    forcedVariant.store (int32_t (variant), std::memory_order_relaxed);
    return true;
}

void SimdDispatch::release()
{
    forcedVariant.store (notForced, std::memory_order_relaxed);
}

const char* SimdDispatch::getName (SimdVariant variant)
{
    switch (variant)
    {
        case SimdVariant::Portable: return "Portable";
        case SimdVariant::Vector128: return "Vector128";
        case SimdVariant::Avx2: return "Avx2";
        case SimdVariant::Avx512: return "Avx512";
    }
    return "Unknown";
}

// previous is declared before forced, so the old value is read before force() replaces it.
ScopedSimdVariant::ScopedSimdVariant (SimdVariant variant)
    : previous (forcedVariant.load (std::memory_order_relaxed)), forced (SimdDispatch::force (variant))
{
}

ScopedSimdVariant::~ScopedSimdVariant()
{
    if (forced)
        forcedVariant.store (previous, std::memory_order_relaxed);
}
} // namespace Norvex
