// The local search's matching: one query word against one search text, and a three-word query over
// an index of 10,000 entries (goal: at most 15 ms per query).

#include "gui/discover/search/PartialRatio.h"
#include "gui/discover/search/SearchIndexMatching.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace
{
const char* const words[] = { "clean", "crunch", "lead",      "fender", "marshall", "mesa",   "boogie", "vox",
                              "plexi", "jcm",    "greenback", "v30",    "dynamic",  "ribbon", "strat",  "tele",
                              "les",   "paul",   "bridge",    "neck",   "high",     "low",    "gain",   "drive",
                              "fuzz",  "tube",   "screamer",  "blues",  "metal",    "rock",   "jazz",   "warm" };

// A search text of roughly `length` bytes: pack, preset and rig words as the packs' entries hold them.
std::string searchText (std::mt19937& random, size_t length)
{
    std::uniform_int_distribution<size_t> pick (0, std::size (words) - 1);
    std::string text;
    while (text.size() < length)
        text.append (text.empty() ? "" : " ").append (words[pick (random)]);
    return text.substr (0, length);
}

std::vector<SearchIndexEntry> makeIndex (size_t count)
{
    std::mt19937 random (5);
    std::vector<SearchIndexEntry> index;
    index.reserve (count);
    for (size_t i = 0; i < count; ++i)
        index.emplace_back ("Pack " + std::to_string (i / 50), "Preset " + std::to_string (i),
                            searchText (random, 80 + i % 60));
    return index;
}

void PartialRatioWordAgainstText (benchmark::State& state)
{
    std::mt19937 random (3);
    const std::string text = searchText (random, 120);
    const CachedPartialRatio scorer ("overdrve");
    for (auto _ : state)
        benchmark::DoNotOptimize (scorer.similarity (text));
}
BENCHMARK (PartialRatioWordAgainstText)->Unit (benchmark::kNanosecond);

void MatchThreeWordsOver10000Entries (benchmark::State& state)
{
    const auto index = makeIndex (10000);
    for (auto _ : state)
    {
        auto matches = matchSearchIndex (index, "Marshall plexi crnch");
        benchmark::DoNotOptimize (matches.data());
    }
}
BENCHMARK (MatchThreeWordsOver10000Entries)->Unit (benchmark::kMillisecond);
} // namespace
