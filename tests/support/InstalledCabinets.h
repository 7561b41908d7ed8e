#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace corvane::test
{
// Cabinet files in a cabinets folder, normally the one of the temporary common data folder a test
// runs with, while the object lives: make it before the processor that lists them. Only the files it
// wrote are removed again. Tests that need no installed cabinet leave it out, so their renders keep
// the transparent cabinet.
class InstalledCabinets
{
public:
    // The cabinets the build generated (the folder the build names CORVANE_CABINETS_DIR), copied.
    InstalledCabinets (const std::filesystem::path& generatedFolder, const std::filesystem::path& cabinetsFolder);
    // Packs a test made, by cabinet name (the file name without ".cvc") to the pack's bytes.
    InstalledCabinets (const std::map<std::string, std::string>& packsByName,
                       const std::filesystem::path& cabinetsFolder);
    ~InstalledCabinets();
    InstalledCabinets (const InstalledCabinets&) = delete;
    InstalledCabinets& operator= (const InstalledCabinets&) = delete;

    // The installed cabinets' names (file names without ".cvc"), sorted.
    const std::vector<std::string>& names() const { return installedNames; }

private:
    std::filesystem::path folder;
    std::vector<std::string> installedNames;
};
} // namespace corvane::test
