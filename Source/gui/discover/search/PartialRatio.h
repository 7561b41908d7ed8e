#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Fuzzy similarity of two byte strings, from 0 to 100.
//
// The ratio of two strings of n1 and n2 bytes whose longest common subsequence has l bytes is
// 100 × (1 − d / (n1 + n2)) with the insertion-and-deletion distance d = n1 + n2 − 2·l; two empty
// strings are equal (100). The partial ratio aligns the shorter string with the longer one: it is
// the best ratio of the shorter string against every run of the longer one of its own length and
// against the shorter runs at the longer one's two ends (its prefixes and suffixes shorter than the
// shorter string). Strings of equal length are also tried the other way round. An empty string
// scores 100 against an empty one and 0 against any other.

// Length of the longest common subsequence of the two strings (bytes).
size_t longestCommonSubsequence (std::string_view a, std::string_view b);

// The ratio for strings of those lengths with that common subsequence length.
double indelRatio (size_t commonLength, size_t lengthA, size_t lengthB);

// The partial ratio of the two strings, in either order.
double partialRatio (std::string_view a, std::string_view b);

// The partial ratio of one string (a query word) against many texts: what depends only on that word
// is prepared once. Up to 64 bytes the common subsequences are counted with one machine word per
// text byte.
class CachedPartialRatio
{
public:
    explicit CachedPartialRatio (std::string word);

    // The partial ratio of the word against the text.
    double similarity (std::string_view text) const;

    const std::string& getWord() const noexcept { return word; }

private:
    // Common subsequence length of the word against a text no shorter than the word.
    size_t commonLength (std::string_view text) const;
    bool inWord (char c) const noexcept { return present[static_cast<unsigned char> (c)]; }
    // The word against a text at least as long.
    double alignedSimilarity (std::string_view text) const;

    std::string word;
    // Per byte value: bit i set when the word's byte i has that value (words up to 64 bytes).
    std::array<uint64_t, 256> matchMasks {};
    std::array<bool, 256> present {};
};
