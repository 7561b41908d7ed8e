/*
 * Checks a declared set of libraries, their folders and their links against the include rules and
 * against the sources on disk. parse fills the folder lists and the link graph that the const
 * checks then read, so it has to succeed first. The graph checks share one transitive walk along
 * the links, and the row checks turn each folder into a row by asking IncludeRules about a file in
 * it. The check for unused links takes the file lists from parseSources and reads the files
 * themselves. Findings come back as lines of text, and an empty result means nothing was found.
 */
#include "LibraryLayers.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace corvane::test
{
namespace
{
std::vector<std::string> words (const std::string& text)
{
    std::istringstream stream (text);
    std::vector<std::string> result;
    for (std::string word; stream >> word;)
        result.push_back (word);
    return result;
}
} // namespace

// Stops at the first bad line. By then the old contents are gone and the folders of the earlier
// lines are already stored, so the object is only meaningful after a true result.
bool LibraryLayers::parse (const std::string& text, std::string& error)
{
    folders.clear();
    links.clear();
    std::map<std::string, std::vector<std::string>> named;
    std::istringstream lines (text);
    int number = 0;
    for (std::string line; std::getline (lines, line);)
    {
        // Blank lines are counted too, so the number in an error matches the line in the text.
        ++number;
        if (words (line).empty())
            continue;
        const auto colon = line.find (':');
        const auto bar = line.find ('|');
        // Without a colon, substr takes the whole line, which is harmless because the check below
        // refuses the line anyway.
        const auto name = words (line.substr (0, colon));
        if (colon == std::string::npos || bar == std::string::npos || bar < colon || name.size() != 1)
        {
            error = "line " + std::to_string (number) + ": expected \"name: folders | links\"";
            return false;
        }
        if (folders.count (name[0]) != 0)
        {
            error = "line " + std::to_string (number) + ": a second line for " + name[0];
            return false;
        }
        // The check above guarantees that the bar follows the colon, so the length cannot wrap. In
        // "base: low | zlib" the colon is at 4 and the bar at 10, which gives the five characters
        // " low ".
        folders[name[0]] = words (line.substr (colon + 1, bar - colon - 1));
        // Kept aside until all lines are read, because a library may link one that is listed
        // further down.
        named[name[0]] = words (line.substr (bar + 1));
    }
    // Only the links between the libraries listed count: the rest are libraries without JUCE.
    for (const auto& [library, linked] : named)
        for (const auto& other : linked)
            if (folders.count (other) != 0)
                links[library].insert (other);
    return true;
}

// Walks the links depth first, starting from each unvisited library in name order. With base
// linking upper, upper linking middle and middle linking base, the path is base, upper, middle
// when base turns up again, and the result is base, upper, middle, base.
std::vector<std::string> LibraryLayers::findCycle() const
{
    std::map<std::string, int> state; // 1 on the path, 2 finished
    std::vector<std::string> path;
    std::vector<std::string> cycle;
    std::function<bool (const std::string&)> visit = [&] (const std::string& library)
    {
        state[library] = 1;
        path.push_back (library);
        if (const auto found = links.find (library); found != links.end())
            for (const auto& next : found->second)
            {
                // Meeting a library that is still on the path closes the cycle. The path may have
                // a lead-in that is not part of it, so the copy starts at the repeated library.
                if (state[next] == 1)
                {
                    auto start = path.begin();
                    while (*start != next)
                        ++start;
                    cycle.assign (start, path.end());
                    cycle.push_back (next);
                    return true;
                }
                // A finished library is skipped: everything below it was searched without finding
                // a cycle.
                if (state[next] == 0 && visit (next))
                    return true;
            }
        path.pop_back();
        state[library] = 2;
        return false;
    };
    for (const auto& entry : folders)
        if (state[entry.first] == 0 && visit (entry.first))
            return cycle;
    return {};
}

bool LibraryLayers::reaches (const std::string& from, const std::string& to) const
{
    std::set<std::string> seen;
    std::vector<std::string> open { from };
    while (! open.empty())
    {
        const auto library = open.back();
        open.pop_back();
        if (library == to)
            return true;
        // Expanding each library once keeps the walk finite even when the links form a cycle.
        if (! seen.insert (library).second)
            continue;
        if (const auto found = links.find (library); found != links.end())
            open.insert (open.end(), found->second.begin(), found->second.end());
    }
    return false;
}

std::vector<std::string> LibraryLayers::findViolations (const IncludeRules& rules) const
{
    std::vector<std::string> violations;
    // The row of the include rules that holds each library's folder, and the libraries of each row.
    std::map<std::string, std::string> libraryOfFolder;
    std::map<std::string, std::set<std::string>> librariesOfRow;
    for (const auto& [library, list] : folders)
        for (const auto& folder : list)
        {
            // emplace keeps the first library in name order as the folder's owner, and later ones
            // are compared with it. Sharing is accepted when either of the two reaches the other.
            const auto [entry, added] = libraryOfFolder.emplace (folder, library);
            if (! added && ! reaches (library, entry->second) && ! reaches (entry->second, library))
                violations.push_back (folder + ": compiled by both " + entry->second + " and " + library);
            librariesOfRow[rules.folderOf (folder + "/File.cpp")].insert (library);
        }
    // A folder's JUCE-free part, a library below the one that compiles the rest of its folders, is held to
    // its files' includes alone: the rows speak for the whole folder.
    const auto isPartOfAFolder = [&] (const std::string& library)
    {
        // Each folder must also be listed by a library that reaches this one. With "plain: mid |"
        // and "middle: mid mid/plain | plain base", plain qualifies through middle, but middle
        // does not qualify through plain, which does not link it.
        for (const auto& folder : folders.at (library))
        {
            bool shared = false;
            for (const auto& [other, otherFolders] : folders)
                if (other != library && reaches (other, library)
                    && std::find (otherFolders.begin(), otherFolders.end(), folder) != otherFolders.end())
                    shared = true;
            if (! shared)
                return false;
        }
        return true;
    };
    for (const auto& [library, list] : folders)
        for (const auto& folder : list)
        {
            if (isPartOfAFolder (library))
                continue;
            const auto row = rules.folderOf (folder + "/File.cpp");
            // If several libraries compile folders of an allowed row, each of them must be
            // reached, directly or not.
            for (const auto& [targetRow, targets] : librariesOfRow)
                if (targetRow != row && rules.allows (row, targetRow))
                    for (const auto& target : targets)
                        if (target != library && ! reaches (library, target))
                            violations.push_back (library + " (" + folder + ") may include " + targetRow + " of "
                                                  + target + " but does not link it");
        }
    return violations;
}
std::vector<std::string> LibraryLayers::findLinksAgainstTheRows (const IncludeRules& rules) const
{
    const auto rowsOf = [&] (const std::string& library)
    {
        std::set<std::string> result;
        // at() cannot throw here, since parse keeps only links whose both ends are listed
        // libraries.
        for (const auto& folder : folders.at (library))
            result.insert (rules.folderOf (folder + "/File.cpp"));
        return result;
    };
    std::vector<std::string> violations;
    for (const auto& [library, linked] : links)
    {
        const auto own = rowsOf (library);
        for (const auto& target : linked)
        {
            const auto below = rowsOf (target);
            // Compares each row of the target with each row of the library, for direct links only.
            // If base has low and mid/plain, upper has mid and top, and the rows run low, mid,
            // mid/plain, top, only mid against mid/plain passes.
            for (const auto& lower : below)
                for (const auto& upper : own)
                    if (own.count (lower) == 0 && below.count (upper) == 0
                        && rules.rowIndex (lower) >= rules.rowIndex (upper))
                        violations.push_back (library + " links " + target + ", but " + target + "'s row " + lower
                                              + " does not stand above " + library + "'s row " + upper);
        }
    }
    return violations;
}

// Lines without a colon are skipped without an error, and a repeated name replaces the earlier
// list.
std::map<std::string, std::vector<std::string>> LibraryLayers::parseSources (const std::string& text)
{
    std::map<std::string, std::vector<std::string>> sources;
    std::istringstream lines (text);
    for (std::string line; std::getline (lines, line);)
        if (const auto colon = line.find (':'); colon != std::string::npos)
            sources[trimmed (line.substr (0, colon))] = words (line.substr (colon + 1));
    return sources;
}

std::vector<std::string>
LibraryLayers::findLinksNothingIncludes (const std::filesystem::path& sourceRoot,
                                         const std::map<std::string, std::vector<std::string>>& sources) const
{
    const auto root = sourceRoot.lexically_normal();
    std::map<std::string, std::set<std::string>> librariesOfFile, librariesOfFolder;
    for (const auto& [library, files] : sources)
        for (const auto& file : files)
        {
            librariesOfFile[file].insert (library);
            librariesOfFolder[std::filesystem::path (file).parent_path().generic_string()].insert (library);
        }
    // Tries the exact path, then a source with the same stem, then the folder. If only
    // low/Low.cpp, low/Low.h and mid/Mid.cpp are listed, mid/Mid.h is found through Mid.cpp and
    // low/Loose.h through the folder low.
    const auto librariesOf = [&] (const std::filesystem::path& file) -> std::set<std::string>
    {
        if (const auto found = librariesOfFile.find (file.generic_string()); found != librariesOfFile.end())
            return found->second;
        std::set<std::string> result;
        for (const char* extension : { ".cpp", ".c", ".mm" })
        {
            // replace_extension changes the path in place, so each try works on a copy.
            auto source = file;
            if (const auto found = librariesOfFile.find (source.replace_extension (extension).generic_string());
                found != librariesOfFile.end())
                result.insert (found->second.begin(), found->second.end());
        }
        if (result.empty())
            if (const auto found = librariesOfFolder.find (file.parent_path().generic_string());
                found != librariesOfFolder.end())
                return found->second;
        return result;
    };

    // The anchor at the line start keeps an include behind // from counting. The first group tells
    // quotes from angle brackets, the second holds the name.
    static const std::regex includeLine (R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<std::string> unused;
    for (const auto& [library, files] : sources)
    {
        std::set<std::string> included;
        for (const auto& file : files)
        {
            // A file that cannot be opened yields no lines and so adds no includes.
            std::ifstream stream (root / file);
            for (std::string line; std::getline (stream, line);)
            {
                std::smatch match;
                if (! std::regex_search (line, match, includeLine))
                    continue;
                // A quoted name is looked for beside the including file first, then from Source/.
                std::vector<std::filesystem::path> candidates;
                if (match[1] == "\"")
                    candidates.push_back (std::filesystem::path (file).parent_path() / match[2].str());
                candidates.emplace_back (match[2].str());
                // The first candidate that exists wins. A name found under neither place, such as
                // <vector>, belongs to no library and is ignored.
                for (const auto& candidate : candidates)
                    if (std::filesystem::is_regular_file (root / candidate))
                    {
                        // The owners are keyed by plain paths, so "top/../low/Loose.h" must become
                        // "low/Loose.h" before the lookup.
                        const auto owners = librariesOf (candidate.lexically_normal());
                        included.insert (owners.begin(), owners.end());
                        break;
                    }
            }
        }
        // A target without a line in sources is not reported, as nothing is known about its files.
        if (const auto found = links.find (library); found != links.end())
            for (const auto& target : found->second)
                if (target != library && sources.count (target) > 0 && included.count (target) == 0)
                    unused.push_back (library + " links " + target + " but includes none of its files");
    }
    return unused;
}
} // namespace corvane::test
