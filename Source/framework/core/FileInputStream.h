#pragma once

#include "framework/core/File.h"
#include "framework/core/InputStream.h"
#include "framework/core/Result.h"
#include "framework/core/Uncopyable.h"

namespace Norvex
{
// Reads a file from its start. A file that cannot be opened gives a failed status and reads
// nothing.
class FileInputStream : public InputStream, private Uncopyable
{
public:
    explicit FileInputStream (const File& file);
    ~FileInputStream() override;

    std::int64_t read (void* destination, std::int64_t count) override;
    std::int64_t getPosition() override { return position; }
    bool setPosition (std::int64_t newPosition) override;
    bool isExhausted() override { return position >= getTotalLength(); }
    std::int64_t getTotalLength() override;

    const Result& getStatus() const noexcept { return status; }
    bool isOpen() const noexcept { return descriptor >= 0; }

private:
    String path;
    int descriptor = -1;
    std::int64_t position = 0;
    bool needsSeek = true;
    Result status;
};
} // namespace Norvex
