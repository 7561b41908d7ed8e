#pragma once

#include "framework/dsp/AlignedBuffer.h"
#include "framework/dsp/FFTKernels.h"

#include <cstdint>
#include <utility>

namespace Norvex
{
// A spectrum as two aligned arrays of equal length (real parts, imaginary parts). Each array is
// padded with zeros to whole vectors of the spectrum kernels, which run over the padding.
template <typename T>
struct BasicSplitComplexBuffer
{
    // Zeroes every value; allocates nothing.
    void clear()
    {
        re.clear();
        im.clear();
    }

    AlignedBuffer<T> re;
    AlignedBuffer<T> im;
    int32_t count = 0;
};

using SplitComplexBuffer = BasicSplitComplexBuffer<double>;

// Resizes both arrays to newCount values (none for newCount <= 0), keeping the first
// min(count, newCount) and zeroing the rest. Nothing happens when newCount equals count. False,
// with the buffer unchanged, when an allocation fails.
template <typename T>
bool resizeSplitComplexBuffer (BasicSplitComplexBuffer<T>& buffer, int32_t newCount)
{
    if (newCount == buffer.count)
        return true;
    const int32_t kept = newCount > 0 ? newCount : 0;
    AlignedBuffer<T> re, im;
    if (kept > 0 && (! re.resize (paddedBinCount (kept)) || ! im.resize (paddedBinCount (kept))))
        return false;
    const int32_t copied = kept < buffer.count ? kept : buffer.count;
    for (int32_t i = 0; i < copied; ++i)
    {
        re[i] = buffer.re[i];
        im[i] = buffer.im[i];
    }
    buffer.re = std::move (re);
    buffer.im = std::move (im);
    buffer.count = kept;
    return true;
}

inline bool resizeAlignedDoubleBuffer (SplitComplexBuffer& buffer, int32_t newCount)
{
    return resizeSplitComplexBuffer (buffer, newCount);
}
} // namespace Norvex
