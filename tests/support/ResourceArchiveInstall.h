#pragma once

#include <filesystem>

namespace corvane::test
{
// Puts the generated resource archive where the GUI looks for it: a fresh temporary common-data
// folder (NORVEX_COMMON_DATA_DIR) holding Tolvaris/Corvane/Resources/Corvane.rsc. Call it before
// the first image request: the folder is fixed per process at that request. The folder is removed
// with the object; the variable is restored.
class InstalledResourceArchive
{
public:
    explicit InstalledResourceArchive (const std::filesystem::path& archive);
    ~InstalledResourceArchive();
    InstalledResourceArchive (const InstalledResourceArchive&) = delete;
    InstalledResourceArchive& operator= (const InstalledResourceArchive&) = delete;

    // The common-data root and the resources folder inside it (fixtures may add archives there).
    const std::filesystem::path& commonDataFolder() const { return root; }
    std::filesystem::path resourcesFolder() const { return root / "Tolvaris" / "Corvane" / "Resources"; }

private:
    std::filesystem::path root;
    bool hadVariable = false;
    std::string previous;
};
} // namespace corvane::test
