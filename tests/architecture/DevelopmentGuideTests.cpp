// docs/development.md is a walkthrough a newcomer reads in minutes: it stays short, and every path,
// name and count it gives is the tree's.
#include "IncludeRules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

const fs::path sourceRoot { CORVANE_SOURCE_DIR };
const fs::path projectRoot = sourceRoot.parent_path();

std::string readText (const fs::path& path)
{
    std::ifstream in (path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string guide()
{
    return readText (projectRoot / "docs" / "development.md");
}

// The guide's prose: without its indented code blocks.
std::string proseOf (const std::string& text)
{
    std::istringstream lines (text);
    std::string prose;
    for (std::string line; std::getline (lines, line);)
        if (line.rfind ("    ", 0) != 0 || line.find_first_not_of (' ') == std::string::npos)
            prose += line + "\n";
    return prose;
}

// Every `code span` of the prose (one may run over a line break).
std::vector<std::string> codeSpansOf (const std::string& prose)
{
    std::vector<std::string> spans;
    static const std::regex span ("`([^`]+)`");
    for (std::sregex_iterator at (prose.begin(), prose.end(), span), end; at != end; ++at)
    {
        std::string text = (*at)[1];
        std::replace (text.begin(), text.end(), '\n', ' ');
        spans.push_back (text);
    }
    return spans;
}

// The words of the project's own files: sources, tests, benchmarks, build files and scripts.
const std::set<std::string>& projectWords()
{
    static const std::set<std::string> words = []
    {
        std::set<std::string> found;
        static const std::regex word ("[A-Za-z_][A-Za-z0-9_]*");
        for (const char* folder : { "Source", "tests", "bench", "fuzz", "cmake", "scripts" })
            for (const auto& entry : fs::recursive_directory_iterator (projectRoot / folder))
            {
                const auto extension = entry.path().extension().string();
                if (! entry.is_regular_file()
                    || ! (corvane::test::isSourceFile (entry.path()) || extension == ".cmake" || extension == ".txt"
                          || extension.empty() || extension == ".py"))
                    continue;
                const std::string text = readText (entry.path());
                for (std::sregex_iterator at (text.begin(), text.end(), word), end; at != end; ++at)
                    found.insert (at->str());
            }
        return found;
    }();
    return words;
}

// A path the guide names: a file or folder of the project, from its root or from Source/, or a file's
// name without its extension.
bool namesProjectPath (const std::string& path)
{
    for (const fs::path& base : { projectRoot, sourceRoot })
    {
        const fs::path candidate = base / path;
        if (fs::exists (candidate))
            return true;
        const fs::path folder = candidate.parent_path();
        if (fs::is_directory (folder))
            for (const auto& entry : fs::directory_iterator (folder))
                if (entry.path().stem() == candidate.filename())
                    return true;
    }
    return false;
}

int wordCount (const std::string& text)
{
    std::istringstream words (text);
    int count = 0;
    for (std::string word; words >> word;)
        ++count;
    return count;
}

// The integer a constant is given in a file ("name = 201;").
long constantIn (const fs::path& file, const std::string& name)
{
    const std::string text = readText (file);
    std::smatch match;
    if (! std::regex_search (text, match, std::regex (name + R"(\s*=\s*([0-9]+))")))
        return -1;
    return std::stol (match[1]);
}
} // namespace

TEST (DevelopmentGuide, StaysAWalkthroughOfAtMost2500Words)
{
    const std::string text = guide();
    ASSERT_FALSE (text.empty());
    EXPECT_LE (wordCount (text), 2500);
    // The three things every change meets come first, in this order.
    const auto knob = text.find ("## Where a knob's value goes");
    const auto audio = text.find ("## What the audio thread runs");
    const auto pedal = text.find ("## Adding a pedal");
    ASSERT_NE (knob, std::string::npos);
    ASSERT_NE (audio, std::string::npos);
    ASSERT_NE (pedal, std::string::npos);
    EXPECT_LT (knob, audio);
    EXPECT_LT (audio, pedal);
    EXPECT_LE (wordCount (text.substr (0, text.find ("\n## ", pedal + 1))), 900);
}

// Every path in a code span names a file or folder of the project (build outputs and the user's
// folders aside), and every name of code is a word of the project's files.
TEST (DevelopmentGuide, EveryPathAndNameIsTheTrees)
{
    static const std::regex codeName (R"(^[A-Za-z_][A-Za-z0-9_]*(::~?[A-Za-z_][A-Za-z0-9_]*)*$)");
    for (const auto& span : codeSpansOf (proseOf (guide())))
    {
        if (span.find (' ') != std::string::npos)
            continue; // a command or a setting
        if (span.find ('/') != std::string::npos)
        {
            if (span.rfind ("build/", 0) == 0 || span.find_first_of ("<*$~") != std::string::npos)
                continue;
            EXPECT_TRUE (namesProjectPath (span)) << span;
        }
        else if (std::regex_match (span, codeName)
                 && span.find_first_of ("ABCDEFGHIJKLMNOPQRSTUVWXYZ_:") != std::string::npos)
        {
            std::string last = span.substr (span.rfind (':') == std::string::npos ? 0 : span.rfind (':') + 1);
            if (! last.empty() && last[0] == '~')
                last.erase (0, 1);
            EXPECT_EQ (projectWords().count (last), 1u) << span;
        }
    }
}

// The counts the guide gives are the tree's: the host parameters and the blocks the stress tests play.
// Any other number in its prose is one of the names it quotes.
TEST (DevelopmentGuide, EveryCountIsTheTrees)
{
    std::string prose = proseOf (guide());
    // Code spans, quoted names and the numbers of numbered steps hold no counts.
    prose = std::regex_replace (prose, std::regex (R"((^|\n) *[0-9]+\. )"), "$1");
    prose = std::regex_replace (prose, std::regex ("`[^`]*`"), " ");
    prose = std::regex_replace (prose, std::regex ("\"[^\"]*\""), " ");
    for (const char* name : { "127.0.0.1", "128-bit", "AVX-512" })
        for (auto at = prose.find (name); at != std::string::npos; at = prose.find (name))
            prose.replace (at, std::string (name).size(), " ");

    std::set<std::string> counts;
    // A number standing alone, not the digits of a name such as AVX2.
    static const std::regex number ("(^|[^A-Za-z0-9_])([0-9][0-9,]*[0-9]|[0-9])");
    for (std::sregex_iterator at (prose.begin(), prose.end(), number), end; at != end; ++at)
        counts.insert ((*at)[2]);
    EXPECT_EQ (counts, (std::set<std::string> { "201", "50,000" }));

    EXPECT_EQ (constantIn (sourceRoot / "common" / "core" / "ControlMap.h", "hostCount"), 201);
    EXPECT_EQ (constantIn (projectRoot / "tests" / "plugin" / "processor" / "ProcessorBlockOwnershipTests.cpp",
                           "playedBlocks"),
               50000);
    EXPECT_EQ (constantIn (projectRoot / "tests" / "plugin" / "processor" / "ProcessorRealTimeStressTests.cpp",
                           "stressBlocks"),
               50000);
}
