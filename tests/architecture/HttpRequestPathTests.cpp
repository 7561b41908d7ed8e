#include "IncludeRules.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace
{
// The uses of JUCE's own HTTP streams and downloads, which bypass the product's transport (a local
// file's createInputStream takes no arguments and is not matched).
const std::regex& juceHttpUse()
{
    static const std::regex pattern (
        R"(WebInputStream|readEntireTextStream|readEntireBinaryStream|downloadToFile|DownloadTask|)"
        R"(createInputStream\s*\(\s*[^)\s])");
    return pattern;
}

std::vector<std::string> findJuceHttpUses (const std::filesystem::path& root)
{
    std::vector<std::string> uses;
    for (const auto& entry : std::filesystem::recursive_directory_iterator (root))
    {
        const auto extension = entry.path().extension();
        if (! entry.is_regular_file() || (extension != ".cpp" && extension != ".h" && extension != ".mm"))
            continue;
        const auto text = corvane::test::readFileBytes (entry.path());
        for (auto match = std::sregex_iterator (text.begin(), text.end(), juceHttpUse());
             match != std::sregex_iterator(); ++match)
            uses.push_back (std::filesystem::relative (entry.path(), root).string() + ": " + match->str());
    }
    return uses;
}
} // namespace

TEST (HttpRequestPath, NoSourceFileOpensJuceHttpStreams)
{
    const auto uses = findJuceHttpUses (CORVANE_SOURCE_DIR);
    EXPECT_TRUE (uses.empty()) << corvane::test::joinedLines (uses);
}

TEST (HttpRequestPath, TheScanFindsEachKindOfJuceHttpUse)
{
    const std::string samples[] = {
        "auto s = url.createInputStream (options);",
        "juce::WebInputStream stream (url, false);",
        "url.readEntireTextStream();",
        "url.downloadToFile (file);",
    };
    for (const auto& sample : samples)
        EXPECT_TRUE (std::regex_search (sample, juceHttpUse())) << sample;
    EXPECT_FALSE (std::regex_search (std::string ("file.createInputStream();"), juceHttpUse()));
}
