#pragma once

#include "framework/core/HeapBlock.h"
#include "framework/dsp/AlignedBuffer.h"

#include <algorithm>

namespace Norvex
{

/**
    Scratch channels for a block's intermediate signals: NumChannels buffers of T with a current
    length and a capacity (512 samples each at construction, zeroed). The storage is aligned DSP
    memory; Allocator names the framework's storage policy the holder stands in for and is not used
    to allocate.

    Growing allocates and belongs to preparation (block-size and rate changes); processing only
    reads the channels and sets a length within the capacity.
*/
template <typename T, int NumChannels, typename Allocator = StandardAllocator>
class TemporaryBufferHolder
{
public:
    static_assert (NumChannels > 0, "a holder has at least one channel");

    static constexpr int initialCapacity = 512;

    TemporaryBufferHolder() { ensureCapacity (initialCapacity); }

    /** Grows every channel (zeroed, old samples dropped) so that it holds at least `samples`; a
        smaller request keeps the storage. Returns false when the allocation failed, leaving the old
        channels in place. */
    bool ensureCapacity (int samples)
    {
        if (samples <= capacity)
            return true;
        if (! channels.setSize (NumChannels, samples))
            return false;
        capacity = samples;
        return true;
    }

    /** Sets the current length, limited to the capacity; allocates nothing. */
    void setLength (int samples) { length = std::clamp (samples, 0, capacity); }

    int getLength() const noexcept { return length; }
    int getCapacity() const noexcept { return capacity; }

    T* getChannel (int channel) noexcept { return channels.getChannel (channel); }
    const T* getChannel (int channel) const noexcept { return channels.getChannel (channel); }

    void clear() noexcept { channels.clear(); }

private:
    AlignedChannels<T> channels;
    int length = initialCapacity;
    int capacity = 0;
};

} // namespace Norvex
