/*
 * Places .cvc files in a cabinets folder and keeps their stems in a list, which names() hands out
 * and the destructor uses to delete them. One constructor copies from a generated folder, the
 * other writes bytes held in memory.
 */
#include "InstalledCabinets.h"

#include "TempHome.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

namespace corvane::test
{
InstalledCabinets::InstalledCabinets (const std::filesystem::path& generatedFolder,
                                      const std::filesystem::path& cabinetsFolder)
    : folder (cabinetsFolder)
{
    namespace fs = std::filesystem;
    fs::create_directories (folder);
    for (const auto& entry : fs::directory_iterator (generatedFolder))
        if (entry.is_regular_file() && entry.path().extension() == ".cvc")
        {
            // A file of the same name already in the folder is replaced, and the destructor later
            // removes the replacement.
            fs::copy_file (entry.path(), folder / entry.path().filename(), fs::copy_options::overwrite_existing);
            installedNames.push_back (entry.path().stem().string());
        }
    if (installedNames.empty())
        throw std::runtime_error ("the build generated no cabinets in " + generatedFolder.string());
    // Directory iteration has no set order, so the names need sorting; the other constructor gets
    // them in order from its map.
    std::sort (installedNames.begin(), installedNames.end());
}

InstalledCabinets::InstalledCabinets (const std::map<std::string, std::string>& packsByName,
                                      const std::filesystem::path& cabinetsFolder)
    : folder (cabinetsFolder)
{
    for (const auto& [name, bytes] : packsByName)
    {
        writeFileBytes (folder / (name + ".cvc"), bytes);
        installedNames.push_back (name);
    }
}

InstalledCabinets::~InstalledCabinets()
{
    // With an error code, a file that is already gone raises no exception in the destructor.
    std::error_code ignored;
    for (const auto& name : installedNames)
        std::filesystem::remove (folder / (name + ".cvc"), ignored);
}
} // namespace corvane::test
