#pragma once

#include "support/TempHome.h"
#include "support/ZipWriter.h"

#include "presets/core/PackBankWriter.h"
#include "presets/core/PackTemplate.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvane::test
{
// One preset of a generated pack: its name, its "Input Level" and metadata entries.
struct PackPreset
{
    PackPreset (std::string presetName, float level = 0.5f, std::map<std::string, std::string> entries = {})
        : name (std::move (presetName)), inputLevel (level), metadata (std::move (entries))
    {
    }

    std::string name;
    float inputLevel = 0.5f;
    std::map<std::string, std::string> metadata;
};

// The JSON text of a pack's bank: the presets on the pack template, the bank's version and the
// application it names.
inline std::string packBankText (const std::string& bankName, const std::vector<PackPreset>& presets,
                                 int version = 20704, const std::string& application = "Corvane - Tracer")
{
    const Norvex::Program templateProgram = makePackTemplateProgram();
    std::vector<Norvex::Program> programs;
    for (const auto& preset : presets)
    {
        Norvex::Program program (Norvex::String (preset.name), templateProgram);
        program.setParameterValue (Norvex::String ("Input Level"), preset.inputLevel);
        for (const auto& [key, value] : preset.metadata)
            program.setMetadata (Norvex::String (key), Norvex::Variant (value.c_str()));
        program.commitChanges();
        programs.push_back (program);
    }
    return writePackBankText (Norvex::String (bankName), programs, version, Norvex::String (application)).toStdString();
}

// The bytes as the one entry of a zip archive.
inline std::string zippedPack (const std::string& text, const std::string& entryName = "pack.json")
{
    ZipWriter zip;
    ZipWriter::Options options;
    options.deflate = true;
    zip.add (entryName, text, options);
    return zip.finish();
}

// The files of one installed pack in a folder: <name>.cvt always, the others when given.
struct PackFilesOnDisk
{
    std::string name;
    std::string pack;                         // <name>.cvt
    std::optional<std::string> cover;         // <name>.cvpn
    std::optional<std::string> fallbackCover; // <name>.cvp
    std::optional<std::string> metadata;      // <name>.cvi
    std::optional<std::string> index;         // <name>.cvidx

    void writeTo (const std::filesystem::path& folder) const
    {
        writeFileBytes (folder / (name + ".cvt"), pack);
        const std::pair<const std::optional<std::string>*, const char*> siblings[] = {
            { &cover, ".cvpn" }, { &fallbackCover, ".cvp" }, { &metadata, ".cvi" }, { &index, ".cvidx" }
        };
        for (const auto& [content, extension] : siblings)
            if (content->has_value())
                writeFileBytes (folder / (name + extension), **content);
    }
};

} // namespace corvane::test
