#pragma once

#include <cstdint>

namespace Norvex
{
// A spectrum as two 16-byte-aligned arrays of equal length (real parts, imaginary parts).
struct SplitComplexBuffer
{
    SplitComplexBuffer() = default;
    ~SplitComplexBuffer();
    SplitComplexBuffer (const SplitComplexBuffer&) = delete;
    SplitComplexBuffer& operator= (const SplitComplexBuffer&) = delete;

    void clear();

    double* re = nullptr;
    double* im = nullptr;
    int32_t count = 0;
};

// Resizes both arrays to newCount values, keeping the first min(count, newCount) and zeroing the rest.
void resizeAlignedDoubleBuffer (SplitComplexBuffer& buffer, int32_t newCount);

double* allocateAlignedDoubles (int32_t count);
void freeAlignedDoubles (double* data);
} // namespace Norvex
