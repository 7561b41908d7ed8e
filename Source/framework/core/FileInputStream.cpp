/*
 * Reads a file through a raw descriptor, keeping the stream's position apart from the kernel's
 * file offset. setPosition only records the target and marks a seek as pending; the next read
 * carries it out, then advances the position by the bytes received. A failed open or a failed
 * system read is recorded in the status, while read itself gives 0, as it does at the end of the
 * file.
 */
#include "framework/core/FileInputStream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Norvex
{
FileInputStream::FileInputStream (const File& file) : path (file.getFullPathName()), status (Result::ok())
{
    descriptor = ::open (path.toUTF8(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        status = Result::fail (String (std::strerror (errno)));
}

FileInputStream::~FileInputStream()
{
    if (descriptor >= 0)
        ::close (descriptor);
}

std::int64_t FileInputStream::read (void* destination, std::int64_t count)
{
    if (count <= 0)
        return 0;
    if (needsSeek)
    {
        if (descriptor < 0 || position < 0 || ::lseek (descriptor, position, SEEK_SET) != position)
            return 0;
        needsSeek = false;
    }
    if (descriptor < 0)
        return 0;
    ssize_t got;
    // A signal that arrives before any byte was read gives EINTR, which is no real error, so the
    // call is repeated.
    do
        got = ::read (descriptor, destination, static_cast<size_t> (count));
    while (got < 0 && errno == EINTR);
    if (got < 0)
    {
        status = Result::fail (String (std::strerror (errno)));
        return 0;
    }
    position += got;
    return got;
}

bool FileInputStream::setPosition (std::int64_t newPosition)
{
    if (newPosition == position)
        return true;
    const auto total = getTotalLength();
    // With 100 bytes in the file, 250 becomes 100 and -5 becomes 0; the result is still true.
    const auto clamped = newPosition < 0 ? 0 : (newPosition > total ? total : newPosition);
    if (clamped != position)
        needsSeek = true;
    position = clamped;
    return true;
}

// The size of the open file itself (it stays the one being read even when a save renames a new
// file over the path), else of the path.
std::int64_t FileInputStream::getTotalLength()
{
    struct stat info
    {
    };
    if (descriptor >= 0 ? ::fstat (descriptor, &info) == 0 : ::stat (path.toUTF8(), &info) == 0)
        return static_cast<std::int64_t> (info.st_size);
    return 0;
}
} // namespace Norvex
