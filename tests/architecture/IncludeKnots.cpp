/*
 * Turns the quoted includes of one folder into a graph of units and reports its circles. readUnits
 * builds the graph from the files on disk; findIncludeKnots then walks it depth first, cuts it
 * into strongly connected components and prints those with at least two units. The graph is
 * complete before the walk starts, and the walk relies on each included unit being a key of its
 * own.
 */
#include "IncludeKnots.h"

#include "IncludeRules.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>

namespace corvane::test
{
namespace
{
using Units = std::map<std::string, std::set<std::string>>; // a unit -> the units it includes

std::string unitOf (const std::filesystem::path& relativeFile)
{
    return (relativeFile.parent_path() / relativeFile.stem()).generic_string();
}

// The folder's units and their includes of one another (a unit's own header left out).
Units readUnits (const std::filesystem::path& root, const std::string& folder)
{
    // The whole set is needed before the first include is looked up, since only a member of it
    // counts as a target. Its paths are normal and relative to the root, the same form the
    // candidates below take.
    std::set<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator (root / folder))
        if (entry.is_regular_file() && isSourceFile (entry.path()))
            files.insert (entry.path().lexically_normal().lexically_relative (root));

    static const std::regex quotedInclude (R"include(^\s*#\s*include\s*"([^"]+)")include");
    Units units;
    for (const auto& file : files)
    {
        // This makes an entry even for a file that includes nothing, so units.at finds each unit
        // the walk reaches.
        auto& included = units[unitOf (file)];
        std::ifstream stream (root / file);
        std::string line;
        while (std::getline (stream, line))
        {
            std::smatch match;
            if (! std::regex_search (line, match, quotedInclude))
                continue;
            for (const auto& candidate : { (file.parent_path() / match[1].str()).lexically_normal(),
                                           std::filesystem::path (match[1].str()).lexically_normal() })
                if (files.count (candidate) > 0)
                {
                    if (const auto unit = unitOf (candidate); unit != unitOf (file))
                        included.insert (unit);
                    break;
                }
        }
    }
    return units;
}
} // namespace

std::vector<std::string> findIncludeKnots (const std::filesystem::path& sourceRoot, const std::string& folder)
{
    const Units units = readUnits (sourceRoot.lexically_normal(), folder);

    // Tarjan's strongly connected components: a component of more than one unit is a knot.
    std::map<std::string, int> order, lowest;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    std::vector<std::vector<std::string>> knots;
    std::function<void (const std::string&)> visit = [&] (const std::string& unit)
    {
        const int number = static_cast<int> (order.size());
        // order is the unit's place in the walk; lowest sinks towards the earliest place it can
        // get back to through units still on the stack.
        order[unit] = lowest[unit] = number;
        stack.push_back (unit);
        onStack.insert (unit);
        for (const auto& next : units.at (unit))
        {
            if (order.count (next) == 0)
            {
                visit (next);
                lowest[unit] = std::min (lowest[unit], lowest[next]);
            }
            else if (onStack.count (next) > 0)
                lowest[unit] = std::min (lowest[unit], order[next]);
        }
        // A unit that reaches an earlier one stays on the stack for that one to collect. With
        // top/Helper numbered 1 and top/Root 2, Root's include of Helper lowers it to 1, so Root
        // returns here and Helper pops both.
        if (lowest[unit] != order[unit])
            return;
        std::vector<std::string> component;
        do
        {
            component.push_back (stack.back());
            onStack.erase (stack.back());
            stack.pop_back();
        } while (component.back() != unit);
        if (component.size() > 1)
            knots.push_back (component);
    };
    for (const auto& [unit, included] : units)
        if (order.count (unit) == 0)
            visit (unit);

    std::vector<std::string> lines;
    for (auto& knot : knots)
        std::sort (knot.begin(), knot.end());
    // Components come off the stack in the walk's order, so both sorts are needed for a stable
    // report.
    std::sort (knots.begin(), knots.end());
    for (const auto& knot : knots)
    {
        std::string line = knot.front();
        for (size_t k = 1; k < knot.size(); ++k)
            line += " ~ " + knot[k];
        lines.push_back (line);
    }
    return lines;
}
} // namespace corvane::test
