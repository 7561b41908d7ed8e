#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace corvane::test
{
// Writes a bank folder "Big Bank" of `count` small presets (87 bytes each: a name, the bank and no
// values of their own, "Preset 000000" and on) into a user presets folder, as a user's library of
// many presets has them.
inline void writeSmallPresetLibrary (const std::filesystem::path& presetsFolder, int count)
{
    const auto bank = presetsFolder / "Big Bank";
    std::filesystem::create_directories (bank);
    for (int i = 0; i < count; ++i)
    {
        char name[32];
        std::snprintf (name, sizeof (name), "Preset %06d", i);
        std::string text =
            std::string (R"({"Name": ")") + name + R"(", "Attributes": {"Bank": "Big Bank"}, "Parameters": []})";
        text.resize (87, ' ');
        std::ofstream (bank / (std::string (name) + ".cvup"), std::ios::binary) << text;
    }
}
} // namespace corvane::test
