#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <type_traits>
#include <utility>

namespace Norvex
{

/**
    Owning storage for DSP memory: a run of zero-initialised samples whose first element is aligned
    for the vector code (64 bytes by default, a cache line and the widest vector register). The byte
    length is rounded up to a whole number of alignment units and the padding is kept at zero, so a
    vector load of the last elements never reads outside the block.

    Sizing allocates: it belongs to preparation (construction, sample-rate and block-size changes),
    never to processing. A failed allocation leaves the buffer as it was and reports false. Move-only.
*/
template <typename T, std::size_t Alignment = 64>
class AlignedBuffer
{
public:
    static_assert (std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                   "an aligned buffer holds plain values");
    static_assert (Alignment >= alignof (T) && (Alignment & (Alignment - 1)) == 0,
                   "the alignment is a power of two that suits the element type");

    static constexpr std::size_t alignment = Alignment;

    AlignedBuffer() noexcept = default;

    /** A buffer of `numElements` zeros; empty when the allocation fails. */
    explicit AlignedBuffer (int numElements) { resize (numElements); }

    ~AlignedBuffer() { deallocate(); }

    AlignedBuffer (const AlignedBuffer&) = delete;
    AlignedBuffer& operator= (const AlignedBuffer&) = delete;

    AlignedBuffer (AlignedBuffer&& other) noexcept
        : elements (std::exchange (other.elements, nullptr)), count (std::exchange (other.count, 0))
    {
    }

    AlignedBuffer& operator= (AlignedBuffer&& other) noexcept
    {
        if (this != &other)
        {
            deallocate();
            elements = std::exchange (other.elements, nullptr);
            count = std::exchange (other.count, 0);
        }
        return *this;
    }

    /** Changes the length, keeping the first min(old, new) values; new values are zero. Nothing
        happens when the length is unchanged; a length of 0 or less frees the storage. */
    bool resize (int newSize)
    {
        newSize = std::max (newSize, 0);
        if (newSize == count)
            return true;
        T* fresh = allocateZeroed (newSize);
        if (newSize > 0 && fresh == nullptr)
            return false;
        if (fresh != nullptr && count > 0)
            std::memcpy (fresh, elements, (std::size_t) std::min (count, newSize) * sizeof (T));
        deallocate();
        elements = fresh;
        count = newSize;
        return true;
    }

    /** Changes the length and sets every value to zero; the old values are not kept. Storage of the
        same length is reused. */
    bool resizeAndClear (int newSize)
    {
        newSize = std::max (newSize, 0);
        if (newSize == count)
        {
            clear();
            return true;
        }
        T* fresh = allocateZeroed (newSize);
        if (newSize > 0 && fresh == nullptr)
            return false;
        deallocate();
        elements = fresh;
        count = newSize;
        return true;
    }

    /** Sets every value to zero; allocates nothing. */
    void clear() noexcept
    {
        if (elements != nullptr)
            std::memset (static_cast<void*> (elements), 0, (std::size_t) count * sizeof (T));
    }

    void fill (T value) noexcept { std::fill (begin(), end(), value); }

    /** Frees the storage; the buffer becomes empty. */
    void deallocate() noexcept
    {
        if (elements != nullptr)
            release (elements, count);
        elements = nullptr;
        count = 0;
    }

    void swap (AlignedBuffer& other) noexcept
    {
        std::swap (elements, other.elements);
        std::swap (count, other.count);
    }

    int size() const noexcept { return count; }
    bool empty() const noexcept { return count == 0; }

    T* data() noexcept { return elements; }
    const T* data() const noexcept { return elements; }

    T& operator[] (int index) noexcept { return elements[index]; }
    const T& operator[] (int index) const noexcept { return elements[index]; }

    T* begin() noexcept { return elements; }
    T* end() noexcept { return elements + count; }
    const T* begin() const noexcept { return elements; }
    const T* end() const noexcept { return elements + count; }

    /** Bytes allocated for `numElements` values: whole alignment units. */
    static constexpr std::size_t allocationBytes (int numElements) noexcept
    {
        const std::size_t bytes = (std::size_t) std::max (numElements, 0) * sizeof (T);
        return (bytes + Alignment - 1) & ~(Alignment - 1);
    }

private:
    // Blocks from this size on are mapped straight from the system, whose fresh pages read as zero:
    // they are not cleared by hand, so a page costs memory only once something is written to it
    // (seconds of delay line that a block never reaches stay free). Smaller blocks come from the heap.
    static constexpr std::size_t pageMappedBytes = std::size_t (256) * 1024;

    static constexpr bool mappedInPages (std::size_t bytes) noexcept
    {
        return Alignment <= 4096 && bytes >= pageMappedBytes; // pages start on 4096-byte boundaries
    }

    static T* allocateZeroed (int numElements) noexcept
    {
        const std::size_t bytes = allocationBytes (numElements);
        if (bytes == 0)
            return nullptr;
        if (mappedInPages (bytes))
        {
            void* pages = ::mmap (nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            return pages == MAP_FAILED ? nullptr : static_cast<T*> (pages);
        }
        void* block = ::operator new (bytes, std::align_val_t (Alignment), std::nothrow);
        if (block != nullptr)
            std::memset (block, 0, bytes);
        return static_cast<T*> (block);
    }

    static void release (T* block, int numElements) noexcept
    {
        const std::size_t bytes = allocationBytes (numElements);
        if (mappedInPages (bytes))
            ::munmap (static_cast<void*> (block), bytes);
        else
            ::operator delete (static_cast<void*> (block), std::align_val_t (Alignment));
    }

    T* elements = nullptr;
    int count = 0;
};

/**
    Several channels of aligned samples in one owning block: each channel starts on an alignment
    boundary and holds the same number of samples. Channels beyond the count read as null, so a
    caller can test for a channel it was not given. Sizing allocates a fresh zeroed block (old
    samples are not kept) and belongs to preparation; a failed allocation keeps the old block.
*/
template <typename T, std::size_t Alignment = 64>
class AlignedChannels
{
public:
    static_assert (Alignment % sizeof (T) == 0, "channels start on alignment boundaries");

    AlignedChannels() noexcept = default;
    AlignedChannels (int numChannels, int numSamples) { setSize (numChannels, numSamples); }

    AlignedChannels (AlignedChannels&& other) noexcept
        : storage (std::move (other.storage)), channels (std::exchange (other.channels, 0)),
          samples (std::exchange (other.samples, 0)), stride (std::exchange (other.stride, 0))
    {
    }

    AlignedChannels& operator= (AlignedChannels&& other) noexcept
    {
        storage = std::move (other.storage);
        channels = std::exchange (other.channels, 0);
        samples = std::exchange (other.samples, 0);
        stride = std::exchange (other.stride, 0);
        return *this;
    }

    /** Zeroed channels of `numSamples` each; nothing is allocated when both counts are unchanged
        (the samples are then zeroed in place). */
    bool setSize (int numChannels, int numSamples)
    {
        numChannels = std::max (numChannels, 0);
        numSamples = std::max (numSamples, 0);
        const std::int64_t newStride = strideFor (numSamples);
        if ((std::int64_t) numChannels * newStride > (std::int64_t) INT32_MAX)
            return false;
        if (! storage.resizeAndClear ((int) (numChannels * newStride)))
            return false;
        channels = numChannels;
        samples = numSamples;
        stride = (int) newStride;
        return true;
    }

    void clear() noexcept { storage.clear(); }

    int getNumChannels() const noexcept { return channels; }
    int getNumSamples() const noexcept { return samples; }

    /** The channel's first sample, or null for a channel outside the count or without samples. */
    T* getChannel (int channel) noexcept { return hasChannel (channel) ? storage.data() + channel * stride : nullptr; }

    const T* getChannel (int channel) const noexcept
    {
        return hasChannel (channel) ? storage.data() + channel * stride : nullptr;
    }

    T* operator[] (int channel) noexcept { return getChannel (channel); }
    const T* operator[] (int channel) const noexcept { return getChannel (channel); }

private:
    bool hasChannel (int channel) const noexcept { return channel >= 0 && channel < channels && samples > 0; }

    // Samples per channel rounded up so that every channel starts on an alignment boundary.
    static std::int64_t strideFor (int numSamples) noexcept
    {
        constexpr std::int64_t unit = (std::int64_t) (Alignment / sizeof (T));
        return ((std::int64_t) numSamples + unit - 1) / unit * unit;
    }

    AlignedBuffer<T, Alignment> storage;
    int channels = 0;
    int samples = 0;
    int stride = 0;
};

} // namespace Norvex
