#pragma once

#include "framework/core/HeapBlock.h"
#include "framework/core/OutputStream.h"

namespace Norvex
{
// Writes into a caller's byte block, growing it to exactly what is written. The caller keeps the
// block alive longer than the stream. A gap left by positioning past the end reads as zeros.
class MemoryOutputStream : public OutputStream
{
public:
    explicit MemoryOutputStream (HeapBlock<unsigned char>& destination) : block (destination) {}

    bool write (const void* data, std::int64_t count) override;
    void flush() override {}
    void close() override {}
    std::int64_t getPosition() override { return position; }
    bool setPosition (std::int64_t newPosition) override;

private:
    std::int64_t position = 0;
    HeapBlock<unsigned char>& block;
};
} // namespace Norvex
