// Writes the product's core pack, "Corvane Core Vol 01", into a folder: its pack file (the preset
// "00 Welcome to Corvane" holding the values of the built-in program), its cover (the product logo
// of the resource archive), its metadata text and its index. The preset carries what it plays (its
// amplifier, cabinets, microphones and pedals), read from its own values, for the preset strip and
// the pack browser. A new instance starts on that preset.
//   corvane_core_pack_generator <built-in program JSON> <resource archive> <output folder>

#include "framework/core/File.h"
#include "framework/core/HeapBlock.h"
#include "framework/core/JSON.h"
#include "framework/core/MemoryOutputStream.h"
#include "framework/core/ZipFile.h"
#include "presets/core/PackBankWriter.h"
#include "presets/core/PackPresetDescription.h"
#include "presets/core/PackTemplate.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
const char* const packName = "Corvane Core Vol 01";
const char* const presetName = "00 Welcome to Corvane";
const char* const coverEntry = "CVLogoWhite.png";
const char* const metadataText = "Corvane Core;;artist;;2026-01-01;;100;;2.3.6;;Tolvaris;;Core presets;;"
                                 "The presets a new instance starts with";

bool readFile (const char* path, std::string& bytes)
{
    std::ifstream stream (path, std::ios::binary);
    if (! stream)
        return false;
    bytes.assign (std::istreambuf_iterator<char> (stream), std::istreambuf_iterator<char>());
    return ! stream.bad();
}

bool writeFile (const Norvex::File& folder, const char* extension, const std::string& bytes)
{
    const Norvex::File file = folder.getChildFile (Norvex::String (packName) + "." + extension);
    if (file.replaceWithData (bytes.data(), static_cast<int64_t> (bytes.size())).failed())
    {
        std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toUTF8());
        return false;
    }
    return true;
}

int fail (const char* message)
{
    std::fprintf (stderr, "%s\n", message);
    return 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 4)
        return fail ("usage: corvane_core_pack_generator <built-in program JSON> <resource archive> <output folder>");

    std::string programText;
    Norvex::Variant json;
    if (! readFile (argv[1], programText)
        || Norvex::JSON::parse (Norvex::String (programText.data(), programText.size()), json).failed())
        return fail ("cannot read the built-in program");
    Norvex::Program preset (makePackTemplateProgram());
    if (preset.fromVariant (json, nullptr).failed())
        return fail ("the built-in program is not a program");
    preset.setName (presetName);
    preset.commitChanges();
    PackPresetDescription::describe (preset, "Guitar");

    std::string archive;
    if (! readFile (argv[2], archive))
        return fail ("cannot read the resource archive");
    Norvex::ZipFile zip (archive.data(), static_cast<int64_t> (archive.size()));
    const Norvex::ZipFile::Entry* logo = zip.findEntry (coverEntry);
    Norvex::HeapBlock<unsigned char> cover;
    Norvex::MemoryOutputStream coverStream (cover);
    if (logo == nullptr || zip.extractEntry (logo->index, coverStream).failed())
        return fail ("the resource archive has no product logo");

    const auto& application = PackApplicationDescriptor::getInstance();
    const Norvex::String bank =
        writePackBankText (packName, { preset }, application.getVersionNumber(), application.getName());
    const Norvex::File folder (argv[3]);
    folder.createDirectory();
    const bool written = writeFile (folder, "cvt", std::string (bank.toUTF8(), bank.getSizeInBytes()))
                         && writeFile (folder, "cvpn",
                                       std::string (reinterpret_cast<const char*> (cover.getData()),
                                                    static_cast<size_t> (coverStream.getPosition())))
                         && writeFile (folder, "cvi", metadataText)
                         && writeFile (folder, "cvidx", PackPresetDescription::indexLine (preset, packName) + "\n");
    return written ? 0 : 1;
}
