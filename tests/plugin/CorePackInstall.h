#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace corvane::test
{
// Points the system data folder into `home` (before anything reads it: the folder is fixed once per
// process) and installs the core pack the build wrote into `packsBuildFolder` into its packs folder,
// so a new instance starts on the built-in program as a preset of that pack. Returns the packs folder.
inline std::filesystem::path installCorePack (const std::filesystem::path& home,
                                              const std::filesystem::path& packsBuildFolder)
{
    namespace fs = std::filesystem;
    const fs::path commonData = home / "common-data";
    ::setenv ("NORVEX_COMMON_DATA_DIR", commonData.c_str(), 1);
    const fs::path packs = commonData / "Tolvaris" / "Corvane" / "Traces";
    fs::create_directories (packs);
    for (const std::string extension : { ".cvt", ".cvpn", ".cvi", ".cvidx" })
        fs::copy_file (packsBuildFolder / ("Corvane Core Vol 01" + extension),
                       packs / ("Corvane Core Vol 01" + extension), fs::copy_options::overwrite_existing);
    return packs;
}
} // namespace corvane::test
