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

// Whether `word` appears in the text as a whole word (letters, digits and '_').
bool holdsWord (const std::string& text, const std::string& word);

// Every place in a source file (.cpp, .h, .mm) below `sourceRoot` where one of the names appears as a
// whole word, comments included, one line each ("path:line: name"), paths relative to the root.
std::vector<std::string> findCalls (const std::filesystem::path& sourceRoot, const std::vector<std::string>& names);

// Every stopThread or waitForThreadToExit call below `sourceRoot` given a time limit in milliseconds as
// a number greater than 0, one line each ("path:line: call"): JUCE kills a thread that has not stopped
// by then. Asking without waiting (0, the framework's own thread only) and waiting without limit (-1)
// are not reported.
std::vector<std::string> findTimedThreadStops (const std::filesystem::path& sourceRoot);
} // namespace corvane::test
