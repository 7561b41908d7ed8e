#pragma once

#include "presets/core/PackFileReading.h"

#include <string>
#include <vector>

// What the local search matches: one entry per pack, preset or trace. The pack manager's index
// entry: the group (pack or folder) name, the item name (empty on a pack's own entry), the text the
// query words are matched against and the item name lower-cased and trimmed.
using SearchIndexEntry = PackSearchEntry;

// One line of the matcher's answer: a group (its name and the best score of its items) or an item
// of the group above it (its name and its own score).
struct SearchMatch
{
    std::string name;
    bool isGroup = false;
    double score = 0.0;
};

namespace SearchIndexMatching
{
// Score of every entry when the query is empty or contained in the entry's item key.
inline constexpr double containmentBonus = 120.0;
// Totals of this or less are no match.
inline constexpr double matchThreshold = 60.0;
// Matches kept per group, and matches kept in all.
inline constexpr size_t maximumMatchesPerGroup = 15000;
inline constexpr size_t maximumMatches = 600000;

// The query lower-cased (Unicode) and trimmed of white space at both ends.
std::string normaliseQuery (const std::string& query);
// The words of a normalised query: every space, line feed, carriage return or tab ends one, so two
// breaks in a row give an empty word between them; an empty query has none.
std::vector<std::string> splitWords (const std::string& normalisedQuery);
} // namespace SearchIndexMatching

// Scores every entry against the query and returns the matches grouped: the groups by their best
// score, each followed by its items by score, highest first (ties in no particular order). An entry
// scores the containment bonus when the normalised query is empty or occurs in its item key, plus
// the partial ratio of each query word against its search text; it matches above the threshold.
// The caller keeps the index unchanged during the call.
std::vector<SearchMatch> matchSearchIndex (const std::vector<SearchIndexEntry>& index, std::string query);
