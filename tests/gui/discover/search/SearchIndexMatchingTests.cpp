/*
 * Checks the search matching from the raw query to the finished result list. A query is trimmed,
 * lower-cased and split into words, index entries are scored against it, and the hits come back as
 * one flat list in which a group row precedes its own items. Most tests run over one four-entry
 * index and compare scores exactly, so a change to the scoring shows up as a changed number.
 */
#include "gui/discover/search/SearchIndexMatching.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<SearchIndexEntry> smallIndex()
{
    // The fields are group, item name and searchable text. The last entry has no name, so it can
    // match through its text alone.
    return {
        SearchIndexEntry ("Blues", "Clean 1", "blues clean 1 fender amp"),
        SearchIndexEntry ("Blues", "Drone", "drone"),
        SearchIndexEntry ("Metal", "Overdrive 1", "metal overdrive 1 mesa"),
        SearchIndexEntry ("Metal", "", "metal pack heavy"),
    };
}

struct Expected
{
    std::string name;
    bool isGroup;
    double score;
};

void expectMatches (const std::vector<SearchMatch>& actual, const std::vector<Expected>& expected)
{
    // A length mismatch ends this helper before the loop could index past the shorter list; the
    // calling test still goes on.
    ASSERT_EQ (actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (actual[i].name, expected[i].name);
        EXPECT_EQ (actual[i].isGroup, expected[i].isGroup);
        // Compared exactly, without a tolerance, so the order of floating-point steps in the
        // scoring matters too.
        EXPECT_EQ (actual[i].score, expected[i].score);
    }
}
} // namespace

TEST (SearchIndexMatching, QueryNormalisedAndSplitAtEveryBreak)
{
    EXPECT_EQ (SearchIndexMatching::normaliseQuery ("  DRIVE\t\n"), "drive");
    // The accented capital is two bytes in UTF-8, so lower-casing has to work on characters rather
    // than on single bytes.
    EXPECT_EQ (SearchIndexMatching::normaliseQuery ("\xc3\x89T\xc3\x89"), "\xc3\xa9t\xc3\xa9");
    EXPECT_EQ (SearchIndexMatching::normaliseQuery (" \r\n "), "");
    // Two spaces in a row leave an empty word between them, while an empty text gives no words at
    // all.
    EXPECT_EQ (SearchIndexMatching::splitWords ("blues  amp"), (std::vector<std::string> { "blues", "", "amp" }));
    EXPECT_EQ (SearchIndexMatching::splitWords ("a\tb\nc\rd"), (std::vector<std::string> { "a", "b", "c", "d" }));
    EXPECT_TRUE (SearchIndexMatching::splitWords ("").empty());
}

TEST (SearchIndexMatching, CapitalsEarnTheContainmentBonusAndSixtyIsNoMatch)
{
    // "drive" against "drone" is exactly 60: not above the threshold.
    expectMatches (matchSearchIndex (smallIndex(), "DRIVE"),
                   { { "Metal", true, 220.0 }, { "Overdrive 1", false, 220.0 } });
}

TEST (SearchIndexMatching, GroupsByBestScoreThenItemsByScore)
{
    // Three words, the middle one empty (two spaces): the empty word adds nothing.
    expectMatches (matchSearchIndex (smallIndex(), "blues  amp"), {
                                                                      { "Blues", true, 200.0 },
                                                                      { "Clean 1", false, 200.0 },
                                                                      { "Metal", true, 100.0 },
                                                                      { "Overdrive 1", false, 100.0 },
                                                                      { "", false, 78.57142857142857 },
                                                                  });
}

TEST (SearchIndexMatching, EmptyOrBlankQueryReturnsEverythingAtTheBonus)
{
    for (const char* query : { "", "   ", "\t\n" })
    {
        SCOPED_TRACE (query);
        const auto matches = matchSearchIndex (smallIndex(), query);
        // Four entries plus the group rows Blues and Metal make six.
        ASSERT_EQ (matches.size(), 6u);
        for (const auto& match : matches)
            EXPECT_EQ (match.score, 120.0);
        EXPECT_TRUE (matches[0].isGroup);
    }
    EXPECT_TRUE (matchSearchIndex ({}, "").empty());
    EXPECT_TRUE (matchSearchIndex (smallIndex(), "zzzzqqq").empty());
}

TEST (SearchIndexMatching, QueryLongerThanTheNameEarnsNoBonus)
{
    const std::vector<SearchIndexEntry> index { SearchIndexEntry ("Pack", "Crunch", "") };
    // The entry has no searchable text, so a score can come from the name alone. "crunchy" is not
    // contained in "Crunch", and nothing is left to match.
    EXPECT_TRUE (matchSearchIndex (index, "crunchy").empty());
    expectMatches (matchSearchIndex (index, "RUNC"), { { "Pack", true, 120.0 }, { "Crunch", false, 120.0 } });
}

TEST (SearchIndexMatching, CapsPerGroupAndInTotal)
{
    using namespace SearchIndexMatching;
    // One group over its cap, its surplus not counted towards the total; then enough full groups to
    // reach the total.
    std::vector<SearchIndexEntry> index;
    // The item count expected below equals maximumMatches only if this division leaves no
    // remainder.
    const size_t fullGroups = maximumMatches / maximumMatchesPerGroup;
    index.reserve ((fullGroups + 1) * maximumMatchesPerGroup + 10);
    for (size_t i = 0; i < maximumMatchesPerGroup + 10; ++i)
        index.emplace_back ("A", "x", "");
    for (size_t group = 0; group < fullGroups; ++group)
        for (size_t i = 0; i < maximumMatchesPerGroup; ++i)
            index.emplace_back (std::string ("G").append (std::to_string (group)), "x", "");
    // With a blank query the entries tie at the same score, so the caps alone decide what is left
    // out.
    const auto matches = matchSearchIndex (index, "");
    size_t items = 0;
    std::vector<size_t> perGroup;
    for (const auto& match : matches)
    {
        // A group row opens a new counter and the items after it add to the last one, which relies
        // on a group row coming first.
        if (match.isGroup)
            perGroup.push_back (0);
        else
            ++items, ++perGroup.back();
    }
    EXPECT_EQ (items, maximumMatches);
    // The index holds fullGroups + 1 groups. Group A takes one full share of the total, so one of
    // the later groups no longer fits.
    ASSERT_EQ (perGroup.size(), fullGroups);
    for (const size_t count : perGroup)
        EXPECT_EQ (count, maximumMatchesPerGroup);
    EXPECT_EQ (matches[0].name, "A");
}
