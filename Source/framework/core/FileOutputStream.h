#pragma once

#include "framework/core/File.h"
#include "framework/core/HeapBlock.h"
#include "framework/core/OutputStream.h"
#include "framework/core/Uncopyable.h"

namespace Norvex
{
// Buffered output to a file. An existing file is opened for appending (the position starts at its
// size); a missing one is created (mode 0644). Writes smaller than the buffer collect in it;
// larger ones go straight to the file. flush() and close() force the data to disk.
class FileOutputStream : public OutputStream, private Uncopyable
{
public:
    FileOutputStream (const File& file, std::int64_t bufferSize);
    ~FileOutputStream() override;

    bool write (const void* data, std::int64_t count) override;
    void flush() override;
    std::int64_t getPosition() override { return position; }
    bool setPosition (std::int64_t newPosition) override;
    void close() override;
    bool writeString (const String& text) override { return writeText (text, false, false); }
    // The zero-terminated text as a String, so its line feeds are written as writeText does.
    bool writeCText (const char* text) override;

    // Writes out the buffer, forces it to disk and cuts the file at the current position.
    Result truncate();

    bool isOpen() const noexcept { return descriptor >= 0; }
    const String& getPath() const noexcept { return path; }

private:
    // Writes the bytes to the file; gives the number written (short writes are continued).
    std::int64_t writeOut (const void* bytes, std::int64_t count);
    void writeOutBuffer();
    void syncToDisk();

    String path;
    int descriptor = -1;
    HeapBlock<unsigned char> buffer;
    std::int64_t bufferSize = 0;
    std::int64_t position = 0;
    std::int64_t buffered = 0;
};
} // namespace Norvex
