#pragma once

#include "framework/core/HeapBlock.h"
#include "framework/core/String.h"

#include <cstdint>

namespace Norvex
{
// Base of the framework's input streams: raw reads plus whole-text and line helpers.
class InputStream
{
public:
    InputStream() = default;
    virtual ~InputStream() = default;

    InputStream (const InputStream&) = delete;
    InputStream& operator= (const InputStream&) = delete;

    // Reads up to count bytes; gives the number read.
    virtual std::int64_t read (void* destination, std::int64_t count) = 0;
    virtual std::int64_t getPosition() = 0;
    virtual bool setPosition (std::int64_t position) = 0;
    virtual bool isExhausted() = 0;
    virtual std::int64_t getTotalLength() = 0;

    // Up to count bytes as a text: a zero byte ends it, and each byte that is not part of well-formed
    // UTF-8 reads as its Latin-1 character (String::adoptTextBytes).
    virtual String readString (std::int64_t count);
    // The bytes up to a line feed, carriage return (optionally followed by a line feed), zero byte
    // or the end, unchanged.
    virtual String readLine();
    virtual String readRemainingText();
    // Appends the rest of the stream to the block, chunkSize bytes at a time; true when the
    // stream is exhausted afterwards.
    virtual bool appendRemainingToBlock (HeapBlock<unsigned char>& block, std::int32_t chunkSize);
    // Whether the bytes from the position to the end are well-formed UTF-8 (the position is kept).
    virtual bool isRemainingTextValidUtf8();
};
} // namespace Norvex
