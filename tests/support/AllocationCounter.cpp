#include "support/AllocationCounter.h"

#include <cerrno>
#include <cstdlib>
#include <new>

// Under the thread sanitizer its runtime owns the C allocator (it tracks every block, and runs
// malloc before any instrumented code may): the C allocator is not replaced there, and operator new
// notes its own allocations instead.
#if defined(__SANITIZE_THREAD__)
#define CORVANE_KEEPS_C_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define CORVANE_KEEPS_C_ALLOCATOR 1
#endif
#endif
#ifndef CORVANE_KEEPS_C_ALLOCATOR
#define CORVANE_KEEPS_C_ALLOCATOR 0
#endif
// Clang links the sanitizer's runtime into the program, with its own operator new and delete: there
// the runtime's allocator hook notes every allocation, malloc's and operator new's alike.
#if CORVANE_KEEPS_C_ALLOCATOR && defined(__clang__)
#define CORVANE_RUNTIME_OWNS_OPERATOR_NEW 1
#include <sanitizer/allocator_interface.h>
#else
#define CORVANE_RUNTIME_OWNS_OPERATOR_NEW 0
#endif

// The C library's own allocator, under the names glibc exports beside the public ones. The
// replacements below forward to these, so counting never recurses into itself and every block
// still belongs to the C library's heap (its free() releases them all).
extern "C"
{
    void* __libc_malloc (std::size_t size) noexcept;
    void* __libc_calloc (std::size_t count, std::size_t size) noexcept;
    void* __libc_realloc (void* p, std::size_t size) noexcept;
    void* __libc_memalign (std::size_t alignment, std::size_t size) noexcept;
    void* __libc_valloc (std::size_t size) noexcept;
    void* __libc_pvalloc (std::size_t size) noexcept;
}

namespace
{
// Plain thread-locals with static TLS: reading them allocates nothing, so the allocator itself may
// use them on any thread, including ones the C library is still setting up.
__attribute__ ((tls_model ("initial-exec"))) thread_local bool counting = false;
__attribute__ ((tls_model ("initial-exec"))) thread_local int allocations = 0;

void noteAllocation() noexcept
{
    if (counting)
    {
        ++allocations;
        if (std::getenv ("CORVANE_ABORT_ON_ALLOCATION") != nullptr)
            std::abort();
    }
}

#if CORVANE_RUNTIME_OWNS_OPERATOR_NEW
void noteRuntimeAllocation (const volatile void*, std::size_t) noexcept
{
    noteAllocation();
}
// The runtime takes the two hooks together only.
void noteRuntimeRelease (const volatile void*) noexcept {}
[[maybe_unused]] const int allocationHookInstalled =
    __sanitizer_install_malloc_and_free_hooks (noteRuntimeAllocation, noteRuntimeRelease);
#endif

[[maybe_unused]] bool isPowerOfTwo (std::size_t n) noexcept
{
    return n != 0 && (n & (n - 1)) == 0;
}

// The C++ forms take their memory from the program's C allocator, which notes each allocation
// once (the replacement below, or a program's own); where the C allocator is kept, they note it.
void noteKeptAllocatorAllocation() noexcept
{
    if (CORVANE_KEEPS_C_ALLOCATOR)
        noteAllocation();
}

[[maybe_unused]] void* allocate (std::size_t size)
{
    noteKeptAllocatorAllocation();
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

[[maybe_unused]] void* allocateNoThrow (std::size_t size) noexcept
{
    noteKeptAllocatorAllocation();
    return std::malloc (size == 0 ? 1 : size);
}

std::size_t roundedUp (std::size_t size, std::align_val_t alignment) noexcept
{
    const auto a = static_cast<std::size_t> (alignment);
    return (size + a - 1) / a * a;
}

[[maybe_unused]] void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    noteKeptAllocatorAllocation();
    if (void* p = std::aligned_alloc (static_cast<std::size_t> (alignment), roundedUp (size, alignment)))
        return p;
    throw std::bad_alloc();
}

[[maybe_unused]] void* allocateAlignedNoThrow (std::size_t size, std::align_val_t alignment) noexcept
{
    noteKeptAllocatorAllocation();
    return std::aligned_alloc (static_cast<std::size_t> (alignment), roundedUp (size, alignment));
}
} // namespace

namespace corvane::test
{
void AllocationCounter::begin() noexcept
{
    allocations = 0;
    counting = true;
}

int AllocationCounter::end() noexcept
{
    counting = false;
    return allocations;
}
} // namespace corvane::test

// The C allocator, replaced for the whole program: code that allocates through malloc and its
// relatives (containers built on them, the C library's own helpers) is counted like operator new.
// Weak, so that a program with a replacement of its own (the benchmarks' heap peak) keeps that one.
// clang-format off
#if ! CORVANE_KEEPS_C_ALLOCATOR
extern "C"
{
__attribute__ ((weak)) void* malloc (std::size_t size) noexcept { noteAllocation(); return __libc_malloc (size); }
__attribute__ ((weak)) void* calloc (std::size_t count, std::size_t size) noexcept { noteAllocation(); return __libc_calloc (count, size); }
__attribute__ ((weak)) void* realloc (void* p, std::size_t size) noexcept
{
    // Shrinking to nothing only frees; growing or moving a block is an allocation.
    if (size != 0 || p == nullptr)
        noteAllocation();
    return __libc_realloc (p, size);
}
__attribute__ ((weak)) void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept { noteAllocation(); return __libc_memalign (alignment, size); }
__attribute__ ((weak)) void* memalign (std::size_t alignment, std::size_t size) noexcept { noteAllocation(); return __libc_memalign (alignment, size); }
__attribute__ ((weak)) void* valloc (std::size_t size) noexcept { noteAllocation(); return __libc_valloc (size); }
__attribute__ ((weak)) void* pvalloc (std::size_t size) noexcept { noteAllocation(); return __libc_pvalloc (size); }
__attribute__ ((weak)) int posix_memalign (void** out, std::size_t alignment, std::size_t size) noexcept
{
    noteAllocation();
    if (! isPowerOfTwo (alignment) || alignment % sizeof (void*) != 0)
        return EINVAL;
    void* p = __libc_memalign (alignment, size);
    if (p == nullptr)
        return ENOMEM;
    *out = p;
    return 0;
}
}
#endif

#if ! CORVANE_RUNTIME_OWNS_OPERATOR_NEW
void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocateNoThrow (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocateNoThrow (size); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAlignedNoThrow (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAlignedNoThrow (size, a); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }
#endif
// clang-format on
