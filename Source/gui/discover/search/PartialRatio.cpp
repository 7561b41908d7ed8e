#include "gui/discover/search/PartialRatio.h"

#include <algorithm>
#include <bit>

namespace
{
constexpr size_t wordBits = 64;

using MatchMasks = std::vector<std::array<uint64_t, 256>>;

// The match masks of a pattern, one block of 64 bytes per entry.
MatchMasks makeMatchMasks (std::string_view pattern)
{
    MatchMasks masks ((pattern.size() + wordBits - 1) / wordBits);
    for (size_t i = 0; i < pattern.size(); ++i)
        masks[i / wordBits][static_cast<unsigned char> (pattern[i])] |= uint64_t { 1 } << (i % wordBits);
    return masks;
}

// Bit-parallel common subsequence count (one row of the table per text byte, the pattern's columns
// as bits; blocks of 64 columns pass their carries on).
size_t countCommon (const MatchMasks& masks, size_t patternLength, std::string_view text)
{
    if (masks.empty())
        return 0;
    std::vector<uint64_t> rows (masks.size(), ~uint64_t { 0 });
    for (const char c : text)
    {
        const auto value = static_cast<unsigned char> (c);
        uint64_t carry = 0;
        for (size_t block = 0; block < rows.size(); ++block)
        {
            const uint64_t row = rows[block];
            const uint64_t matches = row & masks[block][value];
            const uint64_t sum = row + matches;
            const uint64_t withCarry = sum + carry;
            const uint64_t nextCarry = (sum < row || withCarry < sum) ? 1 : 0;
            rows[block] = withCarry | (row - matches);
            carry = nextCarry;
        }
    }
    size_t common = 0;
    for (size_t block = 0; block < rows.size(); ++block)
    {
        const size_t bitsInBlock = std::min (wordBits, patternLength - block * wordBits);
        const uint64_t used = bitsInBlock == wordBits ? ~uint64_t { 0 } : (uint64_t { 1 } << bitsInBlock) - 1;
        common += static_cast<size_t> (std::popcount (~rows[block] & used));
    }
    return common;
}

// The shorter string against the longer (shorter.size() <= longer.size(), both non-empty): every
// run of the shorter one's length, and the shorter runs at both ends of the longer.
double alignShorter (std::string_view shorter, std::string_view longer)
{
    const auto masks = makeMatchMasks (shorter);
    const size_t n = shorter.size();
    double best = 0.0;
    const auto consider = [&] (std::string_view part)
    { best = std::max (best, indelRatio (countCommon (masks, n, part), n, part.size())); };
    for (size_t length = 1; length < n; ++length)
    {
        consider (longer.substr (0, length));
        consider (longer.substr (longer.size() - length));
    }
    for (size_t start = 0; start + n <= longer.size(); ++start)
        consider (longer.substr (start, n));
    return best;
}
} // namespace

size_t longestCommonSubsequence (std::string_view a, std::string_view b)
{
    if (a.size() > b.size())
        std::swap (a, b);
    return countCommon (makeMatchMasks (a), a.size(), b);
}

double indelRatio (size_t commonLength, size_t lengthA, size_t lengthB)
{
    const size_t total = lengthA + lengthB;
    if (total == 0)
        return 100.0;
    const size_t distance = total - 2 * commonLength;
    return 100.0 * (1.0 - static_cast<double> (distance) / static_cast<double> (total));
}

double partialRatio (std::string_view a, std::string_view b)
{
    if (a.empty() || b.empty())
        return a.size() == b.size() ? 100.0 : 0.0;
    if (a.size() > b.size())
        std::swap (a, b);
    double best = alignShorter (a, b);
    if (best < 100.0 && a.size() == b.size())
        best = std::max (best, alignShorter (b, a));
    return best;
}

//==============================================================================
CachedPartialRatio::CachedPartialRatio (std::string wordToMatch) : word (std::move (wordToMatch))
{
    for (size_t i = 0; i < word.size(); ++i)
    {
        const auto value = static_cast<unsigned char> (word[i]);
        present[value] = true;
        if (i < wordBits)
            matchMasks[value] |= uint64_t { 1 } << i;
    }
}

size_t CachedPartialRatio::commonLength (std::string_view text) const
{
    if (word.size() > wordBits)
        return longestCommonSubsequence (word, text);
    uint64_t row = ~uint64_t { 0 };
    for (const char c : text)
    {
        const uint64_t matches = row & matchMasks[static_cast<unsigned char> (c)];
        row = (row + matches) | (row - matches);
    }
    const uint64_t used = word.size() == wordBits ? ~uint64_t { 0 } : (uint64_t { 1 } << word.size()) - 1;
    return static_cast<size_t> (std::popcount (~row & used));
}

double CachedPartialRatio::alignedSimilarity (std::string_view text) const
{
    // The word itself inside the text is the best alignment there is. Otherwise a run that ends
    // with a byte the word lacks is never better than the same run without that byte, which the run
    // starting one byte earlier (or the shorter prefix) holds, so such runs are skipped; so are end
    // runs that begin or end with such a byte.
    if (text.find (word) != std::string_view::npos)
        return 100.0;
    const size_t n = word.size();
    double best = 0.0;
    const auto consider = [&] (std::string_view part)
    {
        best = std::max (best, indelRatio (commonLength (part), n, part.size()));
        return best >= 100.0;
    };
    for (size_t length = 1; length < n; ++length)
        if (inWord (text[length - 1]) && consider (text.substr (0, length)))
            return best;
    // A run's common subsequence is at most the number of its bytes that the word holds: runs whose
    // count cannot beat the best so far are not scored. The count slides along with the run.
    const size_t lastStart = text.size() - n;
    size_t pairable = 0;
    const auto enter = [&] (char c) { pairable += inWord (c) ? 1 : 0; };
    const auto leave = [&] (char c) { pairable -= inWord (c) ? 1 : 0; };
    // The smallest common length of a full run that beats the best so far.
    size_t needed = 0;
    const auto updateNeeded = [&]
    {
        while (needed <= n && indelRatio (needed, n, n) <= best)
            ++needed;
    };
    updateNeeded();
    for (size_t i = 0; i + 1 < n; ++i)
        enter (text[i]);
    for (size_t start = 0; start <= lastStart; ++start)
    {
        enter (text[start + n - 1]);
        if (start > 0)
            leave (text[start - 1]);
        if (pairable < needed || ! inWord (text[start + n - 1]))
            continue;
        if (consider (text.substr (start, n)))
            return best;
        updateNeeded();
    }
    for (size_t length = n - 1; length >= 1; --length)
        if (inWord (text[text.size() - length]) && consider (text.substr (text.size() - length)))
            return best;
    return best;
}

double CachedPartialRatio::similarity (std::string_view text) const
{
    if (word.empty() || text.empty())
        return word.size() == text.size() ? 100.0 : 0.0;
    if (word.size() > text.size())
        return partialRatio (word, text);
    double best = alignedSimilarity (text);
    if (best < 100.0 && word.size() == text.size())
        best = std::max (best, alignShorter (text, word));
    return best;
}
