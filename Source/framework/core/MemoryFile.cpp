/*
 * Connects a memory block to the C library through fopencookie. A heap-allocated cookie holds the
 * block's address, its size and the read position, and the read, seek and close callbacks work on
 * that cookie alone.
 */
#include "framework/core/MemoryFile.h"

#include <cstdlib>
#include <cstring>
#include <sys/types.h>

namespace Norvex
{
namespace
{
struct MemoryFileCookie
{
    int64_t position;
    int64_t size;
    const unsigned char* data;
};

ssize_t memoryFileRead (void* cookie, char* buffer, size_t count)
{
    auto* file = static_cast<MemoryFileCookie*> (cookie);
    const int64_t remaining = file->size - file->position;
    // Compared as unsigned 64-bit values, so a large count cannot turn negative. At the end n is
    // 0, which stdio takes as end of file.
    const size_t n =
        remaining <= 0 ? 0 : (static_cast<uint64_t> (remaining) < count ? static_cast<size_t> (remaining) : count);
    if (n > 0)
        std::memcpy (buffer, file->data + file->position, n);
    file->position += static_cast<int64_t> (n);
    return static_cast<ssize_t> (n);
}

int memoryFileSeek (void* cookie, off64_t* offset, int whence)
{
    auto* file = static_cast<MemoryFileCookie*> (cookie);
    int64_t target = 0;
    switch (whence)
    {
        case SEEK_SET: target = *offset < 0 ? 0 : *offset; break;
        case SEEK_CUR:
            // A relative seek to before the start stops at 0: from position 10, an offset of -25
            // gives 0. The same overshoot from SEEK_END fails below.
            if (*offset < 0 && -*offset > file->position)
            {
                file->position = 0;
                *offset = 0;
                return 0;
            }
            target = file->position + *offset;
            break;
        case SEEK_END: target = file->size + *offset; break;
        default: return -1;
    }
    if (target < 0 || target > file->size)
        return -1;
    // The callback must report the resulting absolute position through offset.
    file->position = target;
    *offset = target;
    return 0;
}

int memoryFileClose (void* cookie)
{
    std::free (cookie);
    return 0;
}
} // namespace

FILE* openMemoryFile (const void* data, int64_t size)
{
    if (data == nullptr || size < 0)
        return nullptr;
    auto* cookie = static_cast<MemoryFileCookie*> (std::calloc (1, sizeof (MemoryFileCookie)));
    if (cookie == nullptr)
        return nullptr;
    cookie->size = size;
    cookie->data = static_cast<const unsigned char*> (data);

    cookie_io_functions_t functions {};
    functions.read = &memoryFileRead;
    functions.write = nullptr;
    functions.seek = &memoryFileSeek;
    functions.close = &memoryFileClose;
    FILE* file = fopencookie (cookie, "rb", functions);
    // Without a FILE no close callback will run, so the cookie is freed here.
    if (file == nullptr)
        std::free (cookie);
    return file;
}
} // namespace Norvex
