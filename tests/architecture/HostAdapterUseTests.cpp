/*
 * Keeps the views off the whole host adapter by searching the text under the gui folder. One test
 * scans the real tree and expects no hits; the other runs sample lines through the same pattern,
 * so an empty result cannot come from a pattern that misses those forms. Lines are matched as
 * plain text, comments included.
 */
#include "IncludeRules.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// A call of the library face's application(): the whole host adapter. The views call the small faces
// of gui/host instead (programState, undoHistory, midiBindings, hostWindow); only gui/host names it.
const std::regex& adapterCall()
{
    // The empty parentheses are part of the match, so a variable called application or a call of
    // applicationOf (owner) is passed over, while "application ( )" is found.
    static const std::regex pattern (R"(\bapplication\s*\(\s*\))");
    return pattern;
}

// Each line of a C++ file under Source/gui, outside gui/host, that calls application(), as
// "path:line: text".
std::vector<std::string> findAdapterCallsInViews (const std::filesystem::path& guiRoot)
{
    std::vector<std::string> calls;
    for (const auto& entry : std::filesystem::recursive_directory_iterator (guiRoot))
    {
        const auto extension = entry.path().extension();
        if (! entry.is_regular_file() || (extension != ".cpp" && extension != ".h" && extension != ".mm"))
            continue;
        // Taken relative to the gui folder, so only the host folder directly below it is skipped.
        // The slash in the prefix keeps a file such as hostWindow.cpp in the scan.
        const auto relative = std::filesystem::relative (entry.path(), guiRoot).generic_string();
        if (relative.rfind ("host/", 0) == 0)
            continue;
        std::istringstream lines (corvane::test::readFileBytes (entry.path()));
        std::string line;
        for (int number = 1; std::getline (lines, line); ++number)
            if (std::regex_search (line, adapterCall()))
                calls.push_back ("gui/" + relative + ":" + std::to_string (number) + ": " + line);
    }
    return calls;
}
} // namespace

TEST (HostAdapterUse, NoViewOutsideTheHostFolderCallsTheWholeAdapter)
{
    const auto calls = findAdapterCallsInViews (std::filesystem::path (CORVANE_SOURCE_DIR) / "gui");
    EXPECT_TRUE (calls.empty()) << corvane::test::joinedLines (calls);
}

TEST (HostAdapterUse, TheScanTellsACallFromTheFacesAndTheBaseHelper)
{
    struct Case
    {
        const char* line;
        bool call;
    };
    const Case cases[] = {
        { "processor.library().application().getSessionMetadata (key);", true },
        { "processor->application().getUndoHandler().undo();", true },
        { "AudioApplicationEditor (owner.library().application(), name)", true },
        { "auto& adapter = library.application ( );", true },
        { "processor.programState().getSessionMetadata (key);", false },
        { "AudioApplicationEditor (applicationOf (owner), name)", false },
        { "auto& application = applicationOf (owner);", false },
    };
    for (const auto& [line, call] : cases)
        EXPECT_EQ (std::regex_search (std::string (line), adapterCall()), call) << line;
}
