#pragma once

#include "gui/discover/search/PartialRatio.h"

#include <algorithm>
#include <string>
#include <vector>

namespace corvane::test
{
// The partial ratio by its plain definition, for checking the fast one: the common subsequence by
// the quadratic table, and every alignment of the shorter string tried (all runs of its length and
// the shorter runs at both ends of the longer string; equal lengths both ways).
inline size_t plainCommonLength (const std::string& a, const std::string& b)
{
    std::vector<size_t> row (b.size() + 1, 0), previous (b.size() + 1, 0);
    for (size_t i = 1; i <= a.size(); ++i)
    {
        for (size_t j = 1; j <= b.size(); ++j)
            row[j] = a[i - 1] == b[j - 1] ? previous[j - 1] + 1 : std::max (previous[j], row[j - 1]);
        std::swap (row, previous);
    }
    return previous[b.size()];
}

inline double plainAlignedRatio (const std::string& shorter, const std::string& longer)
{
    double best = 0.0;
    const size_t n = shorter.size();
    const auto consider = [&] (const std::string& part)
    { best = std::max (best, indelRatio (plainCommonLength (shorter, part), n, part.size())); };
    for (size_t length = 1; length < n; ++length)
    {
        consider (longer.substr (0, length));
        consider (longer.substr (longer.size() - length));
    }
    for (size_t start = 0; start + n <= longer.size(); ++start)
        consider (longer.substr (start, n));
    return best;
}

inline double plainPartialRatio (std::string a, std::string b)
{
    if (a.empty() || b.empty())
        return a.size() == b.size() ? 100.0 : 0.0;
    if (a.size() > b.size())
        std::swap (a, b);
    double best = plainAlignedRatio (a, b);
    if (a.size() == b.size())
        best = std::max (best, plainAlignedRatio (b, a));
    return best;
}
} // namespace corvane::test
