/*
 * Copies bytes between files, strings and a byte block. Writing follows a fixed order: create a
 * temporary file, set its mode, write, sync, close, and only then rename it over the target, so
 * the path holds the old content until the new is complete. Reading and string copying size the
 * block first, then fill it.
 */
#include "gui/controls/BlockFileHelpers.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::Result systemError (int error)
{
    return juce::Result::fail (juce::String (std::strerror (error)));
}

juce::Result writeError (const juce::File& file)
{
    return juce::Result::fail ("Error writing file: " + file.getFullPathName());
}

bool writeAll (int descriptor, const unsigned char* data, std::int64_t size)
{
    while (size > 0)
    {
        // At most 1 GiB per call; write may also take less than asked, so 2.5 GiB needs three
        // calls or more.
        const auto chunk = static_cast<size_t> (std::min<std::int64_t> (size, 1 << 30));
        const ssize_t written = ::write (descriptor, data, chunk);
        // A signal came before any byte was written, so the same chunk is tried again.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}
} // namespace

juce::Result writeBlockToFile (const juce::File& file,
                               const Norvex::HeapBlock<unsigned char, Norvex::StandardAllocator>& block)
{
    const juce::String path = file.getFullPathName();
    struct stat existing
    {
    };
    const bool replacing = ::stat (path.toRawUTF8(), &existing) == 0;
    // The mask drops the file type bits: 0100644 gives 0644.
    const mode_t mode = replacing ? (existing.st_mode & 07777) : 0600;

    const juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    const juce::String temporaryPath = temporary.getFile().getFullPathName();
    // O_EXCL makes open fail if the name already exists, so no other file's content is
    // overwritten.
    const int descriptor = ::open (temporaryPath.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return systemError (errno);
    // The umask does not apply to an explicit change: the replaced file's bits are kept exactly.
    bool ok = ::fchmod (descriptor, mode) == 0;
    ok = ok && writeAll (descriptor, block.getData(), block.getCapacity());
    ok = ok && ::fsync (descriptor) == 0;
    // close stands before ok so that the descriptor is released even when an earlier step failed.
    ok = (::close (descriptor) == 0) && ok;
    if (! ok)
        return writeError (file);
    if (::rename (temporaryPath.toRawUTF8(), path.toRawUTF8()) != 0)
        return writeError (file);
    return juce::Result::ok();
}

void readFileToBlock (const juce::File& file, Norvex::HeapBlock<unsigned char, Norvex::StandardAllocator>& block)
{
    juce::FileInputStream stream (file);
    const std::int64_t size = file.getSize();
    // The upper limit keeps the size within the int that read takes.
    if (size <= 0 || size > std::numeric_limits<int>::max())
    {
        block.release();
        return;
    }
    block.resize (size, block.getCapacity());
    if (stream.openedOk())
        stream.read (block.getData(), static_cast<int> (size));
}

void copyStringToBlock (const juce::String& text, Norvex::HeapBlock<unsigned char, Norvex::StandardAllocator>& block)
{
    const auto size = static_cast<std::int64_t> (text.getNumBytesAsUTF8());
    block.allocate (size);
    // Empty text or a null block copies nothing.
    if (size > 0 && block.getData() != nullptr)
        std::memcpy (block.getData(), text.toRawUTF8(), static_cast<size_t> (size));
}
