#pragma once

#include <cstdint>
#include <cstdio>

namespace Norvex
{
// Opens a caller's memory block as a read-only C FILE, so that readers written for files can read
// memory. The block is not copied and must outlive the FILE; fclose releases the adaptor's state.
// Seeking beyond the end fails and leaves the position unchanged; seeking to exactly the end works;
// a negative absolute target counts as 0; writing fails. Returns null when the FILE cannot be made.
FILE* openMemoryFile (const void* data, int64_t size);
} // namespace Norvex
