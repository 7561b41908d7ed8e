#include "ResourceArchiveInstall.h"

#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace corvane::test
{
InstalledResourceArchive::InstalledResourceArchive (const std::filesystem::path& archive)
{
    std::random_device random;
    root = std::filesystem::temp_directory_path() / ("corvane-resources-" + std::to_string (random()));
    const auto folder = resourcesFolder();
    std::filesystem::create_directories (folder);
    // A hard link instead of a copy of the 6 MB archive in every test process: the product only reads
    // it, and the generator replaces the build's archive by renaming a new file over it, so the link
    // keeps this process's archive through later rebuilds as a copy would. A copy where no link can be
    // made (another file system).
    std::error_code linkError;
    std::filesystem::create_hard_link (archive, folder / "Corvane.rsc", linkError);
    if (linkError)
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
