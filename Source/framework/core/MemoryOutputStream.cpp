/*
 * Copies bytes in at the position, overwriting what is there and growing the block only when the
 * write ends past its capacity.
 */
#include "framework/core/MemoryOutputStream.h"

#include <cstring>

namespace Norvex
{
bool MemoryOutputStream::write (const void* data, std::int64_t count)
{
    if (count <= 0)
        return count == 0;
    const auto end = position + count;
    if (end > block.getCapacity())
    {
        block.resize (end, end);
        // A capacity other than the one requested counts as failure; the position then stays put.
        if (block.getCapacity() != end)
            return false;
    }
    std::memcpy (block.getData() + position, data, static_cast<size_t> (count));
    position = end;
    return true;
}

bool MemoryOutputStream::setPosition (std::int64_t newPosition)
{
    if (newPosition < 0)
        return false;
    position = newPosition;
    return true;
}
} // namespace Norvex
