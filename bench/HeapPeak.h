#pragma once

#include <cstdint>

namespace corvane::bench
{
// Peak heap use of a piece of work in this benchmark program: every malloc, calloc, realloc and
// free of the process is counted (by usable block size), so the figure includes the containers'
// C allocations as well as operator new.
class HeapPeak
{
public:
    // Starts a measurement at the current heap use.
    HeapPeak();
    // Bytes by which the heap use rose at its highest since construction.
    std::int64_t bytes() const;
    // Bytes by which the heap use is higher now than at construction.
    std::int64_t heldBytes() const;

private:
    std::int64_t start;
};
} // namespace corvane::bench
