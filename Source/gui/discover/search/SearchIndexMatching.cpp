/*
 * Turns an index and a query into one flat list in which each group line is followed by its items.
 * The query is normalised and split, each word gets its own CachedPartialRatio, and an entry's
 * score is the sum over the words plus the containment bonus. Matches are sorted before they are
 * grouped, so the caps drop the lowest scores. No state is kept between calls.
 */
#include "gui/discover/search/SearchIndexMatching.h"

#include "framework/core/String.h"
#include "gui/discover/search/PartialRatio.h"

#include <algorithm>
#include <map>

namespace
{
bool isBlank (unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Narrower than isBlank: a vertical tab or form feed is trimmed at the ends of a query but does
// not split a word inside it.
bool isWordBreak (char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

struct EntryScore
{
    size_t entry;
    double score;
};

struct Group
{
    std::vector<EntryScore> matches;
    double best = 0.0;
};

bool higherScore (const EntryScore& a, const EntryScore& b)
{
    return a.score > b.score;
}
} // namespace

std::string SearchIndexMatching::normaliseQuery (const std::string& query)
{
    const std::string lower = Norvex::String (query.data(), query.size()).toLowerCase().toStdString();
    size_t first = 0;
    size_t last = lower.size();
    while (first < last && isBlank (static_cast<unsigned char> (lower[first])))
        ++first;
    while (last > first && isBlank (static_cast<unsigned char> (lower[last - 1])))
        --last;
    return lower.substr (first, last - first);
}

std::vector<std::string> SearchIndexMatching::splitWords (const std::string& normalisedQuery)
{
    std::vector<std::string> words;
    if (normalisedQuery.empty())
        return words;
    size_t start = 0;
    // Runs one step past the last byte so that the final word is pushed too: "a b" gives "a" at i
    // = 1 and "b" at i = 3.
    for (size_t i = 0; i <= normalisedQuery.size(); ++i)
        if (i == normalisedQuery.size() || isWordBreak (normalisedQuery[i]))
        {
            words.push_back (normalisedQuery.substr (start, i - start));
            start = i + 1;
        }
    return words;
}

std::vector<SearchMatch> matchSearchIndex (const std::vector<SearchIndexEntry>& index, std::string query)
{
    using namespace SearchIndexMatching;
    const std::string normalised = normaliseQuery (query);
    std::vector<CachedPartialRatio> scorers;
    for (auto& word : splitWords (normalised))
        scorers.emplace_back (std::move (word));

    std::vector<EntryScore> matches;
    for (size_t i = 0; i < index.size(); ++i)
    {
        const auto& entry = index[i];
        double score = normalised.empty() || entry.key.find (normalised) != std::string::npos ? containmentBonus : 0.0;
        for (const auto& scorer : scorers)
            score += scorer.similarity (entry.searchText);
        // The limit applies to the sum, not to an average: two words at 35 each make 70 and pass,
        // while one word at exactly 60 does not. An empty query has no words, so each entry passes
        // on the bonus of 120 alone.
        if (score > matchThreshold)
            matches.push_back ({ i, score });
    }
    // Stable, so that equal scores keep the index's order: the answer is the same for the same index.
    std::stable_sort (matches.begin(), matches.end(), higherScore);

    std::map<std::string, Group> groups;
    // The groups in the order they were first met, with their names (map nodes do not move).
    std::vector<std::pair<const std::string*, Group*>> groupOrder;
    size_t counted = 0;
    for (const auto& match : matches)
    {
        if (counted >= maximumMatches)
            break;
        const std::string& name = index[match.entry].packName;
        auto [position, added] = groups.try_emplace (name);
        Group& group = position->second;
        if (added)
            groupOrder.emplace_back (&position->first, &group);
        // A full group's further matches are skipped without being counted, which leaves room for
        // other groups.
        if (group.matches.size() >= maximumMatchesPerGroup)
            continue;
        // Matches arrive highest first, so a group's first match sets its best score.
        group.best = group.matches.empty() ? match.score : std::max (group.best, match.score);
        group.matches.push_back (match);
        ++counted;
    }
    std::stable_sort (groupOrder.begin(), groupOrder.end(),
                      [] (const auto& a, const auto& b) { return a.second->best > b.second->best; });

    std::vector<SearchMatch> answer;
    answer.reserve (groupOrder.size() + counted);
    for (const auto& [name, group] : groupOrder)
    {
        answer.push_back ({ *name, true, group->best });
        for (const auto& match : group->matches)
            answer.push_back ({ index[match.entry].presetName, false, match.score });
    }
    return answer;
}
