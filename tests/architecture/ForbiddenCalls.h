#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corvane::test
{
// JUCE's calls that hand a path or an address to the desktop through a shell command line. The
// product opens links, files and folders only through its desktop opener, which starts programs from
// argument lists.
extern const std::vector<std::string> shellBuildingCalls;

// Every place in a source file (.cpp, .h, .mm) below `sourceRoot` where one of the names appears as a
// whole word, comments included, one line each ("path:line: name"), paths relative to the root.
std::vector<std::string> findCalls (const std::filesystem::path& sourceRoot, const std::vector<std::string>& names);
} // namespace corvane::test
