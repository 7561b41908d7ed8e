/*
 * A reading position over a block held by reference. The block's capacity serves as the stream's
 * length and is asked for again on each call, so resizing the block changes the length at once.
 * The status is set to OK on construction and stays so.
 */
#pragma once

#include "framework/core/HeapBlock.h"
#include "framework/core/InputStream.h"
#include "framework/core/Result.h"
#include "framework/core/Uncopyable.h"

namespace Norvex
{
// Reads a caller's byte block (not owned; it must outlive the stream).
class MemoryInputStream : public InputStream, private Uncopyable
{
public:
    explicit MemoryInputStream (const HeapBlock<unsigned char>& source) : block (source), status (Result::ok()) {}

    std::int64_t read (void* destination, std::int64_t count) override;
    std::int64_t getPosition() override { return position; }
    bool setPosition (std::int64_t newPosition) override;
    // True from the start for an empty block.
    bool isExhausted() override { return position >= block.getCapacity(); }
    std::int64_t getTotalLength() override { return block.getCapacity(); }

    const Result& getStatus() const noexcept { return status; }

private:
    const HeapBlock<unsigned char>& block;
    std::int64_t position = 0;
    Result status;
};
} // namespace Norvex
