/*
 * Allocates, clears, resizes and frees the paired real and imaginary double arrays of a spectrum,
 * aligned to 16 bytes. Memory from allocateAlignedDoubles has to go back through
 * freeAlignedDoubles, which passes the matching alignment.
 */
#include "framework/dsp/SplitComplexBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Norvex
{
double* allocateAlignedDoubles (int32_t count)
{
    if (count <= 0)
        return nullptr;
    // Rounds up to a multiple of 16 bytes: 3 doubles take 24, and (24 + 15) & ~15 gives 32.
    const size_t bytes = (size_t (count) * sizeof (double) + 15) & ~size_t (15);
    auto* data = static_cast<double*> (::operator new (bytes, std::align_val_t (16)));
    std::memset (data, 0, bytes);
    return data;
}

void freeAlignedDoubles (double* data)
{
    if (data != nullptr)
        ::operator delete (data, std::align_val_t (16));
}

SplitComplexBuffer::~SplitComplexBuffer()
{
    freeAlignedDoubles (re);
    freeAlignedDoubles (im);
}

void SplitComplexBuffer::clear()
{
    if (count > 0)
    {
        std::memset (re, 0, size_t (count) * sizeof (double));
        std::memset (im, 0, size_t (count) * sizeof (double));
    }
}

void resizeAlignedDoubleBuffer (SplitComplexBuffer& buffer, int32_t newCount)
{
    if (newCount == buffer.count)
        return;
    double* newRe = allocateAlignedDoubles (newCount);
    double* newIm = allocateAlignedDoubles (newCount);
    // A negative newCount keeps nothing and ends as count 0 with null arrays. Growing from 4 to 6
    // copies 4 values; the last 2 stay 0 from the allocation.
    const int32_t kept = std::max (0, std::min (buffer.count, newCount));
    if (kept > 0)
    {
        std::memcpy (newRe, buffer.re, size_t (kept) * sizeof (double));
        std::memcpy (newIm, buffer.im, size_t (kept) * sizeof (double));
    }
    freeAlignedDoubles (buffer.re);
    freeAlignedDoubles (buffer.im);
    buffer.re = newRe;
    buffer.im = newIm;
    buffer.count = std::max (0, newCount);
}
} // namespace Norvex
