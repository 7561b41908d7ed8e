/*
 * Loads pack files into banks, derives searchable text from them and reads the pixel size of PNG
 * and JPEG images from their headers. A pack's bytes may be plain JSON or a zip holding exactly
 * one entry; readPackBank settles which, parses the text, checks the version and sorts the
 * programs. makePackSearchEntries then walks such a bank in its current order, so sorting
 * beforehand decides the order of the entries. The image reader is independent of the rest and
 * works on raw bytes without decoding a picture.
 */
#include "presets/core/PackFileReading.h"

#include "framework/core/JSON.h"
#include "framework/core/MemoryOutputStream.h"
#include "framework/core/ZipFile.h"
#include "presets/core/PackTemplate.h"

#include <cctype>

namespace
{
// The rig metadata a preset is found by, in the order of its search text.
const Norvex::String* const searchedMetadata[] = {
    &packTraceAmplifierKey, &packTraceCabinetKey, &packTraceMicrophoneKey,
    &packTraceGuitarKey,    &packTracePickupKey,  &packTraceInstrumentTypeKey,
    &packTraceGainTypeKey,  &packTracePedalsKey,  &packTraceNotesKey,
};

std::string lowerCase (const Norvex::String& text)
{
    return Norvex::String (text).toLowerCase().toStdString();
}

bool isWhiteSpace (unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A metadata value as text: texts as they are, other values as JSON.
Norvex::String metadataText (const Norvex::Program& program, const Norvex::String& key)
{
    if (! program.getMetadataMap().contains (key))
        return Norvex::String ("");
    const Norvex::Variant& value = program.getMetadataEntry (key).value;
    return value.isString() ? value.getString() : value.toString();
}

uint32_t bigEndian16 (const unsigned char* bytes)
{
    // The most significant byte comes first: 0x02 0x80 gives 2 * 256 + 128 = 640.
    return (uint32_t (bytes[0]) << 8) | bytes[1];
}

uint32_t bigEndian32 (const unsigned char* bytes)
{
    return (uint32_t (bytes[0]) << 24) | (uint32_t (bytes[1]) << 16) | (uint32_t (bytes[2]) << 8) | bytes[3];
}
} // namespace

// `output` is assigned only after the entry was extracted, so a false result leaves it as it was.
bool extractSingleEntryArchive (const void* data, size_t size, std::string& output)
{
    Norvex::ZipFile archive (data, static_cast<int64_t> (size));
    if (archive.getEntries().size() != 1)
        return false;
    Norvex::HeapBlock<unsigned char> content;
    Norvex::MemoryOutputStream stream (content);
    if (archive.extractEntry (archive.getEntries()[0]->index, stream).failed())
        return false;
    output.assign (reinterpret_cast<const char*> (content.getData()), static_cast<size_t> (stream.getPosition()));
    return true;
}

PackReadOutcome readPackBank (const std::string& fileBytes, Norvex::ProgramBank& bank, int pluginVersionNumber)
{
    std::string unpacked;
    // The condition runs before either string is chosen, so `unpacked` is filled by then. Both
    // choices are existing strings, and the reference binds without copying; `unpacked` must
    // therefore live as long as `text`.
    const std::string& text =
        extractSingleEntryArchive (fileBytes.data(), fileBytes.size(), unpacked) ? unpacked : fileBytes;
    // The very first byte must be the brace: leading white space or a byte order mark makes the
    // read fail.
    if (text.empty() || text[0] != '{')
        return PackReadOutcome::failed;

    Norvex::Variant json;
    if (Norvex::JSON::parse (Norvex::String (text.data(), text.size()), json).failed()
        || bank.fromVariant (json, nullptr).failed())
        return PackReadOutcome::failed;
    // Bank version 911 needs plugin 1200 or later, while 910 loads with any. The bank is already
    // filled at this point but not sorted, so callers must go by the outcome and not by the bank's
    // content.
    if (bank.getVersion() > 910 && pluginVersionNumber <= 1199)
        return PackReadOutcome::needsNewerPlugin;
    bank.sortPrograms();
    return PackReadOutcome::loaded;
}

PackSearchEntry::PackSearchEntry (std::string pack, std::string preset, std::string text)
    : packName (std::move (pack)), presetName (std::move (preset)), searchText (std::move (text))
{
    // Reads the member, since the parameter `preset` has been moved from. The key is the trimmed
    // lower-case name: " Clean Lead " becomes "clean lead", and a blank name gives an empty key.
    const std::string lower = lowerCase (Norvex::String (presetName.data(), presetName.size()));
    size_t first = 0;
    size_t last = lower.size();
    while (first < last && isWhiteSpace (static_cast<unsigned char> (lower[first])))
        ++first;
    while (last > first && isWhiteSpace (static_cast<unsigned char> (lower[last - 1])))
        --last;
    key = lower.substr (first, last - first);
}

std::vector<PackSearchEntry> makePackSearchEntries (const Norvex::ProgramBank& bank,
                                                    const Norvex::String& packSearchText)
{
    std::vector<PackSearchEntry> entries;
    const std::string packName = bank.getName().toStdString();
    for (int i = 0; i < bank.getNumPrograms(); ++i)
    {
        const Norvex::Program& program = bank.getProgram (i);
        Norvex::String text = bank.getName() + " " + program.getName();
        // Metadata a program lacks adds only the separating space.
        for (const Norvex::String* key : searchedMetadata)
            text = text + " " + metadataText (program, *key);
        entries.emplace_back (packName, program.getName().toStdString(), lowerCase (text));
    }
    // One closing entry stands for the pack itself, with an empty preset name and key. It is added
    // even for a bank without programs, and its search text is taken as given, without
    // lower-casing.
    entries.emplace_back (packName, std::string(), packSearchText.toStdString());
    return entries;
}

std::optional<ImageDimensions> readImageDimensions (const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    static const unsigned char pngSignature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    // 24 bytes cover the signature (8), the chunk length and type (4 each), and the width and
    // height (4 each). The mask clears the top bit, so the values stay non-negative as int.
    if (size >= 24 && std::equal (pngSignature, pngSignature + 8, bytes) && std::equal (bytes + 12, bytes + 16, "IHDR"))
        return ImageDimensions { static_cast<int> (bigEndian32 (bytes + 16) & 0x7FFFFFFF),
                                 static_cast<int> (bigEndian32 (bytes + 20) & 0x7FFFFFFF) };

    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return std::nullopt;
    // JPEG: walk the segments to the first start-of-frame marker.
    size_t position = 2;
    // Four bytes are needed for a marker and the length behind it.
    while (position + 4 <= size)
    {
        if (bytes[position] != 0xFF)
            return std::nullopt;
        const unsigned char marker = bytes[position + 1];
        if (marker == 0xFF)
        {
            // Moves one byte only, so the second 0xFF can serve as the prefix of the real marker.
            ++position; // fill byte
            continue;
        }
        // These markers stand alone with no length field, so only their two bytes are skipped.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
        {
            position += 2;
            continue;
        }
        const uint32_t length = bigEndian16 (bytes + position + 2);
        // C4, C8 and CC lie within the frame range but do not start a frame: they are Huffman
        // tables, a reserved code and arithmetic coding conditions.
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame)
        {
            // The length counts itself (2), the precision (1), the height (2) and the width (2),
            // hence 7. Height comes before width, so the width is read from the later offset.
            if (length < 7 || position + 9 > size)
                return std::nullopt;
            return ImageDimensions { static_cast<int> (bigEndian16 (bytes + position + 7)),
                                     static_cast<int> (bigEndian16 (bytes + position + 5)) };
        }
        // At the end of the image or the start of scan data no frame header was found in time. A
        // length below 2 could not even cover its own field.
        if (marker == 0xD9 || marker == 0xDA || length < 2)
            return std::nullopt;
        // The length includes its own two bytes but not the marker: a segment at 2 with length 16
        // leads to 20.
        position += 2 + length;
    }
    return std::nullopt;
}
