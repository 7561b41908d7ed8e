#pragma once

#include "framework/core/Uncopyable.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace Norvex
{
// Whether the bytes of a T may be moved to another address and still form the same valid object.
// True for trivially copyable types; types that hold no pointer into themselves (shared text,
// variants, records of those) may declare it with a specialisation. Containers relocate every
// other type element by element with its move constructor, so a std::string or a std::map member
// never breaks when storage grows.
template <typename T>
struct IsBitwiseRelocatable : std::bool_constant<std::is_trivially_copyable_v<T>>
{
};

template <typename T>
inline constexpr bool isBitwiseRelocatable = IsBitwiseRelocatable<std::remove_cv_t<T>>::value;

// Moves count live elements from source to destination (the ranges may overlap). Afterwards the
// source slots that are not part of the destination hold no live object; their bytes are left as
// they are and the caller zero-fills them.
template <typename T>
void relocateElements (T* destination, T* source, std::int64_t count)
{
    if (count <= 0 || destination == source)
        return;
    if constexpr (isBitwiseRelocatable<T>)
    {
        std::memmove (static_cast<void*> (destination), static_cast<const void*> (source),
                      static_cast<std::size_t> (count) * sizeof (T));
    }
    else if (destination < source)
    {
        for (std::int64_t i = 0; i < count; ++i)
        {
            ::new (static_cast<void*> (destination + i)) T (std::move (source[i]));
            source[i].~T();
        }
    }
    else
    {
        for (std::int64_t i = count; --i >= 0;)
        {
            ::new (static_cast<void*> (destination + i)) T (std::move (source[i]));
            source[i].~T();
        }
    }
}

template <typename T>
void zeroFill (T* first, std::int64_t count)
{
    if (count > 0)
        std::memset (static_cast<void*> (first), 0, static_cast<std::size_t> (count) * sizeof (T));
}

// Storage policy of heap blocks: zeroed allocation, reallocation that moves the bytes, release.
struct StandardAllocator
{
    static void* allocateZeroed (std::int64_t count, std::size_t elementSize)
    {
        return std::calloc (static_cast<std::size_t> (count), elementSize);
    }
    static void* reallocate (void* block, std::size_t bytes) { return std::realloc (block, bytes); }
    static void release (void* block) { std::free (block); }
};

// Ownership policy of the owning pointer containers: an owned object is deleted as its own type.
struct ObjectAllocator
{
    template <typename T>
    static void destroy (T* object)
    {
        delete object;
    }
};

// Raw, zero-filled element storage under the framework's containers. It never constructs or
// destroys elements; the container that uses it does.
template <typename T, typename Allocator = StandardAllocator>
class HeapBlock : private Uncopyable
{
public:
    HeapBlock() = default;
    virtual ~HeapBlock() { release(); }

    // Replaces any storage with n zero-filled elements (no storage when n <= 0).
    void allocate (std::int64_t n)
    {
        release();
        if (n <= 0)
            return;
        data = static_cast<T*> (Allocator::allocateZeroed (n, sizeof (T)));
        capacity = data != nullptr ? n : 0;
    }

    // Changes the storage to n elements, keeping the first liveCount elements (needed only for
    // element types that cannot move bitwise) and zero-filling the slots gained.
    void resize (std::int64_t n, std::int64_t liveCount)
    {
        if (n == capacity)
            return;
        if (n <= 0)
        {
            release();
            return;
        }
        if constexpr (isBitwiseRelocatable<T>)
        {
            auto* moved = static_cast<T*> (
                Allocator::reallocate (static_cast<void*> (data), static_cast<std::size_t> (n) * sizeof (T)));
            if (moved == nullptr)
                return;
            data = moved;
            if (n > capacity)
                zeroFill (data + capacity, n - capacity);
        }
        else
        {
            auto* fresh = static_cast<T*> (Allocator::allocateZeroed (n, sizeof (T)));
            if (fresh == nullptr)
                return;
            const auto kept = liveCount < n ? liveCount : n;
            relocateElements (fresh, data, kept);
            Allocator::release (static_cast<void*> (data));
            data = fresh;
        }
        capacity = n;
    }

    void release()
    {
        if (data != nullptr)
            Allocator::release (static_cast<void*> (data));
        data = nullptr;
        capacity = 0;
    }

    T* getData() const noexcept { return data; }
    std::int64_t getCapacity() const noexcept { return capacity; }

    void swapWith (HeapBlock& other) noexcept
    {
        std::swap (data, other.data);
        std::swap (capacity, other.capacity);
    }

private:
    T* data = nullptr;
    std::int64_t capacity = 0;
};
} // namespace Norvex
