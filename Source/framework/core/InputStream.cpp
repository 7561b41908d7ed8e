#include "framework/core/InputStream.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace Norvex
{
String InputStream::readString (std::int64_t count)
{
    if (count < 0)
        count = 0;
    auto* bytes = static_cast<char*> (std::malloc (static_cast<size_t> (count) + 1));
    if (bytes == nullptr)
        return String ("");
    const auto got = read (bytes, count);
    return String::adoptTextBytes (bytes, static_cast<size_t> (got > 0 ? got : 0));
}

String InputStream::readLine()
{
    std::string line;
    line.reserve (64);
    char byte = 0;
    while (read (&byte, 1) == 1)
    {
        if (byte == '\n' || byte == 0)
            break;
        if (byte == '\r')
        {
            const auto afterReturn = getPosition();
            char following = 0;
            if (read (&following, 1) == 1 && following != '\n')
                setPosition (afterReturn);
            break;
        }
        line.push_back (byte);
    }
    return String (line.data(), line.size());
}

String InputStream::readRemainingText()
{
    return readString (getTotalLength() - getPosition());
}

bool InputStream::appendRemainingToBlock (HeapBlock<unsigned char>& block, std::int32_t chunkSize)
{
    if (chunkSize <= 0)
        return isExhausted();
    while (! isExhausted())
    {
        const auto remaining = getTotalLength() - getPosition();
        const auto chunk = remaining <= chunkSize ? remaining : static_cast<std::int64_t> (chunkSize);
        if (chunk <= 0)
            break;
        const auto oldSize = block.getCapacity();
        block.resize (oldSize + chunk, oldSize);
        if (block.getCapacity() != oldSize + chunk)
            break;
        const auto got = read (block.getData() + oldSize, chunk);
        const auto kept = got > 0 ? got : 0;
        // Keep only the bytes actually read, so a short read leaves no zero bytes in the data.
        if (kept < chunk)
            block.resize (oldSize + kept, oldSize + kept);
        if (got <= 0)
            break;
    }
    return isExhausted();
}

bool InputStream::isRemainingTextValidUtf8()
{
    const auto start = getPosition();
    const auto remaining = getTotalLength() - start;
    if (remaining <= 0)
        return true;
    std::vector<unsigned char> bytes (static_cast<size_t> (remaining), 0);
    const auto got = read (bytes.data(), remaining);
    setPosition (start);
    (void) got; // bytes not read stay zero, as when the whole block is checked
    return isValidUtf8 (bytes.data(), remaining, true);
}
} // namespace Norvex
