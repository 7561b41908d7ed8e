#include "ResourceArchiveInstall.h"

#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>

namespace corvane::test
{
InstalledResourceArchive::InstalledResourceArchive (const std::filesystem::path& archive)
{
    std::random_device random;
    root = std::filesystem::temp_directory_path() / ("corvane-resources-" + std::to_string (random()));
    const auto folder = resourcesFolder();
    std::filesystem::create_directories (folder);
    // The copy keeps tests independent of later rebuilds of the archive.
    std::filesystem::copy_file (archive, folder / "Corvane.rsc");

    if (const char* value = std::getenv ("NORVEX_COMMON_DATA_DIR"))
    {
        hadVariable = true;
        previous = value;
    }
    ::setenv ("NORVEX_COMMON_DATA_DIR", root.c_str(), 1);
}

InstalledResourceArchive::~InstalledResourceArchive()
{
    if (hadVariable)
        ::setenv ("NORVEX_COMMON_DATA_DIR", previous.c_str(), 1);
    else
        ::unsetenv ("NORVEX_COMMON_DATA_DIR");
    std::error_code ignored;
    std::filesystem::remove_all (root, ignored);
}
} // namespace corvane::test
