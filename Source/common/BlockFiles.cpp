#include "common/BlockFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::Result systemFailure (const juce::String& what, const juce::File& file)
{
    return juce::Result::fail (what + " " + file.getFullPathName() + ": " + juce::String (std::strerror (errno)));
}

bool writeAll (int descriptor, const unsigned char* data, int64_t length)
{
    while (length > 0)
    {
        const auto written = ::write (descriptor, data, static_cast<size_t> (length));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        length -= written;
    }
    return true;
}
} // namespace

juce::Result writeBlockToFile (const juce::File& file, const Norvex::HeapBlock<unsigned char>& block)
{
    if (file.getFullPathName().isEmpty())
        return juce::Result::fail ("No file to write");

    auto pattern =
        file.getParentDirectory().getChildFile ("." + file.getFileName() + ".XXXXXX").getFullPathName().toStdString();
    const auto descriptor = ::mkstemp (pattern.data()); // created with mode 0600
    if (descriptor < 0)
        return juce::Result::fail (juce::String (std::strerror (errno))); // e.g. a missing folder

    const auto wrote = writeAll (descriptor, block.getData(), block.getCapacity()) && ::fsync (descriptor) == 0;
    const auto closed = ::close (descriptor) == 0;
    if (! wrote || ! closed)
    {
        ::unlink (pattern.c_str());
        return juce::Result::fail ("Error writing file: " + file.getFullPathName());
    }
    if (::rename (pattern.c_str(), file.getFullPathName().toRawUTF8()) != 0)
    {
        const auto failure = systemFailure ("Cannot replace", file);
        ::unlink (pattern.c_str());
        return failure;
    }
    return juce::Result::ok();
}

void readFileToBlock (const juce::File& file, Norvex::HeapBlock<unsigned char>& block)
{
    block.release();
    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return;
    const auto size = stream.getTotalLength();
    if (size <= 0 || size > std::numeric_limits<int>::max())
        return;
    block.allocate (size);
    if (stream.read (block.getData(), static_cast<int> (size)) != static_cast<int> (size))
        block.release();
}

void copyStringToBlock (const juce::String& text, Norvex::HeapBlock<unsigned char>& block)
{
    const auto length = static_cast<int64_t> (text.getNumBytesAsUTF8());
    block.allocate (length);
    if (length > 0)
        std::memcpy (block.getData(), text.toRawUTF8(), static_cast<size_t> (length));
}
