/*
 * Searches the text of a source tree line by line, without parsing C++. A private scanner gathers
 * the files, reads them and formats the hits, while the two public searches only hand it a
 * function that turns one line into notes. Nothing is carried from one line to the next, so a
 * match has to lie within a single line, and text in comments or strings counts like code.
 */
#include "ForbiddenCalls.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>

namespace corvane::test
{
const std::vector<std::string> shellBuildingCalls = { "revealToUser", "startAsProcess", "launchInDefaultBrowser",
                                                      "openDocument" };

namespace
{
bool isWordCharacter (char c)
{
    // The cast is needed because std::isalnum is undefined for negative values, which a non-ASCII
    // byte gives where char is signed.
    return std::isalnum (static_cast<unsigned char> (c)) != 0 || c == '_';
}

// Each source file (.cpp, .h, .mm) below the root in name order, line by line: `report` gives what to
// note for a line, if anything, and each note comes out as "path:line: note".
template <typename Report>
std::vector<std::string> scanSourceLines (const std::filesystem::path& sourceRoot, Report&& report)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator (sourceRoot))
    {
        const auto extension = entry.path().extension();
        if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h" || extension == ".mm"))
            files.push_back (entry.path());
    }
    // A directory iterator promises no order; sorting gives the same report on each run, which
    // tests comparing the whole list rely on.
    std::sort (files.begin(), files.end());

    std::vector<std::string> found;
    for (const auto& file : files)
    {
        std::ifstream in (file);
        std::string line;
        for (int number = 1; std::getline (in, line); ++number)
            for (const auto& note : report (line))
                found.push_back (std::filesystem::relative (file, sourceRoot).generic_string() + ":"
                                 + std::to_string (number) + ": " + note);
    }
    return found;
}
} // namespace

bool holdsWord (const std::string& line, const std::string& word)
{
    // A hit inside a longer word does not end the search: in "startAsProcessCount" the word
    // "startAsProcess" is followed by 'C', so the loop goes on from the next character.
    for (auto at = line.find (word); at != std::string::npos; at = line.find (word, at + 1))
    {
        const bool startsWord = at == 0 || ! isWordCharacter (line[at - 1]);
        const auto end = at + word.size();
        const bool endsWord = end == line.size() || ! isWordCharacter (line[end]);
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

std::vector<std::string> findCalls (const std::filesystem::path& sourceRoot, const std::vector<std::string>& names)
{
    return scanSourceLines (sourceRoot,
                            [&] (const std::string& line)
                            {
                                std::vector<std::string> notes;
                                // A name gives one note per line however often it occurs there.
                                for (const auto& name : names)
                                    if (holdsWord (line, name))
                                        notes.push_back (name);
                                return notes;
                            });
}

std::vector<std::string> findTimedThreadStops (const std::filesystem::path& sourceRoot)
{
    // The digits must include a non-zero one, so "(5000)" matches while "(0)", "(-1)" and a named
    // limit do not.
    static const std::regex timedStop (R"((stopThread|waitForThreadToExit)\s*\(\s*0*[1-9][0-9]*\s*\))");
    return scanSourceLines (sourceRoot,
                            [] (const std::string& line)
                            {
                                std::vector<std::string> notes;
                                for (std::sregex_iterator at (line.begin(), line.end(), timedStop), end; at != end;
                                     ++at)
                                    notes.push_back (at->str());
                                return notes;
                            });
}
} // namespace corvane::test
