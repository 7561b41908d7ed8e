/*
 * Reads the text of the include rules and checks both the rules themselves and a source tree
 * against them. parse must succeed first: it fills the rows, their allowed targets, the exceptions
 * and the stacks, and its closing checks give the other methods what they rely on, such as a row
 * behind each target but JUCE. One group of methods then judges the rules alone, looking for
 * cycles and for edges that run up the rows, the top folders or the stacks. Another goes to disk:
 * readIncludes maps files and includes to folders, and violations and unused permissions are both
 * worked out from its list.
 */
#include "IncludeRules.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace corvane::test
{
std::string joinedLines (const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

bool isSourceFile (const std::filesystem::path& file)
{
    // The extension is compared as written, dot and case included, so ".H" is not read as source.
    static const std::set<std::string> extensions = { ".h", ".hpp", ".inl", ".c", ".cc", ".cpp", ".mm" };
    return extensions.count (file.extension().string()) > 0;
}

std::string trimmed (const std::string& text)
{
    const auto first = text.find_first_not_of (" \t\r\n");
    // For a text of blanks alone find_first_not_of gives npos, and substr would throw on it.
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of (" \t\r\n");
    return text.substr (first, last - first + 1);
}

namespace
{
bool isJuceHeader (const std::string& name)
{
    return name.rfind ("juce_", 0) == 0 || name == "JuceHeader.h";
}
} // namespace

bool IncludeRules::parse (const std::string& text, std::string& error)
{
    // Clearing first lets one object parse a second text with nothing left over from the first.
    // After a failure it holds the part read so far.
    allowed.clear();
    rows.clear();
    upwardExceptions.clear();
    stacks.clear();
    stackFolders.clear();
    // Exceptions are kept with their line numbers, because they can be judged only when all rows
    // are known.
    std::vector<std::pair<int, std::pair<std::string, std::string>>> exceptionLines;
    std::istringstream lines (text);
    std::string line;
    int number = 0;
    while (std::getline (lines, line))
    {
        ++number;
        line = trimmed (line.substr (0, line.find ('#')));
        if (line.empty())
            continue;
        // "from => to: reason" lists an edge that may run up the layers.
        if (const auto arrow = line.find ("=>"); arrow != std::string::npos)
        {
            const auto colon = line.find (':', arrow);
            const auto from = trimmed (line.substr (0, arrow));
            // The target lies between the arrow and the colon: in "mid => top: why" the arrow is
            // at 4 and the colon at 10, so 4 characters from 6 give " top". With no colon the
            // reason stays empty and the line is refused.
            const auto to =
                trimmed (line.substr (arrow + 2, colon == std::string::npos ? std::string::npos : colon - arrow - 2));
            const auto reason = colon == std::string::npos ? std::string() : trimmed (line.substr (colon + 1));
            if (from.empty() || to.empty() || reason.empty())
            {
                error = "line " + std::to_string (number) + ": expected \"from => to: reason\"";
                return false;
            }
            upwardExceptions[{ from, to }] = reason;
            exceptionLines.push_back ({ number, { from, to } });
            continue;
        }
        // "audio-thread file: functions" lists the audio thread's entries outside the audio stack, which
        // AudioThreadEntries reads.
        if (line.rfind ("audio-thread ", 0) == 0)
            continue;
        const auto colon = line.find (':');
        // "stack name: folder folder ..." names the folders of one stack.
        if (line.rfind ("stack ", 0) == 0 && colon != std::string::npos)
        {
            const auto name = trimmed (line.substr (6, colon - 6));
            if (name.empty() || name.find_first_of (" \t") != std::string::npos
                || std::find (stacks.begin(), stacks.end(), name) != stacks.end())
            {
                error = "line " + std::to_string (number) + ": expected \"stack name: folders\" with a new name";
                return false;
            }
            stacks.push_back (name);
            std::istringstream names (line.substr (colon + 1));
            // emplace keeps the first entry and reports the second, so a folder belongs to one
            // stack at most; a repeat within one line is refused too.
            for (std::string folder; names >> folder;)
                if (! stackFolders.emplace (folder, name).second)
                {
                    error = "line " + std::to_string (number) + ": " + folder + " is named by a second stack";
                    return false;
                }
            continue;
        }
        // With no colon substr takes the whole line, and the check below refuses it. A row for
        // "juce" is refused as well: it may be a target but is no folder of the tree.
        const std::string folder = trimmed (line.substr (0, colon));
        if (colon == std::string::npos || folder.empty() || folder == juce)
        {
            error = "line " + std::to_string (number) + ": expected a folder and a colon";
            return false;
        }
        if (allowed.count (folder) > 0)
        {
            error = "line " + std::to_string (number) + ": a second row for " + folder;
            return false;
        }
        std::istringstream names (line.substr (colon + 1));
        std::set<std::string> targets;
        for (std::string name; names >> name;)
            targets.insert (name);
        // The map answers lookups and the vector keeps the order of the text. They grow together,
        // so allowed.at is sure to find each entry of rows.
        allowed[folder] = targets;
        rows.push_back (folder);
    }

    // This waits for the last line because a row may name a later one. findCycle and
    // findEdgesUpTheTopFolders look targets up with at, which would throw for one without a row.
    for (const auto& [folder, targets] : allowed)
        for (const auto& target : targets)
            if (target != juce && allowed.count (target) == 0)
            {
                error = folder + " names " + target + ", which has no row";
                return false;
            }
    // A stack names rows, folders that hold rows, or JUCE; once stacks are named, every row stands in one.
    for (const auto& [folder, stack] : stackFolders)
        if (folder != juce
            && std::none_of (rows.begin(), rows.end(),
                             [&folder = folder] (const std::string& row)
                             { return row == folder || row.rfind (folder + "/", 0) == 0; }))
        {
            error = "the stack " + stack + " names " + folder + ", which holds no row";
            return false;
        }
    if (! stacks.empty())
        for (const auto& row : rows)
        {
            // findEdgesUpTheStacks compares places in the list of stacks, which means something
            // only when both ends have one. JUCE needs a stack only if some row allows it.
            if (stackOf (row).empty())
            {
                error = row + " stands in no stack";
                return false;
            }
            if (allowed.at (row).count (juce) > 0 && stackOf (juce).empty())
            {
                error = "juce stands in no stack";
                return false;
            }
        }
    // An exception stands for an allowed edge that does run up; one that no longer does is stale.
    for (const auto& [number, edge] : exceptionLines)
        if (! allows (edge.first, edge.second) || edge.first == edge.second
            || rowIndex (edge.second) < rowIndex (edge.first))
        {
            // The edge fails if its row does not list it, if both ends are the same (which allows
            // would accept) or if the target's row comes earlier. With the rows low and top, "top
            // => low" compares 0 with 1 and is refused.
            error = "line " + std::to_string (number) + ": " + edge.first + " => " + edge.second
                    + " is no allowed edge that runs up";
            return false;
        }
    return true;
}

int IncludeRules::rowIndex (const std::string& folder) const
{
    const auto found = std::find (rows.begin(), rows.end(), folder);
    return found == rows.end() ? -1 : static_cast<int> (found - rows.begin());
}

std::vector<std::string> IncludeRules::findUpwardEdges() const
{
    std::vector<std::string> edges;
    for (const auto& folder : rows)
        for (const auto& target : allowed.at (folder))
            if (target != juce && rowIndex (target) > rowIndex (folder)
                && upwardExceptions.count ({ folder, target }) == 0)
                edges.push_back (folder + " may include " + target + ", a later row: a higher layer");
    return edges;
}

std::string IncludeRules::topFolderOf (const std::string& folder)
{
    return folder.substr (0, folder.find ('/'));
}

std::vector<std::string> IncludeRules::findSplitTopFolders() const
{
    std::vector<std::string> split;
    std::set<std::string> closed; // top folders whose rows have ended
    std::string current;
    for (const auto& folder : rows)
    {
        const auto top = topFolderOf (folder);
        if (top == current)
            continue;
        // For the rows low, mid, low/top the step to mid closes low, so low/top finds its top
        // folder already closed.
        if (closed.count (top) > 0)
            split.push_back (top + " stands again at " + folder + ", after rows of " + current);
        if (! current.empty())
            closed.insert (current);
        current = top;
    }
    return split;
}

std::vector<std::string> IncludeRules::findEdgesUpTheTopFolders() const
{
    // Where each top folder's first row stands: the top folders' layer order.
    std::map<std::string, size_t> firstRow;
    for (size_t index = 0; index < rows.size(); ++index)
        firstRow.emplace (topFolderOf (rows[index]), index);

    std::vector<std::string> edges;
    for (const auto& folder : rows)
        for (const auto& target : allowed.at (folder))
        {
            const auto from = topFolderOf (folder);
            const auto to = topFolderOf (target);
            // The test for JUCE has to come first, as "juce" has no entry in firstRow and at would
            // throw.
            if (target != juce && firstRow.at (to) > firstRow.at (from)
                && upwardExceptions.count ({ folder, target }) == 0)
                edges.push_back (folder + " may include " + target + ": the top folder " + to + " stands after "
                                 + from);
        }
    return edges;
}

std::string IncludeRules::stackOf (const std::string& folder) const
{
    // The longest matching name wins, whatever order the map gives. With "mid" and "mid/plain"
    // both named, "mid/plain/x" takes the second; the added '/' keeps "mid" from matching
    // "middle".
    std::string best;
    std::string stack;
    for (const auto& [named, name] : stackFolders)
        if ((folder == named || folder.rfind (named + "/", 0) == 0) && named.size() > best.size())
        {
            best = named;
            stack = name;
        }
    return stack;
}

std::vector<std::string> IncludeRules::findEdgesUpTheStacks() const
{
    // If the text names no stacks, find returns the end of an empty list and each index is 0, so
    // nothing is reported.
    const auto stackIndex = [this] (const std::string& folder)
    { return std::find (stacks.begin(), stacks.end(), stackOf (folder)) - stacks.begin(); };
    std::vector<std::string> edges;
    for (const auto& folder : rows)
        for (const auto& target : allowed.at (folder))
            if (stackIndex (target) > stackIndex (folder))
                edges.push_back (folder + " of the " + stackOf (folder) + " stack may include " + target + " of the "
                                 + stackOf (target) + " stack, which stands above it");
    return edges;
}

std::string IncludeRules::folderOf (const std::string& relativePath) const
{
    std::string best;
    for (const auto& [folder, targets] : allowed)
        if ((relativePath == folder || relativePath.rfind (folder + "/", 0) == 0) && folder.size() > best.size())
            best = folder;
    return best;
}

bool IncludeRules::allows (const std::string& from, const std::string& to) const
{
    if (from == to)
        return true;
    const auto row = allowed.find (from);
    return row != allowed.end() && row->second.count (to) > 0;
}

std::vector<std::string> IncludeRules::findCycle() const
{
    enum Mark
    {
        // unvisited has to be the zero value, because marks[target] creates a missing entry with
        // it.
        unvisited,
        onPath,
        done
    };
    std::map<std::string, Mark> marks;
    std::vector<std::string> path;
    std::vector<std::string> cycle;

    std::function<bool (const std::string&)> visit = [&] (const std::string& folder)
    {
        marks[folder] = onPath;
        path.push_back (folder);
        for (const auto& target : allowed.at (folder))
        {
            if (target == juce || target == folder)
                continue;
            if (marks[target] == onPath)
            {
                // The path from target to its end is the circle. With a -> b -> c -> a the path is
                // a, b, c, and adding target again gives a, b, c, a.
                cycle.assign (std::find (path.begin(), path.end(), target), path.end());
                cycle.push_back (target);
                return true;
            }
            if (marks[target] == unvisited && visit (target))
                return true;
        }
        path.pop_back();
        // done means that nothing reachable from here closes a cycle, so later starts need not
        // enter it again.
        marks[folder] = done;
        return false;
    };

    for (const auto& [folder, targets] : allowed)
        if (marks[folder] == unvisited && visit (folder))
            return cycle;
    return {};
}

std::string IncludeRules::targetOf (const std::filesystem::path& sourceRoot, const std::filesystem::path& includingFile,
                                    bool quoted, const std::string& name) const
{
    // JUCE's headers are known by name before the disk is asked, so they count even when they do
    // not lie under the root.
    if (isJuceHeader (name))
        return juce;

    // A quoted name is looked for beside the including file first, then (like every name) from
    // the root of Source/, which is on the include path.
    std::vector<std::filesystem::path> candidates;
    if (quoted)
        candidates.push_back (includingFile.parent_path() / name);
    candidates.push_back (sourceRoot / name);
    for (const auto& candidate : candidates)
    {
        // Normalising turns "low/../mid/M.h" into "mid/M.h", so a relative include is charged to
        // the folder it really reaches. The root must be normal as well, which readIncludes sees
        // to.
        const auto file = candidate.lexically_normal();
        if (! std::filesystem::is_regular_file (file))
            continue;
        const auto relative = file.lexically_relative (sourceRoot).generic_string();
        // The first file that exists decides; outside the root it belongs to no folder, and a
        // further candidate is not tried.
        if (relative.empty() || relative.rfind ("..", 0) == 0)
            return {};
        return folderOf (relative);
    }
    return {};
}

std::vector<IncludeRules::Include> IncludeRules::readIncludes (const std::filesystem::path& sourceRoot) const
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator (sourceRoot))
        if (entry.is_regular_file() && isSourceFile (entry.path()))
            files.push_back (entry.path().lexically_normal());
    // Directory iteration has no fixed order, and the reports have to come out the same on each
    // run.
    std::sort (files.begin(), files.end());

    static const std::regex includeLine (R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    const auto root = sourceRoot.lexically_normal();
    std::vector<Include> includes;
    for (const auto& file : files)
    {
        const auto relative = file.lexically_relative (root).generic_string();
        const auto from = folderOf (relative);
        if (from.empty())
        {
            // One record with an empty from marks the file, and its includes are not read.
            includes.push_back ({ relative, 0, {}, {}, {} });
            continue;
        }

        std::ifstream stream (file);
        std::string line;
        for (int number = 1; std::getline (stream, line); ++number)
        {
            std::smatch match;
            if (! std::regex_search (line, match, includeLine))
                continue;
            // match[1] is the opening quote or bracket and match[2] the name. Includes that lead
            // neither to a row nor to JUCE, such as <cmath>, are dropped here.
            if (auto to = targetOf (root, file, match[1] == "\"", match[2]); ! to.empty())
                includes.push_back ({ relative, number, from, std::move (to), trimmed (line) });
        }
    }
    return includes;
}

std::vector<std::string> IncludeRules::findViolations (const std::filesystem::path& sourceRoot) const
{
    std::vector<std::string> violations;
    for (const auto& include : readIncludes (sourceRoot))
    {
        if (include.from.empty())
            violations.push_back (include.file + ": no row of the include rules holds this file");
        else if (! allows (include.from, include.to))
            violations.push_back (include.file + ":" + std::to_string (include.line) + ": " + include.from
                                  + " may not include " + include.to + " (" + include.text + ")");
    }
    return violations;
}

std::vector<std::string> IncludeRules::findUnusedPermissions (const std::filesystem::path& sourceRoot) const
{
    // Pairs that break the rules land here too but match no permission, and neither does the empty
    // pair of a file without a row.
    std::set<std::pair<std::string, std::string>> used;
    for (const auto& include : readIncludes (sourceRoot))
        used.insert ({ include.from, include.to });
    std::vector<std::string> unused;
    for (const auto& row : rows)
        for (const auto& target : allowed.at (row))
            if (target != row && used.count ({ row, target }) == 0)
                unused.push_back (row + ": " + target);
    return unused;
}
} // namespace corvane::test
