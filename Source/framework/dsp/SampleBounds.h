#pragma once

#include <cmath>

namespace Norvex
{
// The largest magnitude a sample may have anywhere in the audio path: 1000, +60 dBFS. A full-scale
// input at the highest input level (+30 dB) and a boost stays below +40 dBFS, and the amplifier and
// the blocks after it stay well below that, so this leaves at least 20 dB of room above any signal
// the rig makes. Anything beyond it (or not finite) is a broken host buffer or a block that blew
// up: it is silenced, and the blocks that took it in start again from silence. Single and double
// precision hold it exactly, and far below it no filter state loses its precision or overflows.
inline constexpr double sampleMagnitudeBound = 1.0e3;

// True for a sample that is finite and within the bound (a NaN compares false).
template <typename T>
inline bool isWithinSampleBound (T sample)
{
    return std::abs (sample) <= T (sampleMagnitudeBound);
}

// Whether any of the samples is not finite or beyond the bound. Any thread; no allocation.
template <typename T>
inline bool hasSampleOutOfBounds (const T* samples, int numSamples)
{
    bool outside = false;
    for (int i = 0; i < numSamples; ++i)
        outside |= ! isWithinSampleBound (samples[i]);
    return outside;
}

// Replaces every sample that is not finite or beyond the bound by 0; true when any was.
template <typename T>
inline bool silenceSamplesOutOfBounds (T* samples, int numSamples)
{
    bool outside = false;
    for (int i = 0; i < numSamples; ++i)
    {
        if (! isWithinSampleBound (samples[i]))
        {
            samples[i] = T (0);
            outside = true;
        }
    }
    return outside;
}
} // namespace Norvex
