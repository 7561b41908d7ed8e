#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace corvane::test
{
// The lines of a checker's report as one text, a line each, for a test's failure message.
std::string joinedLines (const std::vector<std::string>& lines);

// Whether the scans read a file as source code: C, C++ and Objective-C++ sources and headers.
bool isSourceFile (const std::filesystem::path& file);

// A rule line without the blanks around it.
std::string trimmed (const std::string& text);

// The allowed include edges between the folders of Source/ (the text form is described at the top
// of AllowedIncludes.txt) and a checker that reads every #include of a source tree against them.
class IncludeRules
{
public:
    // The pseudo folder that stands for JUCE's headers.
    static constexpr const char* juce = "juce";

    // Reads the rows; on a malformed text returns false and says why in `error`.
    bool parse (const std::string& text, std::string& error);

    // The longest listed folder that holds the path (relative to Source/, '/'-separated); empty
    // when no row holds it.
    std::string folderOf (const std::string& relativePath) const;

    bool allows (const std::string& from, const std::string& to) const;

    // The folders of one cycle among the rows (the first repeated at the end), or empty.
    std::vector<std::string> findCycle() const;

    // Where the folder's row stands in the text (0 for the first row), or -1 when it has none.
    int rowIndex (const std::string& folder) const;

    // The rows stand in layer order, the lowest first. Every allowed edge to a later row (one that runs up
    // the layers) that is not among the listed exceptions, one line each.
    std::vector<std::string> findUpwardEdges() const;

    // The top folder of Source/ that holds a row's folder: its name up to the first '/'.
    static std::string topFolderOf (const std::string& folder);

    // Every top folder of Source/ whose rows another top folder's row interrupts, one line each: each
    // top folder is one layer or a set of layers, and its rows stand together.
    std::vector<std::string> findSplitTopFolders() const;

    // The top folders are layers too, in the order of their first rows, the lowest first. Every allowed
    // edge to a row of a later top folder (one that runs up the top folders) that is not among the
    // listed exceptions, one line each.
    std::vector<std::string> findEdgesUpTheTopFolders() const;

    // The stacks the rows stand in, the lowest first ("stack name: folder folder ..." lines; empty when the
    // text names none). A row stands in the stack that names the longest folder equal to it or holding
    // it; "juce" stands in the stack that names it.
    const std::vector<std::string>& getStacks() const { return stacks; }

    // The stack a row (or "juce") stands in, or empty.
    std::string stackOf (const std::string& folder) const;

    // Every allowed edge from a row to a row (or JUCE) of a later stack, one line each: a stack builds
    // only on itself and the stacks below it, so the lowest uses nothing of those above.
    std::vector<std::string> findEdgesUpTheStacks() const;

    // The listed edges that may run up, each with its reason.
    const std::map<std::pair<std::string, std::string>, std::string>& getUpwardExceptions() const
    {
        return upwardExceptions;
    }

    // Every include of every source file below `sourceRoot` that the rows do not allow, and every
    // file that no row holds, one line each ("path:line: ...").
    std::vector<std::string> findViolations (const std::filesystem::path& sourceRoot) const;

    // Every allowed edge that no include of a source file below `sourceRoot` takes, one line each
    // ("from: to"), in the rows' order: a permission nothing uses is to go, so the rows say what the
    // layers really need.
    std::vector<std::string> findUnusedPermissions (const std::filesystem::path& sourceRoot) const;

private:
    // One include of a listed folder or of JUCE, from a file a row holds (`from` empty: no row holds
    // the file, which has no includes listed).
    struct Include
    {
        std::string file;
        int line = 0;
        std::string from;
        std::string to;
        std::string text;
    };
    // Every source file below the root, in path order, and then its includes in line order.
    std::vector<Include> readIncludes (const std::filesystem::path& sourceRoot) const;

    // The folder an include names: a listed folder, `juce`, or empty for a header from elsewhere
    // (the standard library, other packages).
    std::string targetOf (const std::filesystem::path& sourceRoot, const std::filesystem::path& includingFile,
                          bool quoted, const std::string& name) const;

    std::map<std::string, std::set<std::string>> allowed;
    std::vector<std::string> rows;
    std::map<std::pair<std::string, std::string>, std::string> upwardExceptions;
    std::vector<std::string> stacks;
    std::map<std::string, std::string> stackFolders; // a folder a stack names -> that stack
};
} // namespace corvane::test
