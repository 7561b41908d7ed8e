/*
 * Checks the partial ratio scoring against fixed values and against a plain reference version on
 * random texts. The free function and the cached scorer must give the same doubles, compared
 * exactly, and the common subsequence length under them is checked on its own with long patterns.
 */
#include "gui/discover/search/PartialRatio.h"
#include "support/PlainPartialRatio.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace
{
// The values fit 200 * common / (sum of both lengths) for the best stretch of the longer text.
// "drive" and "drone" share d, r and e: 200 * 3 / 10 = 60. "abd" against the "ab" at the start of
// "abcd" gives 200 * 2 / 5 = 80.
struct KnownRatio
{
    const char* a;
    const char* b;
    double expected;
};

// Values the scoring must give bit for bit: the threshold of the local search lies on them.
const KnownRatio knownRatios[] = {
    { "34cdef16z", "09cdef78", 57.14285714285714 },
    { "abcd", "abd", 80.0 },
    { "certainly", "a certain string", 77.77777777777779 },
    { "GREAT GREEK 70005", "GREAT GREEK MEDITERRANEAN GRILL WINTER GARDEN", 82.75862068965517 },
    { "drive", "drone", 60.0 },
    { "no", "bnonco", 100.0 },
    { "", "", 100.0 },
    { "a", "", 0.0 },
    { "", "abc", 0.0 },
    { "xyz", "abc", 0.0 },
};

using corvane::test::plainCommonLength;
using corvane::test::plainPartialRatio;

// The length may be 0, so empty texts occur too. An early `lastLetter` makes common letters
// frequent.
std::string randomText (std::mt19937& random, size_t maximumLength, char lastLetter)
{
    std::uniform_int_distribution<size_t> length (0, maximumLength);
    std::uniform_int_distribution<int> letter ('a', lastLetter);
    std::string text (length (random), ' ');
    for (auto& c : text)
        c = static_cast<char> (letter (random));
    return text;
}
} // namespace

TEST (PartialRatio, KnownValuesInBothOrdersAndCached)
{
    for (const auto& known : knownRatios)
    {
        SCOPED_TRACE (std::string (known.a) + " | " + known.b);
        EXPECT_EQ (partialRatio (known.a, known.b), known.expected);
        EXPECT_EQ (partialRatio (known.b, known.a), known.expected);
        EXPECT_EQ (CachedPartialRatio (known.a).similarity (known.b), known.expected);
        EXPECT_EQ (CachedPartialRatio (known.b).similarity (known.a), known.expected);
    }
}

TEST (PartialRatio, CommonSubsequenceAcrossWordBlocks)
{
    // Patterns longer than one machine word carry between blocks.
    const std::string a (150, 'a');
    std::string b;
    for (int i = 0; i < 150; ++i)
        b += i % 3 == 0 ? "ab" : "c";
    // `b` has an "a" at every third step, 50 in all, and nothing else in common with `a`.
    EXPECT_EQ (longestCommonSubsequence (a, b), 50u);
    EXPECT_EQ (longestCommonSubsequence (b, a), 50u);
    // A fixed seed, so a failing round comes again on the next run.
    std::mt19937 random (7);
    for (int round = 0; round < 200; ++round)
    {
        const auto x = randomText (random, 200, 'd');
        const auto y = randomText (random, 200, 'd');
        ASSERT_EQ (longestCommonSubsequence (x, y), plainCommonLength (x, y)) << x << " | " << y;
    }
}

TEST (PartialRatio, AgreesWithThePlainDefinition)
{
    std::mt19937 random (11);
    for (int round = 0; round < 3000; ++round)
    {
        // Short words (the cached single-word path and the skipped runs) and long ones (blocks).
        const size_t wordLength = round % 10 == 0 ? 90 : 9;
        const auto word = randomText (random, wordLength, round % 2 == 0 ? 'e' : 'z');
        const auto text = randomText (random, 120, round % 2 == 0 ? 'e' : 'z');
        const double expected = plainPartialRatio (word, text);
        ASSERT_EQ (partialRatio (word, text), expected) << word << " | " << text;
        ASSERT_EQ (CachedPartialRatio (word).similarity (text), expected) << word << " | " << text;
    }
}

TEST (PartialRatio, WholeWordInsideTheTextIsAFullMatch)
{
    const CachedPartialRatio scorer ("amp");
    EXPECT_EQ (scorer.similarity ("blues clean 1 fender amp"), 100.0);
    EXPECT_EQ (scorer.similarity ("amp"), 100.0);
    // A word longer than the text: the text is aligned inside the word.
    EXPECT_EQ (scorer.similarity ("am"), 100.0);
    // The best stretch is the "a" at the start of "amp": 200 * 1 / (2 + 1). The longer "am" would
    // give only 50.
    EXPECT_EQ (scorer.similarity ("ax"), 66.66666666666667);
    EXPECT_EQ (CachedPartialRatio ("").similarity ("amp"), 0.0);
    EXPECT_EQ (CachedPartialRatio ("").similarity (""), 100.0);
}
