/*
 * Copies from the block at the current position and advances by the number of bytes delivered,
 * which may be fewer than requested.
 */
#include "framework/core/MemoryInputStream.h"

#include <cstring>

namespace Norvex
{
std::int64_t MemoryInputStream::read (void* destination, std::int64_t count)
{
    const auto available = block.getCapacity() - position;
    const auto n = count < available ? count : available;
    if (n <= 0)
        return 0;
    std::memcpy (destination, block.getData() + position, static_cast<size_t> (n));
    position += n;
    return n;
}

bool MemoryInputStream::setPosition (std::int64_t newPosition)
{
    if (newPosition != position)
    {
        const auto size = block.getCapacity();
        // Clamps instead of failing: in a 100-byte block, 150 becomes 100 and -5 becomes 0.
        position = newPosition < 0 ? 0 : (newPosition > size ? size : newPosition);
    }
    return true;
}
} // namespace Norvex
