#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace corvane::test
{
// Creates a fresh temporary folder and points HOME (and the XDG folders) into it for the
// lifetime of the object, so code that writes user files never touches the real home. Variables
// that move other locations elsewhere (the other XDG folders, NORVEX_COMMON_DATA_DIR,
// NORVEX_SHARED_DATA_DIR) are unset meanwhile, so a developer's own settings change no result.
class TempHome
{
public:
    static constexpr int variableCount = 11;

    TempHome();
    ~TempHome();
    TempHome (const TempHome&) = delete;
    TempHome& operator= (const TempHome&) = delete;

    const std::filesystem::path& path() const { return root; }

    // Points the exchange service and the update check of the processes started from here at
    // `address` (for example a stand-in on 127.0.0.1, or a closed local port) through the user's
    // address override files. The product reads them once per process, with the first service
    // configuration and the first version checker it builds.
    void pointServiceAt (const std::string& address) const;

private:
    std::filesystem::path root;
    struct Saved
    {
        std::string name;
        bool wasSet;
        std::string value;
    };
    Saved saved[variableCount];
};

// Creates a new, empty folder of this process alone in the temporary folder, named from the prefix
// and a random number: test programs running side by side (other builds on the machine too) never
// share one. The caller removes it.
std::filesystem::path makeUniqueTempFolder (const std::string& prefix);

// Reads a whole file as bytes (empty when missing).
std::string readFileBytes (const std::filesystem::path& file);
// Writes bytes to a file, creating parent folders.
void writeFileBytes (const std::filesystem::path& file, const std::string& bytes);
// Every regular file below the folder (hidden ones included) with its bytes, by relative path;
// empty when the folder is missing.
std::map<std::string, std::string> filesBelow (const std::filesystem::path& folder);
} // namespace corvane::test
