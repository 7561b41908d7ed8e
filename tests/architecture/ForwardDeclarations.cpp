/*
 * Finds forward declarations that point up the layer order, using regular expressions on the text.
 * The first pass reads all files, collecting the declarations at namespace scope and, for each
 * class name, the rows that define it. The comparison waits until that is done, since a definition
 * may stand in a file read after the declaration. Classes are matched by bare name, so equal names
 * in different namespaces count as one.
 */
#include "ForwardDeclarations.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>

namespace corvane::test
{
namespace
{
struct Declaration
{
    std::string file;
    int line = 0;
    std::string name;
};

// Strips comments and the insides of string and character literals, so braces in them are not counted.
std::string codeOf (const std::string& line, bool& inBlockComment)
{
    // The flag carries an open block comment over to the next line, so a file's lines must be
    // passed in order, starting with false.
    std::string code;
    for (size_t i = 0; i < line.size(); ++i)
    {
        if (inBlockComment)
        {
            if (line.compare (i, 2, "*/") == 0)
            {
                inBlockComment = false;
                ++i;
            }
            continue;
        }
        if (line.compare (i, 2, "//") == 0)
            break;
        if (line.compare (i, 2, "/*") == 0)
        {
            inBlockComment = true;
            ++i;
            continue;
        }
        if (line[i] == '"' || line[i] == '\'')
        {
            const char quote = line[i];
            // A backslash skips the character after it, so an escaped quote does not end the
            // literal.
            for (++i; i < line.size() && line[i] != quote; ++i)
                if (line[i] == '\\')
                    ++i;
            // The empty pair of quotes stands in for the literal: text = "{" becomes text = "",
            // and no brace is counted.
            code += quote;
            code += quote;
            continue;
        }
        code += line[i];
    }
    return code;
}
} // namespace

std::vector<std::string> findUpwardForwardDeclarations (const std::filesystem::path& sourceRoot,
                                                        const IncludeRules& rules)
{
    const auto root = sourceRoot.lexically_normal();
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator (root))
        if (entry.is_regular_file() && isSourceFile (entry.path()))
            files.push_back (entry.path().lexically_normal().lexically_relative (root));
    std::sort (files.begin(), files.end());

    static const std::regex declaration (R"(^\s*(?:template\s*<[^;{]*>\s*)?(?:class|struct)\s+(\w+)\s*;)");
    // The lookahead stops "struct Mid final" from being read as a leading word Mid and a class
    // called final. A base list may run on to the next line, as in "class Top : public
    // juce::Component,".
    static const std::regex definition (
        R"(^\s*(?:template\s*<[^;{]*>\s*)?(?:class|struct)\s+(?:\w+\s+(?!final\b))?(?:[\w:]+::)?(\w+)\s*(?:final\s*)?(?::[^;]*)?\{?\s*$)");
    static const std::regex namespaceOpening (R"(^\s*(?:inline\s+)?namespace\s*([\w:]*)\s*\{?\s*$)");

    std::map<std::string, std::set<std::string>> definedIn; // a class name -> the rows that define one
    std::vector<Declaration> declarations;
    for (const auto& file : files)
    {
        const auto relative = file.generic_string();
        const auto row = rules.folderOf (relative);
        std::ifstream stream (root / file);
        // One entry per open brace: the namespace it opens, or empty for any other brace.
        std::vector<std::optional<std::string>> braces;
        // Holds a namespace's name until its brace comes, perhaps on a later line. An anonymous
        // namespace gives an empty string, which still has a value and so differs from an ordinary
        // brace.
        std::optional<std::string> pendingNamespace;
        bool inBlockComment = false;
        std::string line;
        for (int number = 1; std::getline (stream, line); ++number)
        {
            const auto code = codeOf (line, inBlockComment);
            std::smatch match;
            // Judged before this line's own braces are counted. With no brace open all_of is true,
            // so the global scope qualifies; inside a class body the valueless entry makes it
            // false.
            const bool atNamespaceScope =
                std::all_of (braces.begin(), braces.end(), [] (const auto& brace) { return brace.has_value(); });
            // Tests prefixes, so juce::dsp counts as juce.
            const bool inLibraryNamespace = std::any_of (
                braces.begin(), braces.end(),
                [] (const auto& brace)
                { return brace.has_value() && (brace->rfind ("juce", 0) == 0 || brace->rfind ("std", 0) == 0); });
            if (std::regex_search (code, match, declaration))
            {
                if (atNamespaceScope && ! inLibraryNamespace)
                    declarations.push_back ({ relative, number, match[1].str() });
            }
            else if (std::regex_search (code, match, definition))
                definedIn[match[1].str()].insert (row);

            // Must come before the brace loop, so that a brace on the same line takes the name.
            if (std::regex_search (code, match, namespaceOpening))
                pendingNamespace = match[1].str();
            for (const char c : code)
                if (c == '{')
                {
                    braces.push_back (pendingNamespace);
                    // Only the first brace after the name belongs to the namespace; later ones are
                    // ordinary.
                    pendingNamespace.reset();
                }
                else if (c == '}' && ! braces.empty())
                    braces.pop_back();
                else if (c == ';')
                    pendingNamespace.reset();
        }
    }

    std::vector<std::string> upward;
    for (const auto& [file, line, name] : declarations)
    {
        const auto found = definedIn.find (name);
        // A class that no scanned file defines, such as one from a library, has no row to compare.
        if (found == definedIn.end())
            continue;
        const auto row = rules.folderOf (file);
        const auto& rows = found->second;
        // One defining row at or before the declaring one is enough. With rows low, mid, top, a
        // class defined in both low and top may be declared in low; one defined only in top may
        // not.
        const bool reachable = std::any_of (rows.begin(), rows.end(),
                                            [&] (const std::string& defining)
                                            { return rules.rowIndex (defining) <= rules.rowIndex (row); });
        if (reachable)
            continue;
        std::string where;
        for (const auto& defining : rows)
            where += (where.empty() ? "" : ", ") + defining;
        upward.push_back (file + ":" + std::to_string (line) + ": declares " + name + ", a class of " + where
                          + ", a later row than " + row);
    }
    return upward;
}
} // namespace corvane::test
