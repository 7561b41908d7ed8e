#include "IncludeRules.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// What builds or sends a request itself: JUCE's request options, the transport's request record and
// the client's calls that take them. Outside the online client's folders a file asks for a request
// through the client's named functions instead.
const std::regex& requestBuilding()
{
    static const std::regex pattern (
        R"(InputStreamOptions|\bHttpRequest\b|makeHttpRequest|performWithOptions|performRequest|performHttp|)"
        R"(downloadHttpToFile)");
    return pattern;
}

// Every match of the pattern in the C++ files below `root` (but for the folders `skipped`, relative
// to it), one line each.
std::vector<std::string> findUses (const std::filesystem::path& root, const std::regex& pattern,
                                   const std::vector<std::string>& skipped = {})
{
    std::vector<std::string> uses;
    for (const auto& entry : std::filesystem::recursive_directory_iterator (root))
    {
        const auto extension = entry.path().extension();
        if (! entry.is_regular_file() || (extension != ".cpp" && extension != ".h" && extension != ".mm"))
            continue;
        const auto relative = std::filesystem::relative (entry.path(), root).generic_string();
        if (std::any_of (skipped.begin(), skipped.end(),
                         [&relative] (const std::string& folder) { return relative.rfind (folder + "/", 0) == 0; }))
            continue;
        const auto text = corvane::test::readFileBytes (entry.path());
        for (auto match = std::sregex_iterator (text.begin(), text.end(), pattern); match != std::sregex_iterator();
             ++match)
            uses.push_back (relative + ": " + match->str());
    }
    return uses;
}
} // namespace

TEST (HttpRequestPath, NoSourceFileOpensJuceHttpStreams)
{
    const auto uses = findUses (CORVANE_SOURCE_DIR, juceHttpUse());
    EXPECT_TRUE (uses.empty()) << corvane::test::joinedLines (uses);
}

TEST (HttpRequestPath, OnlyTheOnlineFolderBuildsRequests)
{
    const auto uses = findUses (CORVANE_SOURCE_DIR, requestBuilding(), { "online" });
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

TEST (HttpRequestPath, TheScanFindsEachKindOfRequestBuilding)
{
    const std::string samples[] = {
        "juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)",
        "TavrelClient::HttpRequest request;",
        "auto request = TavrelClient::makeHttpRequest (url, options);",
        "TavrelClient::performWithOptions (request, options);",
        "TavrelClient::performRequest (error, context, url, options, &answer, credentials);",
        "const auto response = TavrelClient::performHttp (request);",
        "TavrelClient::downloadHttpToFile (request, target);",
    };
    for (const auto& sample : samples)
        EXPECT_TRUE (std::regex_search (sample, requestBuilding())) << sample;
    const std::string allowed[] = { "TavrelClient::requestUserList (error, context, address, answer);",
                                    "TEST (HttpRequestPath, OnlyTheOnlineFolderBuildsRequests)" };
    for (const auto& sample : allowed)
        EXPECT_FALSE (std::regex_search (sample, requestBuilding())) << sample;
}
