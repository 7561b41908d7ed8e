/*
 * Redirects a process's user folders into a throwaway directory and provides the byte-level file
 * helpers that tests use with it. The constructor makes the directory, saves the old environment
 * and then overwrites it; the destructor restores the saved values before deleting the tree. The
 * environment belongs to the whole process, so objects with overlapping lifetimes must be
 * destroyed in reverse order, or a stale value is put back. Code that looks up its folders before
 * construction still gets the real ones.
 */
#include "TempHome.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace corvane::test
{
namespace
{
// Every variable the framework's special locations read: the first four point into the temporary
// folder, the others are unset so that their locations fall back to folders below it.
const char* const variables[TempHome::variableCount] = { "HOME",
                                                         "XDG_DATA_HOME",
                                                         "XDG_CONFIG_HOME",
                                                         "XDG_DOCUMENTS_DIR",
                                                         "XDG_DESKTOP_DIR",
                                                         "XDG_MUSIC_DIR",
                                                         "XDG_VIDEOS_DIR",
                                                         "XDG_PICTURES_DIR",
                                                         "XDG_CACHE_HOME",
                                                         "NORVEX_COMMON_DATA_DIR",
                                                         "NORVEX_SHARED_DATA_DIR" };
}

std::filesystem::path makeUniqueTempFolder (const std::string& prefix)
{
    std::random_device device;
    const auto base = std::filesystem::temp_directory_path();
    // create_directory is false when the folder already exists: another program took that name.
    for (int attempt = 0; attempt < 100; ++attempt)
        if (auto candidate = base / (prefix + "-" + std::to_string (device()));
            std::filesystem::create_directory (candidate))
            return candidate;
    // Reached only when a hundred random names were all taken; any other failure, such as a
    // temporary directory that cannot be written, already throws from create_directory.
    throw std::runtime_error ("cannot create a temporary folder");
}

TempHome::TempHome() : root (makeUniqueTempFolder ("corvane-home"))
{
    // Index i here belongs to variables[i], so the order must match the first four names of that
    // table, and the limit in the loop below must change with the length of this array.
    const std::filesystem::path values[4] = { root, root / ".local/share", root / ".config", root / "Documents" };
    for (int i = 0; i < variableCount; ++i)
    {
        const char* old = std::getenv (variables[i]);
        // The value is copied into a string because setenv and unsetenv may invalidate the pointer
        // from getenv. The flag keeps a variable that was set to empty text apart from one that
        // was not set at all.
        saved[i] = { variables[i], old != nullptr, old != nullptr ? old : "" };
        if (i < 4)
            ::setenv (variables[i], values[i].c_str(), 1);
        else
            ::unsetenv (variables[i]);
    }
}

void TempHome::pointServiceAt (const std::string& address) const
{
    writeFileBytes (root / "Documents/Tolvaris/Tolvaris Corvane/tavrel_service_url.txt", address);
    writeFileBytes (root / "Documents/Tolvaris/Tolvaris Corvane/update_service_url.txt", address);
}

TempHome::~TempHome()
{
    for (const auto& s : saved)
    {
        if (s.wasSet)
            ::setenv (s.name.c_str(), s.value.c_str(), 1);
        else
            ::unsetenv (s.name.c_str());
    }
    // The overload taking an error code is used because an exception leaving a destructor would
    // end the test program; a folder that cannot be removed is left behind.
    std::error_code ignored;
    std::filesystem::remove_all (root, ignored);
}

std::string readFileBytes (const std::filesystem::path& file)
{
    std::ifstream in (file, std::ios::binary);
    return std::string (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>());
}

void writeFileBytes (const std::filesystem::path& file, const std::string& bytes)
{
    if (file.has_parent_path())
        std::filesystem::create_directories (file.parent_path());
    std::ofstream out (file, std::ios::binary | std::ios::trunc);
    out.write (bytes.data(), static_cast<std::streamsize> (bytes.size()));
}
std::map<std::string, std::string> filesBelow (const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    // The directory iterator would throw on a missing folder, so that case returns the empty map
    // first.
    if (! std::filesystem::exists (folder))
        return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator (folder))
        if (entry.is_regular_file())
            files[std::filesystem::relative (entry.path(), folder).string()] = readFileBytes (entry.path());
    return files;
}
} // namespace corvane::test
