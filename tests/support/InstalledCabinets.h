#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corvane::test
{
// The cabinets the build generated (the folder the build names CORVANE_CABINETS_DIR), copied into a
// cabinets folder, normally the one of the temporary common data folder a test runs with, while the
// object lives: make it before the processor that lists them. Tests that need no installed cabinet
// leave it out, so their renders keep the transparent cabinet.
class InstalledCabinets
{
public:
    InstalledCabinets (const std::filesystem::path& generatedFolder, const std::filesystem::path& cabinetsFolder);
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
