/*
 * Collects small writes in memory and passes them to a file descriptor when the buffer would fill,
 * on a seek, on flush or on close. The position counts bytes accepted from the caller, so it runs
 * ahead of the descriptor's offset by the number still buffered. System errors go into the
 * stream's status.
 */
#include "framework/core/FileOutputStream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Norvex
{
FileOutputStream::FileOutputStream (const File& file, std::int64_t bufferSizeIn)
    : path (file.getFullPathName()), bufferSize (bufferSizeIn > 0 ? bufferSizeIn : 0)
{
    buffer.allocate (bufferSize);
    const char* name = path.toUTF8();
    if (path.isEmpty() || ! file.exists())
    {
        descriptor = ::open (name, O_CREAT | O_RDWR | O_CLOEXEC, 0644);
        if (descriptor < 0)
            setErrorFromErrno();
        return;
    }
    // Opened without O_TRUNC, so the old contents stay and writing continues at the end found
    // below.
    descriptor = ::open (name, O_RDWR | O_CLOEXEC);
    if (descriptor < 0)
    {
        setErrorFromErrno();
        return;
    }
    const off_t end = ::lseek (descriptor, 0, SEEK_END);
    if (end < 0)
    {
        // The error is recorded before close, which could overwrite errno.
        setErrorFromErrno();
        ::close (descriptor);
        descriptor = -1;
        return;
    }
    position = end;
}

FileOutputStream::~FileOutputStream()
{
    close();
}

std::int64_t FileOutputStream::writeOut (const void* bytes, std::int64_t count)
{
    if (descriptor < 0)
        return 0;
    std::int64_t done = 0;
    const auto* cursor = static_cast<const unsigned char*> (bytes);
    while (done < count)
    {
        // A write may take only part of the data: if 60 of 100 bytes went out, the next round
        // starts at byte 60 with 40 left.
        const ssize_t written = ::write (descriptor, cursor + done, static_cast<size_t> (count - done));
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            setErrorFromErrno();
            break;
        }
        if (written == 0)
            break;
        done += written;
    }
    return done;
}

void FileOutputStream::writeOutBuffer()
{
    if (buffered > 0)
        writeOut (buffer.getData(), buffered);
    buffered = 0;
}

void FileOutputStream::syncToDisk()
{
    if (descriptor >= 0 && ::fsync (descriptor) != 0)
        setErrorFromErrno();
}

bool FileOutputStream::write (const void* data, std::int64_t count)
{
    // A stream without an open file reports every write as failed: its status already says why.
    if (descriptor < 0 || count < 0)
        return false;
    // With a 16384-byte buffer holding 16000 bytes, a write of 500 first sends the 16000, then is
    // copied to the start of the buffer. A buffer size of 0 sends every write straight out.
    if (buffered + count >= bufferSize)
    {
        if (buffered > 0)
        {
            const auto waiting = buffered;
            buffered = 0;
            if (writeOut (buffer.getData(), waiting) < waiting)
                return false;
        }
        if (count >= bufferSize)
        {
            const auto written = writeOut (data, count);
            position += written;
            return written == count;
        }
    }
    // At this point the data is certain to fit, with at least one byte to spare.
    std::memcpy (buffer.getData() + buffered, data, static_cast<size_t> (count));
    buffered += count;
    position += count;
    return true;
}

void FileOutputStream::flush()
{
    writeOutBuffer();
    syncToDisk();
}

bool FileOutputStream::setPosition (std::int64_t newPosition)
{
    if (newPosition == position)
        return true;
    // The buffered bytes belong at the old offset, so they must leave before the seek.
    writeOutBuffer();
    if (descriptor >= 0 && newPosition >= 0 && ::lseek (descriptor, newPosition, SEEK_SET) == newPosition)
        position = newPosition;
    else
        position = -1;
    return position == newPosition;
}

void FileOutputStream::close()
{
    writeOutBuffer();
    syncToDisk();
    if (descriptor >= 0 && ::close (descriptor) != 0)
        setErrorFromErrno();
    // Makes a second close, such as the destructor's after an explicit one, do nothing.
    descriptor = -1;
}

bool FileOutputStream::writeCText (const char* text)
{
    if (text == nullptr)
        return true;
    return writeString (String (text));
}

Result FileOutputStream::truncate()
{
    if (descriptor < 0)
        return status;
    // Brings the file's contents up to the position before cutting; otherwise buffered bytes would
    // be written after the cut.
    flush();
    return Result::fromErrno (::ftruncate (descriptor, position));
}
} // namespace Norvex
