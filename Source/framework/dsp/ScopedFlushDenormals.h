#pragma once

#include <cstdint>

#if defined(__SSE__) || defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#define NORVEX_FLUSH_DENORMALS_SSE 1
#endif

namespace Norvex
{

/**
    Flushes subnormal results and inputs to zero on the calling thread while it lives, and gives the
    previous floating-point control state back afterwards. The plug-in's audio entry already runs
    with flushing on; tests and benchmarks use this guard to run processing the same way. Where the
    processor has no such mode the guard does nothing.
*/
class ScopedFlushDenormals
{
public:
    ScopedFlushDenormals() noexcept
    {
#if NORVEX_FLUSH_DENORMALS_SSE
        previous = _mm_getcsr();
        _mm_setcsr (previous | flushToZeroBit | denormalsAreZeroBit);
#elif defined(__aarch64__)
        std::uint64_t control;
        asm volatile("mrs %0, fpcr" : "=r"(control));
        previous = control;
        control |= flushToZeroBit;
        asm volatile("msr fpcr, %0" : : "r"(control));
#endif
    }

    ~ScopedFlushDenormals()
    {
#if NORVEX_FLUSH_DENORMALS_SSE
        _mm_setcsr (static_cast<unsigned int> (previous));
#elif defined(__aarch64__)
        asm volatile("msr fpcr, %0" : : "r"(previous));
#endif
    }

    ScopedFlushDenormals (const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator= (const ScopedFlushDenormals&) = delete;

private:
#if NORVEX_FLUSH_DENORMALS_SSE
    static constexpr unsigned int flushToZeroBit = 0x8000;
    static constexpr unsigned int denormalsAreZeroBit = 0x0040;
#elif defined(__aarch64__)
    static constexpr std::uint64_t flushToZeroBit = std::uint64_t (1) << 24;
#endif
    std::uint64_t previous = 0;
};

} // namespace Norvex
