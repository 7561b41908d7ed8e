#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Norvex
{
// Builds zip archives in memory: stored or deflated entries (raw deflate through zlib), written by
// the build's generators. The switches that damage an entry on purpose (wrong CRC-32, encryption
// flag, stated sizes) let tests make archives a reader must refuse. Any thread; no shared state.
class ZipWriter
{
public:
    struct Options
    {
        bool deflate = false;
        bool wrongCrc = false;
        bool encryptedFlag = false;
        uint16_t method = 0xFFFF; // when set, replaces the method written (0 stored, 8 deflated)
        std::optional<uint32_t> statedUncompressedSize;
        std::optional<uint32_t> statedCompressedSize;
        uint16_t dosTime = 0;
        uint16_t dosDate = (1 << 5) | 1; // 1980-01-01
        uint32_t externalAttributes = 0;
        std::string comment;
    };

    void add (const std::string& name, const std::string& content, const Options& options);
    void add (const std::string& name, const std::string& content) { add (name, content, Options {}); }
    void addFolder (const std::string& name);

    // The archive: local headers and data, central directory, end record.
    std::string finish() const;

private:
    struct Item
    {
        std::string name;
        std::string comment;
        std::string data;
        uint16_t method;
        uint16_t flags;
        uint32_t crc;
        uint32_t compressedSize;
        uint32_t uncompressedSize;
        uint16_t dosTime;
        uint16_t dosDate;
        uint32_t externalAttributes;
    };
    std::vector<Item> items;
};

// Raw deflate (no zlib header) of bytes at the best compression.
std::string deflateRaw (const std::string& bytes);
} // namespace Norvex
