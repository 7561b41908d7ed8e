/*
 * Wraps the C allocation functions around the C library's own entry points and keeps two
 * process-wide totals, the bytes in use and their highest value. A HeapPeak remembers the total at
 * its construction and reports both figures relative to it. Constructing one also resets the
 * shared peak, so measurements must not overlap.
 */
#include "HeapPeak.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <malloc.h>

// The C library's own allocator entry points: the replacements below count around them.
extern "C"
{
    void* __libc_malloc (size_t size);
    void* __libc_calloc (size_t count, size_t size);
    void* __libc_realloc (void* block, size_t size);
    void __libc_free (void* block);
    void* __libc_memalign (size_t alignment, size_t size);
}

namespace
{
// Constant initialisation makes both counters usable by allocations that run before any dynamic
// initialiser.
std::atomic<std::int64_t> current { 0 };
std::atomic<std::int64_t> peak { 0 };

void added (void* block)
{
    if (block == nullptr)
        return;
    const auto size = static_cast<std::int64_t> (malloc_usable_size (block));
    const auto now = current.fetch_add (size) + size;
    auto highest = peak.load();
    // A failed exchange reloads highest, so the loop ends once this thread stores its total or
    // another has stored one at least as high.
    while (now > highest && ! peak.compare_exchange_weak (highest, now))
    {
    }
}

void removed (void* block)
{
    if (block != nullptr)
        current.fetch_sub (static_cast<std::int64_t> (malloc_usable_size (block)));
}
} // namespace

extern "C"
{
    void* malloc (size_t size)
    {
        void* block = __libc_malloc (size);
        added (block);
        return block;
    }

    void* calloc (size_t count, size_t size)
    {
        void* block = __libc_calloc (count, size);
        added (block);
        return block;
    }

    void* realloc (void* block, size_t size)
    {
        // The old size must be read first, because a successful realloc may free the block.
        const auto before = block != nullptr ? static_cast<std::int64_t> (malloc_usable_size (block)) : 0;
        void* moved = __libc_realloc (block, size);
        if (moved == nullptr)
        {
            // A null result with a nonzero size leaves the old block allocated, so its bytes stay
            // counted.
            if (block != nullptr && size == 0)
                current.fetch_sub (before); // the C library freed the block
            return nullptr;
        }
        current.fetch_sub (before);
        added (moved);
        return moved;
    }

    void free (void* block)
    {
        // The size can only be read while the block is still allocated.
        removed (block);
        __libc_free (block);
    }

    void* memalign (size_t alignment, size_t size)
    {
        void* block = __libc_memalign (alignment, size);
        added (block);
        return block;
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        return memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        // Going through memalign counts the block once.
        void* block = memalign (alignment, size);
        if (block == nullptr)
            return ENOMEM;
        *result = block;
        return 0;
    }
}

namespace corvane::bench
{
HeapPeak::HeapPeak() : start (current.load())
{
    peak.store (start);
}

std::int64_t HeapPeak::bytes() const
{
    return peak.load() - start;
}

std::int64_t HeapPeak::heldBytes() const
{
    return current.load() - start;
}
} // namespace corvane::bench
