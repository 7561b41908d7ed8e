#include "gui/discover/search/PartialRatio.h"
#include "gui/discover/search/SearchIndexMatching.h"
#include "support/PlainPartialRatio.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using corvane::test::plainPartialRatio;

// The bytes split at zero bytes into up to `count` strings.
std::vector<std::string> splitAtZero (const uint8_t* data, size_t size, size_t count)
{
    std::vector<std::string> parts (1);
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == 0 && parts.size() < count)
            parts.emplace_back();
        else
            parts.back().push_back (static_cast<char> (data[i]));
    }
    return parts;
}
} // namespace

// The first byte chooses: the partial ratio (plain and cached, both orders) against the plain
// definition on two strings; or the matcher on an index of entries and a query made of the bytes,
// whose answer must be well formed: groups by best score, their items under them within the caps,
// every score above the threshold, no item above its group.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    if (data[0] % 2 == 0)
    {
        const auto parts = splitAtZero (data + 1, std::min<size_t> (size - 1, 400), 2);
        const std::string a = parts[0];
        const std::string b = parts.size() > 1 ? parts[1] : std::string();
        const double expected = plainPartialRatio (a, b);
        if (partialRatio (a, b) != expected || partialRatio (b, a) != expected
            || CachedPartialRatio (a).similarity (b) != expected || CachedPartialRatio (b).similarity (a) != expected)
            std::abort();
        if (expected < 0.0 || expected > 100.0)
            std::abort();
        return 0;
    }

    const auto parts = splitAtZero (data + 1, std::min<size_t> (size - 1, 4000), 64);
    const std::string query = parts[0];
    std::vector<SearchIndexEntry> index;
    for (size_t i = 1; i + 2 < parts.size(); i += 3)
        index.emplace_back (parts[i], parts[i + 1], parts[i + 2]);
    const auto matches = matchSearchIndex (index, query);
    if (! matches.empty() && ! matches.front().isGroup)
        std::abort();
    double previousGroup = 1.0e300;
    double groupScore = 0.0;
    double previousItem = 0.0;
    size_t items = 0;
    bool firstInGroup = false;
    for (const auto& match : matches)
    {
        if (match.isGroup)
        {
            if (match.score > previousGroup)
                std::abort();
            previousGroup = groupScore = previousItem = match.score;
            firstInGroup = true;
            continue;
        }
        // A group's best score is its first item's.
        if (firstInGroup && match.score != groupScore)
            std::abort();
        firstInGroup = false;
        ++items;
        if (match.score <= SearchIndexMatching::matchThreshold || match.score > groupScore
            || match.score > previousItem)
            std::abort();
        previousItem = match.score;
    }
    if (items > index.size())
        std::abort();
    return 0;
}
