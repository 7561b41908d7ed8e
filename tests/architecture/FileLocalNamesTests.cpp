#include "FileLocalNames.h"
#include "IncludeRules.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>
#include <string>

using corvane::test::fileLocalNames;

namespace
{
// The allowed clashes: one "target: name" a line; '#' starts a comment (the reason).
std::set<std::string> allowedClashes (const std::string& text)
{
    std::set<std::string> allowed;
    std::istringstream lines (text);
    for (std::string line; std::getline (lines, line);)
    {
        line = line.substr (0, line.find ('#'));
        while (! line.empty() && std::isspace (static_cast<unsigned char> (line.back())))
            line.pop_back();
        if (! line.empty())
            allowed.insert (line);
    }
    return allowed;
}
} // namespace

TEST (FileLocalNames, ReadsTheNamesAFileKeepsToItself)
{
    const struct
    {
        const char* source;
        std::set<std::string> names;
    } cases[] = {
        { "namespace { int count = 0; constexpr float gain = 2.0f; }", { "count", "gain" } },
        { "namespace {\nvoid helper (int a) { int inner = a; }\nstruct Row { int member; };\n}", { "helper", "Row" } },
        { "namespace { enum class Kind : int { a, b }; using Pair = int; template <typename T> T twice (T v); }",
          { "Kind", "Pair", "twice" } },
        { "static int counter;\nstatic void tick() {}\nint shared;\nvoid visible() { static int local; }",
          { "counter", "tick" } },
        { "namespace Outer { static const char* label = \"x { y\"; int plain; }", { "Outer::label" } },
        { "namespace a { namespace { int x; } }\nnamespace b::c { namespace { int x; } }", { "a::x", "b::c::x" } },
        { "// namespace { int commented; }\n#define STATIC static int macro;\nnamespace { const auto f = [] (int x) "
          "{ return x; }; }",
          { "f" } },
        { "namespace { bool operator== (const A&, const A&); using namespace std; static_assert (true); }", {} },
        { "class Shown { static int member; void method(); };", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (fileLocalNames (c.source), c.names) << c.source;
}

// Two files may both declare an alias of the same type, or overloads of a function; the same function
// or alias of another type they may not.
TEST (FileLocalNames, TellsRepeatedAliasesAndOverloadsFromClashes)
{
    using corvane::test::fileLocalDeclarations;
    const auto shapeOf = [] (const std::string& source, const std::string& name)
    { return fileLocalDeclarations ("namespace { " + source + " }").at (name); };
    EXPECT_EQ (shapeOf ("using Rect = juce::Rectangle<int>;", "Rect"),
               shapeOf ("using Rect = juce::Rectangle<int>;", "Rect"));
    EXPECT_NE (shapeOf ("using Rect = juce::Rectangle<int>;", "Rect"),
               shapeOf ("using Rect = juce::Rectangle<float>;", "Rect"));
    EXPECT_EQ (shapeOf ("int floorOf (double value) { return 0; }", "floorOf"),
               shapeOf ("int floorOf (double v) { return 1; }", "floorOf"));
    EXPECT_NE (shapeOf ("bool kept (int index);", "kept"), shapeOf ("bool kept (const String& key);", "kept"));
    EXPECT_EQ (shapeOf ("constexpr int blockSize = 256;", "blockSize"), (std::set<std::string> { "" }));
}

// A batch compiles its files as one: two files of a batched program or library that keep the same name
// to themselves would clash, or pick up each other's, as soon as they share a batch.
TEST (FileLocalNames, NoTwoFilesOfABatchedTargetKeepTheSameName)
{
    const auto targets = corvane::test::parseBatchedTargets (corvane::test::readFileBytes (CORVANE_BATCHED_TARGETS));
    ASSERT_FALSE (targets.empty());
    const auto allowed = allowedClashes (corvane::test::readFileBytes (CORVANE_ALLOWED_FILE_LOCAL_CLASHES));
    const auto clashes = corvane::test::findFileLocalClashes (targets, allowed);
    EXPECT_TRUE (clashes.empty()) << corvane::test::joinedLines (clashes);
}
