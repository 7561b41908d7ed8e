#pragma once

#include "IncludeRules.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace corvane::test
{
// The product's JUCE libraries as the build configures them, one line each:
// "name: folder folder ... | linked linked ...". A library's folders are folders of Source/; of what it
// links, only the other libraries of the text count.
class LibraryLayers
{
public:
    // Reads the lines; on a malformed text returns false and says why in `error`.
    bool parse (const std::string& text, std::string& error);

    // The libraries of one cycle of links (the first repeated at the end), or empty.
    std::vector<std::string> findCycle() const;

    // Every folder that two libraries compile while neither links the other, and every include the rules allow from a library's folder
    // into another library's folder while the first does not link the second (directly or through the
    // libraries it links), one line each.
    std::vector<std::string> findViolations (const IncludeRules& rules) const;

    // Every link from a library to one whose folders' rows do not all stand above (come before) the rows of
    // its own folders in the include rules, one line each: the libraries stand in the rows' layer order. A
    // row that both compile (a folder's JUCE-free part as a library of its own) is left out of the comparison.
    std::vector<std::string> findLinksAgainstTheRows (const IncludeRules& rules) const;

    // The files each library compiles, its headers among them (paths from Source/), read from
    // "name: file file ..." lines.
    static std::map<std::string, std::vector<std::string>> parseSources (const std::string& text);

    // Every link from a library to another library of the text of which no file the first compiles
    // includes a file, one line each: a library links only what its own sources include. A header no
    // library lists belongs to the libraries that compile its source file, else to those that compile
    // a file beside it.
    std::vector<std::string>
    findLinksNothingIncludes (const std::filesystem::path& sourceRoot,
                              const std::map<std::string, std::vector<std::string>>& sources) const;

    // Whether `from` links `to`, directly or through the libraries it links (a library reaches itself).
    bool reaches (const std::string& from, const std::string& to) const;

private:
    std::map<std::string, std::vector<std::string>> folders;
    std::map<std::string, std::set<std::string>> links;
};
} // namespace corvane::test
