/*
 * Shadows xdg-open on PATH with a shell script that logs its arguments, and parses that log back
 * into argument lists. The script finds the record through its own path, so script, record and
 * stray files share one folder. PATH belongs to the whole process, so overlapping objects must end
 * in reverse order of creation for the right value to come back.
 */
#include "RecordingOpener.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace corvane::test
{
namespace
{
constexpr const char* programName = "xdg-open";
constexpr const char* recordName = "calls.record";
} // namespace

RecordingOpener::RecordingOpener()
{
    std::random_device seed;
    root = std::filesystem::temp_directory_path() / ("corvane-opener-" + std::to_string (seed()));
    std::filesystem::create_directories (root);

    // One record per run: "<count of arguments>" then each argument, every field ended by a NUL byte,
    // so arguments holding newlines or quotes come back unchanged.
    const auto script = root / programName;
    {
        // The inner scope closes the stream, so the script is fully written before anything can
        // run it.
        std::ofstream out (script);
        out << "#!/bin/sh\n"
               "record=\"$(dirname \"$0\")/"
            << recordName
            << "\"\n"
               "{ printf '%s\\000' \"$#\"; for argument in \"$@\"; do printf '%s\\000' \"$argument\"; done; } >> \"$record\"\n";
    }
    // A newly written file isn't executable, and the PATH search needs it to be.
    std::filesystem::permissions (script, std::filesystem::perms::owner_all);

    const char* path = std::getenv ("PATH");
    hadPath = path != nullptr;
    // Copied, because the setenv below may invalidate the pointer getenv returned.
    oldPath = hadPath ? path : "";
    // Without an old PATH no colon is added, since an empty entry would mean the current
    // directory.
    const auto newPath = root.string() + (hadPath ? ":" + oldPath : std::string());
    setenv ("PATH", newPath.c_str(), 1);
}

RecordingOpener::~RecordingOpener()
{
    if (hadPath)
        setenv ("PATH", oldPath.c_str(), 1);
    else
        unsetenv ("PATH");
    std::error_code ignored;
    std::filesystem::remove_all (root, ignored);
}

std::vector<std::vector<std::string>> RecordingOpener::calls() const
{
    // Before the first run there is no record; the stream then yields no bytes and the result is
    // empty.
    std::ifstream in (root / recordName, std::ios::binary);
    const std::string bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    std::vector<std::string> fields;
    for (size_t start = 0; start < bytes.size();)
    {
        const auto end = bytes.find ('\0', start);
        // A last field without its NUL is left out.
        if (end == std::string::npos)
            break;
        fields.push_back (bytes.substr (start, end - start));
        start = end + 1;
    }
    std::vector<std::vector<std::string>> result;
    for (size_t i = 0; i < fields.size();)
    {
        // Fields "2", "a", "b", "0" give {a, b} and then an empty list: the count 2 moves i from 1
        // to 3, where the next run starts.
        const auto count = static_cast<size_t> (std::stoul (fields[i++]));
        if (i + count > fields.size())
            throw std::runtime_error ("truncated opener record");
        result.emplace_back (fields.begin() + (long) i, fields.begin() + (long) (i + count));
        i += count;
    }
    return result;
}

std::vector<std::string> RecordingOpener::strayFiles() const
{
    std::vector<std::string> found;
    // Looks at the folder's top level only, and a subfolder there counts as stray too.
    for (const auto& entry : std::filesystem::directory_iterator (root))
    {
        const auto name = entry.path().filename().string();
        if (name != programName && name != recordName)
            found.push_back (name);
    }
    return found;
}
} // namespace corvane::test
