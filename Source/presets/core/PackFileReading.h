#pragma once

#include "framework/program/ProgramBank.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Largest pack file that is read (the largest zip entry that is unpacked) and largest index file.
constexpr int64_t maximumPackFileSize = 256ll * 1024 * 1024;
constexpr int64_t maximumPackIndexSize = 16ll * 1024 * 1024;

// When the bytes are a zip archive holding exactly one entry that extracts (bounded, CRC-checked),
// writes its content to output and answers true; otherwise answers false and leaves output alone.
bool extractSingleEntryArchive (const void* data, size_t size, std::string& output);

// What reading a pack file's bytes gave.
enum class PackReadOutcome
{
    loaded,          // the bank holds the pack's presets, sorted by name
    failed,          // not a bank: no '{' first, no JSON, or the bank reader refused it
    needsNewerPlugin // a bank from version 911 on, read by a plug-in numbered 1199 or less
};

// Reads the pack's bank from the file bytes (unpacked first when they are a one-entry zip) onto
// `bank`, a bank made on the pack template with the packs' descriptor.
PackReadOutcome readPackBank (const std::string& fileBytes, Norvex::ProgramBank& bank, int pluginVersionNumber);

// One searchable pack or pack preset: the key is the preset name lower-cased and trimmed.
struct PackSearchEntry
{
    PackSearchEntry (std::string packName, std::string presetName, std::string searchText);

    std::string packName;
    std::string presetName; // empty for the pack itself
    std::string searchText;
    std::string key;
};

// The entries of a loaded pack: one per preset in the bank's order (the bank's name, the preset's
// name and its rig metadata, lower-cased and joined with spaces), then the pack's own entry with
// its search text as written.
std::vector<PackSearchEntry> makePackSearchEntries (const Norvex::ProgramBank& bank,
                                                    const Norvex::String& packSearchText);

// Width and height of a PNG or JPEG image from its header; no value for other bytes.
struct ImageDimensions
{
    int width = 0;
    int height = 0;
};
std::optional<ImageDimensions> readImageDimensions (const void* data, size_t size);

// Largest cover side that is decoded.
constexpr int maximumCoverSide = 8192;
