#include "framework/core/StringTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Norvex::String;
using Norvex::StringTokenizer;

namespace
{

std::vector<std::string> allTokens (StringTokenizer& tokenizer)
{
    std::vector<std::string> tokens;
    while (tokenizer.hasMoreTokens() && tokens.size() < 100)
        tokens.push_back (tokenizer.nextToken().toStdString());
    return tokens;
}

} // namespace

struct CharTokenizerCase
{
    const char* name;
    const char* text;
    char delimiter;
    std::vector<std::string> tokens;
};

class CharacterTokenizer : public ::testing::TestWithParam<CharTokenizerCase>
{
};

TEST_P (CharacterTokenizer, SplitsWithoutEmptyTokens)
{
    const auto& c = GetParam();
    StringTokenizer tokenizer (String (c.text), c.delimiter);
    EXPECT_EQ (allTokens (tokenizer), c.tokens);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, CharacterTokenizer,
    ::testing::Values (CharTokenizerCase { "runs", "..1.2..3..", '.', { "1", "2", "3" } },
                       CharTokenizerCase { "plain", "a,b,c", ',', { "a", "b", "c" } },
                       CharTokenizerCase { "onlyDelimiters", "...", '.', {} },
                       CharTokenizerCase { "single", ".", '.', {} }, CharTokenizerCase { "empty", "", '.', {} },
                       CharTokenizerCase { "noDelimiter", "abc", '.', { "abc" } },
                       CharTokenizerCase {
                           "multiByteTokens", "\xC3\xA9/\xE2\x82\xAC", '/', { "\xC3\xA9", "\xE2\x82\xAC" } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (CharacterTokenizerDetails, NullTextHasNoTokens)
{
    StringTokenizer tokenizer (String(), '.');
    EXPECT_FALSE (tokenizer.hasMoreTokens());
}

struct StringTokenizerCase
{
    const char* name;
    const char* text;
    const char* delimiter;
    bool returnDelimiters;
    std::vector<std::string> tokens;
};

class TextTokenizer : public ::testing::TestWithParam<StringTokenizerCase>
{
};

TEST_P (TextTokenizer, SplitsAtWholeDelimiters)
{
    const auto& c = GetParam();
    StringTokenizer tokenizer (String (c.text), String (c.delimiter), c.returnDelimiters);
    EXPECT_EQ (allTokens (tokenizer), c.tokens);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, TextTokenizer,
    ::testing::Values (
        StringTokenizerCase { "trimmedRuns", ";;a;;b;;;;c;;", ";;", false, { "a", "b", "c" } },
        StringTokenizerCase { "returnDelimiters", "x--y----z", "--", true, { "x", "--", "y", "--", "--", "z" } },
        StringTokenizerCase { "returnDelimitersAtEdges", "--a--", "--", true, { "--", "a", "--" } },
        StringTokenizerCase { "backslashPairs", "a\\\\u0041\\\\", "\\\\", true, { "a", "\\\\", "u0041", "\\\\" } },
        StringTokenizerCase { "noDelimiter", "abc", "::", false, { "abc" } },
        StringTokenizerCase { "onlyDelimiters", "::::", "::", false, {} },
        StringTokenizerCase { "emptyDelimiter", "abc", "", false, { "abc" } }),
    [] (const auto& info) { return std::string (info.param.name); });
