/*
 * Pins down how Norvex::String stores, shares, joins, searches, folds and converts text, together
 * with the free UTF-8 functions used beside it. Two distinctions run through the tests: a null
 * text is not an empty one, and zero-terminated or std::string input is brought into normal form
 * while a byte range is kept as given. Indexes and lengths count characters, not bytes. Tables
 * feed parameterised fixtures: the TEST_P body runs once per row, and the row's name ends the test
 * name. Buffer sharing is checked by comparing addresses.
 */
#include "framework/core/String.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using Norvex::String;

namespace
{

// Tests compare through std::string, so they do not depend on String's own equality.
std::string bytesOf (const String& s)
{
    return s.toStdString();
}

// A text holding exactly these bytes (not brought into normal form).
String rawBytes (const std::string& bytes)
{
    return String (bytes.data(), bytes.size());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and UTF-8 normal form

TEST (StringConstruction, DefaultIsNullAndEmpty)
{
    String s;
    EXPECT_TRUE (s.isNull());
    EXPECT_TRUE (s.isEmpty());
    EXPECT_EQ (s.length(), 0);
    // Even a null text hands out a readable, zero-terminated empty string and not a null pointer.
    EXPECT_STREQ (s.toUTF8(), "");
}

TEST (StringConstruction, EmptyTextIsNotNull)
{
    String s ("");
    // The difference shows elsewhere: equals, equalsIgnoreCase and joining on the right treat null
    // and empty differently.
    EXPECT_FALSE (s.isNull());
    EXPECT_TRUE (s.isEmpty());
    EXPECT_EQ (s.length(), 0);
}

// One row of the normalisation table. The length is in characters, so "\xE2\x82\xAC" counts as 1
// although it takes three bytes.
struct Utf8Case
{
    const char* name;
    std::string input;
    std::string storedBytes;
    int64_t length;
};

// Empty fixture: it only ties the suite name to the row type that GetParam returns.
class StringUtf8Normalisation : public ::testing::TestWithParam<Utf8Case>
{
};

// Three ways in, the char pointer constructor, fromUtf8 and the std::string constructor, must
// store the same bytes.
TEST_P (StringUtf8Normalisation, ZeroTerminatedInputIsStoredInNormalForm)
{
    const auto& c = GetParam();
    const String s (c.input.c_str());
    EXPECT_EQ (bytesOf (s), c.storedBytes);
    EXPECT_EQ (s.length(), c.length);
    EXPECT_EQ (bytesOf (String::fromUtf8 (c.input.c_str())), c.storedBytes);
    EXPECT_EQ (bytesOf (String (c.input)), c.storedBytes);
}

// A stray byte keeps its value and is encoded anew, so 80 becomes C2 80. An overlong form shrinks:
// C0 AF carries the value 0x2F, which is '/'. In "truncatedAtEnd", E2 gives 2 and 82 gives 2, so 2
// * 64 + 2 = 0x82, stored as C2 82. A value above U+10FFFF vanishes and its neighbours close up,
// whereas a lead of F8 or FF ends the text. Literals are split where a following letter such as
// 'b' would be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P (Cases, StringUtf8Normalisation,
                          ::testing::Values (Utf8Case { "ascii", "hello", "hello", 5 },
                                             Utf8Case { "twoByte", "\xC3\xA9", "\xC3\xA9", 1 },
                                             Utf8Case { "threeByte", "\xE2\x82\xAC", "\xE2\x82\xAC", 1 },
                                             Utf8Case { "fourByte", "\xF0\x9F\x8E\xB8", "\xF0\x9F\x8E\xB8", 1 },
                                             Utf8Case { "fourByteBetweenAscii",
                                                        "a\xF0\x9D\x84\x9E"
                                                        "b",
                                                        "a\xF0\x9D\x84\x9E"
                                                        "b",
                                                        3 },
                                             Utf8Case { "strayContinuation", "a\x80", "a\xC2\x80", 2 },
                                             Utf8Case { "strayContinuationHigh", "\xBF", "\xC2\xBF", 1 },
                                             Utf8Case { "overlongZeroEndsText", "\xC0\x80x", "", 0 },
                                             Utf8Case { "overlongSlash", "\xC0\xAF", "/", 1 },
                                             Utf8Case { "overlongThreeByte",
                                                        "\xE0\x80\xAF"
                                                        "z",
                                                        "/z", 2 },
                                             Utf8Case { "leadF8EndsText",
                                                        "ab\xF8\x88\x80\x80\x80"
                                                        "cd",
                                                        "ab", 2 },
                                             Utf8Case { "leadFFEndsText",
                                                        "a\xFF"
                                                        "b",
                                                        "a", 1 },
                                             Utf8Case { "aboveMaximumDropped",
                                                        "a\xF7\xBF\xBF\xBF"
                                                        "b",
                                                        "ab", 2 },
                                             Utf8Case { "truncatedAtEnd", "a\xE2\x82", "a\xC2\x82", 2 },
                                             Utf8Case { "leadWithoutContinuation",
                                                        "\xC3"
                                                        "A",
                                                        "\x03", 1 },
                                             Utf8Case { "surrogateKept", "\xED\xA0\x80", "\xED\xA0\x80", 1 }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (StringConstruction, ByteRangeIsStoredUnchanged)
{
    const char bytes[] = { 'a', '\x80', 'b' };
    // The pointer and size constructor skips normalisation: 80 stays one byte, where the
    // zero-terminated route would store C2 80. It still counts as one character, hence 3.
    const String s (bytes, 3);
    EXPECT_EQ (bytesOf (s), std::string ("a\x80"
                                         "b"));
    EXPECT_EQ (s.length(), 3);
}

TEST (StringConstruction, ByteRangeCountsUpToZero)
{
    const char bytes[] = { 'a', 'b', '\0', 'c' };
    // The given size is only an upper limit; a zero byte inside the range ends the text, so 'c'
    // does not count.
    const String s (bytes, 4);
    EXPECT_EQ (s.length(), 2);
    EXPECT_EQ (bytesOf (s), "ab");
}

// The view shows the stored bytes in place, up to the first zero byte; a null text gives an empty view.
TEST (StringConstruction, StringViewShowsTheStoredBytes)
{
    const String stored = rawBytes (std::string ("a\x80"
                                                 "b\0c",
                                                 5));
    EXPECT_EQ (stored.toStringView(), std::string_view ("a\x80"
                                                        "b"));
    // The same address means that nothing was copied, so a view must not outlive the text it came
    // from.
    EXPECT_EQ (stored.toStringView().data(), stored.toUTF8());
    EXPECT_TRUE (String().toStringView().empty());
    EXPECT_TRUE (String ("").toStringView().empty());
}

TEST (StringConstruction, StdStringStopsAtEmbeddedZero)
{
    const std::string text ("ab\0cd", 5);
    // The std::string's own size of 5 does not carry the text past the zero byte.
    EXPECT_EQ (bytesOf (String (text)), "ab");
}

TEST (StringConstruction, CopiesShareTheBuffer)
{
    const String a ("shared");
    const String b (a);
    String c;
    // Assignment must share just like the copy constructor, so three holders give a count of 3.
    c = a;
    EXPECT_EQ (a.getCharPointer(), b.getCharPointer());
    EXPECT_EQ (a.getCharPointer(), c.getCharPointer());
    EXPECT_EQ (a.getCharPointer()->getReferenceCount(), 3);
}

TEST (StringConstruction, SelfAssignmentChangesNothing)
{
    String a ("same");
    const auto* buffer = a.getCharPointer();
    // The text is its own only holder here. If assignment released the old buffer before taking
    // the new one, it would free the very text it is about to keep.
    a = *&a;
    EXPECT_EQ (a.getCharPointer(), buffer);
    EXPECT_EQ (bytesOf (a), "same");
    a = a.toUTF8(); // its own data: nothing happens
    EXPECT_EQ (a.getCharPointer(), buffer);
}

TEST (StringConstruction, SetFromUtf8AlwaysBuildsNewText)
{
    String a ("x");
    const auto* buffer = a.getCharPointer();
    // The input points into the buffer being replaced, so the new text has to be complete before
    // the old buffer is released. Plain assignment of the same pointer, by contrast, keeps the
    // buffer.
    a.setFromUtf8 (a.toUTF8());
    EXPECT_NE (a.getCharPointer(), buffer);
    EXPECT_EQ (bytesOf (a), "x");
}

// Four threads make 10000 rounds with two copies each, so the count goes up and down 80000 times.
// A count that was not atomic would lose some of these changes and end at a value other than 1, or
// free the text too early.
TEST (StringConstruction, CopiesOnManyThreadsKeepTheCountRight)
{
    const String source ("threaded text");
    std::vector<std::thread> threads;
    // The lambda captures the source by reference, so the threads themselves add no holder to the
    // count.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back (
            [&source]
            {
                for (int i = 0; i < 10000; ++i)
                {
                    String copy (source);
                    String other = copy;
                }
            });
    // The count is only meaningful once the threads have finished and their copies are gone.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ (source.getCharPointer()->getReferenceCount(), 1);
}

TEST (StringConstants, NullAndEmptyDiffer)
{
    EXPECT_TRUE (Norvex::nullString.isNull());
    EXPECT_TRUE (Norvex::nullString.isEmpty());
    EXPECT_FALSE (Norvex::emptyString.isNull());
    EXPECT_TRUE (Norvex::emptyString.isEmpty());
    EXPECT_STREQ (Norvex::emptyString.toUTF8(), "");
    String copy = Norvex::emptyString;
    // Copying the constant shares its buffer too, without building a new empty text.
    EXPECT_EQ (copy.getCharPointer(), Norvex::emptyString.getCharPointer());
}

// ---------------------------------------------------------------------------------------------
// Joining

struct JoinCase
{
    // The operands are String objects and not char pointers, which lets a row hold a null text.
    const char* name;
    String left;
    String right;
    std::string expected;
};

class StringJoining : public ::testing::TestWithParam<JoinCase>
{
};

TEST_P (StringJoining, OperatorPlusOfTwoStrings)
{
    const auto& c = GetParam();
    const String joined = c.left + c.right;
    EXPECT_EQ (bytesOf (joined), c.expected);
    // The length of a joined text must equal that of the same text built in one go.
    EXPECT_EQ (joined.length(), String (c.expected).length());
}

// The two sides treat null differently: on the right it is written out, so "ab" plus null gives
// "ab<null>", while on the left it counts as empty and null plus "cd" gives "cd".
INSTANTIATE_TEST_SUITE_P (Cases, StringJoining,
                          ::testing::Values (JoinCase { "plain", String ("ab"), String ("cd"), "abcd" },
                                             JoinCase { "multiByte", String ("\xC3\xA9"), String ("\xE2\x82\xAC"),
                                                        "\xC3\xA9\xE2\x82\xAC" },
                                             JoinCase { "emptyRight", String ("ab"), String (""), "ab" },
                                             JoinCase { "nullRight", String ("ab"), String(), "ab<null>" },
                                             JoinCase { "nullLeft", String(), String ("cd"), "cd" },
                                             JoinCase { "emptyLeft", String (""), String ("cd"), "cd" }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (StringJoiningDetails, ConcatenateWithEmptyRightSharesLeftText)
{
    const String left ("abc");
    // With nothing to add, the left buffer is shared and not copied. A null right side also adds
    // nothing here, where operator + would append "<null>".
    EXPECT_EQ (left.concatenate (String ("")).getCharPointer(), left.getCharPointer());
    EXPECT_EQ (left.concatenate (String()).getCharPointer(), left.getCharPointer());
}

TEST (StringJoiningDetails, ConcatenateCopiesBytesUnchanged)
{
    const char raw[] = { '\x80' };
    // Concatenating does not normalise: the single byte 80 arrives as it is and counts as one
    // character, so the length is 2.
    const String joined = String ("a").concatenate (String (raw, 1));
    EXPECT_EQ (bytesOf (joined), std::string ("a\x80"));
    EXPECT_EQ (joined.length(), 2);
}

TEST (StringJoiningDetails, ZeroTerminatedOperands)
{
    EXPECT_EQ (bytesOf (String ("a") + "b"), "ab");
    // The char pointer may stand on either side of the operator.
    EXPECT_EQ (bytesOf ("x" + String ("y")), "xy");
    EXPECT_EQ (bytesOf (String ("a") + "\x80"), "a\xC2\x80"); // converted before joining
}

// ---------------------------------------------------------------------------------------------
// Searching and comparing

struct IndexOfCase
{
    // Start and expected are character indexes, with -1 for "not found".
    const char* name;
    const char* text;
    const char* find;
    int64_t start;
    int64_t expected;
};

class StringIndexOf : public ::testing::TestWithParam<IndexOfCase>
{
};

TEST_P (StringIndexOf, FindsFirstOccurrenceAtOrAfterStart)
{
    const auto& c = GetParam();
    EXPECT_EQ (String (c.text).indexOf (String (c.find), c.start), c.expected);
}

// In "multiByteFind" the result is 2, although the match starts at byte 4: 'x' takes one byte and
// the character after it three. "partialAtEnd" starts at 1, where the only candidate is the "ab"
// cut off by the end, and the search must not read past it. An empty search text is not found
// anywhere, though startsWith and endsWith accept an empty affix.
INSTANTIATE_TEST_SUITE_P (Cases, StringIndexOf,
                          ::testing::Values (IndexOfCase { "first", "abcabc", "bc", 0, 1 },
                                             IndexOfCase { "afterStart", "abcabc", "bc", 2, 4 },
                                             IndexOfCase { "atStart", "abcabc", "a", 3, 3 },
                                             IndexOfCase { "absent", "abc", "x", 0, -1 },
                                             IndexOfCase { "emptyFind", "abc", "", 0, -1 },
                                             IndexOfCase { "startAtLength", "abc", "c", 3, -1 },
                                             IndexOfCase { "findLonger", "ab", "abc", 0, -1 },
                                             IndexOfCase { "partialAtEnd", "abcab", "abc", 1, -1 },
                                             IndexOfCase { "codePointIndexes",
                                                           "\xC3\xA9"
                                                           "a",
                                                           "a", 0, 1 },
                                             IndexOfCase { "multiByteFind", "x\xE2\x82\xAC\xC3\xA9", "\xC3\xA9", 0, 2 },
                                             IndexOfCase { "fourByte", "\xF0\x9F\x8E\xB8z", "z", 0, 1 },
                                             IndexOfCase { "inEmpty", "", "a", 0, -1 }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (StringSearch, IndexOfOnNullText)
{
    // A null text is searched like an empty one, without touching a buffer it does not have.
    EXPECT_EQ (String().indexOf (String ("a")), -1);
}

TEST (StringSearch, LastIndexOf)
{
    EXPECT_EQ (String ("a.b.c").lastIndexOf (String (".")), 3);
    // Character index 1, although the dot is at byte 2.
    EXPECT_EQ (String ("\xC3\xA9.b").lastIndexOf (String (".")), 1);
    EXPECT_EQ (String ("abc").lastIndexOf (String ("x")), -1);
    // A search text longer than the text leaves no position to begin at and must give -1, not an
    // index below zero.
    EXPECT_EQ (String ("ab").lastIndexOf (String ("abc")), -1);
    EXPECT_EQ (String ("").lastIndexOf (String ("a")), -1);
    // Matches are at 0 and 2, and the later one wins.
    EXPECT_EQ (String ("abab").lastIndexOf (String ("ab")), 2);
}

// One text and affix checked at both ends, so a row can match at one end only.
struct AffixCase
{
    const char* name;
    const char* text;
    const char* affix;
    bool startsWith;
    bool endsWith;
};

class StringAffixes : public ::testing::TestWithParam<AffixCase>
{
};

TEST_P (StringAffixes, StartsAndEndsWith)
{
    const auto& c = GetParam();
    EXPECT_EQ (String (c.text).startsWith (String (c.affix)), c.startsWith);
    EXPECT_EQ (String (c.text).endsWith (String (c.affix)), c.endsWith);
}

// An empty affix matches at both ends and one longer than the text at neither. A text is also its
// own prefix and suffix.
INSTANTIATE_TEST_SUITE_P (Cases, StringAffixes,
                          ::testing::Values (AffixCase { "both", "abcab", "ab", true, true },
                                             AffixCase { "prefixOnly", "abc", "ab", true, false },
                                             AffixCase { "suffixOnly", "abc", "bc", false, true },
                                             AffixCase { "emptyAffix", "abc", "", true, true },
                                             AffixCase { "longerAffix", "ab", "abc", false, false },
                                             AffixCase { "whole", "abc", "abc", true, true },
                                             AffixCase { "multiByte", "\xC3\xA9x\xC3\xA9", "\xC3\xA9", true, true }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (StringSearch, StartsWithCharComparesWholeEncoding)
{
    // 0xE9 encodes to C3 A9, so two bytes have to match, not just the first.
    EXPECT_TRUE (String ("\xC3\xA9t\xC3\xA9").startsWithChar (0xE9));
    EXPECT_FALSE (String ("\xC3\xA8").startsWithChar (0xE9)); // same lead byte, different character
    EXPECT_TRUE (String ("abc").startsWithChar ('a'));
    // An empty text has no first character and so matches nothing.
    EXPECT_FALSE (String ("").startsWithChar ('a'));
    EXPECT_TRUE (String ("\xF0\x9F\x8E\xB8").startsWithChar (0x1F3B8));
}

// Holds String objects so that rows can contain null texts and raw bytes that skip normalisation.
struct IgnoreCaseCase
{
    const char* name;
    String left;
    String right;
    bool equal;
};

class StringEqualsIgnoreCase : public ::testing::TestWithParam<IgnoreCaseCase>
{
};

TEST_P (StringEqualsIgnoreCase, LowerCasesBothSides)
{
    const auto& c = GetParam();
    EXPECT_EQ (c.left.equalsIgnoreCase (c.right), c.equal);
    // The comparison must be symmetric, so each row is also checked with its sides swapped.
    EXPECT_EQ (c.right.equalsIgnoreCase (c.left), c.equal);
    // Null rows are left out because toUTF8 turns null into "", after which the ordering call
    // cannot tell the two apart, while equalsIgnoreCase holds a null text equal to nothing, not
    // even to another null.
    if (! c.left.isNull() && ! c.right.isNull())
    {
        EXPECT_EQ (String::compareIgnoreCase (c.left.toUTF8(), c.right) == 0, c.equal);
    }
}

INSTANTIATE_TEST_SUITE_P (
    Cases, StringEqualsIgnoreCase,
    ::testing::Values (
        IgnoreCaseCase { "ascii", String ("Default"), String ("dEFAULT"), true },
        IgnoreCaseCase { "latin1",
                         String ("\xC3\x84"
                                 "BC"),
                         String ("\xC3\xA4"
                                 "bc"),
                         true },
        IgnoreCaseCase { "greek", String ("\xCE\xA9"), String ("\xCF\x89"), true },
        IgnoreCaseCase { "different", String ("abc"), String ("abd"), false },
        IgnoreCaseCase { "nullLeft", String(), String (""), false },
        IgnoreCaseCase { "bothNull", String(), String(), false },
        IgnoreCaseCase { "bothEmpty", String (""), String (""), true },
        IgnoreCaseCase { "ohmSignNotFolded", String ("\xE2\x84\xA6"), String ("\xCF\x89"), false },
        IgnoreCaseCase { "latin1Umlaut", rawBytes ("\xC3\x96L"), rawBytes ("\xC3\xB6l"), true },
        IgnoreCaseCase { "latinExtendedA",
                         rawBytes ("\xC5\x81\xC3\xB3"
                                   "d\xC5\xBA"),
                         rawBytes ("\xC5\x82\xC3\xB3"
                                   "d\xC5\xBA"),
                         true },
        IgnoreCaseCase { "yWithDiaeresis", rawBytes ("\xC5\xB8"), rawBytes ("\xC3\xBF"), true },
        IgnoreCaseCase { "dottedCapitalI", rawBytes ("\xC4\xB0stanbul"), String ("istanbul"), true },
        IgnoreCaseCase { "greekWithTonos", rawBytes ("\xCE\x86\xCE\xA1\xCE\x97\xCE\xA3"),
                         rawBytes ("\xCE\xAC\xCF\x81\xCE\xB7\xCF\x83"), true },
        IgnoreCaseCase { "cyrillic", rawBytes ("\xD0\x81\xD0\x96"), rawBytes ("\xD1\x91\xD0\xB6"), true },
        IgnoreCaseCase { "armenian", rawBytes ("\xD4\xB1"), rawBytes ("\xD5\xA1"), true },
        IgnoreCaseCase { "georgian", rawBytes ("\xE1\x82\xA0"), rawBytes ("\xE1\x83\x90"), true },
        IgnoreCaseCase { "greekExtended", rawBytes ("\xE1\xBC\x88"), rawBytes ("\xE1\xBC\x80"), true },
        IgnoreCaseCase { "circledLetters", rawBytes ("\xE2\x92\xB6"), rawBytes ("\xE2\x93\x90"), true },
        IgnoreCaseCase { "fullwidth", rawBytes ("\xEF\xBC\xA1"), rawBytes ("\xEF\xBD\x81"), true },
        IgnoreCaseCase { "accentsStay", rawBytes ("\xC3\x89t\xC3\xA9"), String ("ete"), false },
        IgnoreCaseCase { "sharpSNotFolded", rawBytes ("\xE1\xBA\x9E"), rawBytes ("\xC3\x9F"), false },
        IgnoreCaseCase { "differentLengths", String ("User Preset 1"), String ("user preset 1 2"), false },
        IgnoreCaseCase { "strayByteAndItsNormalForm", rawBytes ("A\x80"), rawBytes ("a\xC2\x80"), true },
        IgnoreCaseCase { "overlongZeroEndsTheText", rawBytes ("X\xC0\x80y"), String ("x"), true },
        IgnoreCaseCase { "embeddedZeroEndsTheText", rawBytes (std::string ("AB\0cd", 5)), String ("ab"), true }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (StringCompare, CompareIgnoreCase)
{
    EXPECT_EQ (String::compareIgnoreCase ("ABC", String ("abc")), 0);
    // Results are exactly -1, 0 or 1, not just a sign as with strcmp.
    EXPECT_EQ (String::compareIgnoreCase ("abc", String ("ABD")), -1);
    EXPECT_EQ (String::compareIgnoreCase ("b", String ("A")), 1);
    // A text that is a prefix of the other comes first.
    EXPECT_EQ (String::compareIgnoreCase ("ab", String ("AB c")), -1);
    // C3 is 195 as an unsigned byte and sorts after 'z' at 122; read as a signed char it would be
    // -61 and sort before.
    EXPECT_EQ (String::compareIgnoreCase ("\xC3\xA9", String ("z")), 1); // unsigned bytes
}

TEST (StringCompare, EqualsAndOperatorEquals)
{
    EXPECT_TRUE (String ("a").equals (String ("a")));
    EXPECT_FALSE (String ("a").equals (String ("b")));
    EXPECT_TRUE (String().equals (String()));
    // equals keeps null and empty apart, whereas operator== below treats them as the same.
    EXPECT_FALSE (String().equals (String ("")));
    EXPECT_TRUE (String() == String (""));
    EXPECT_TRUE (String ("abc") == "abc");
    EXPECT_FALSE (String ("abc") == "ab");
    EXPECT_FALSE (String ("abc") == String ("abd"));
}

// ---------------------------------------------------------------------------------------------
// Replacing and extracting

struct ReplaceCase
{
    // All four texts are zero-terminated input, so they are normalised before the replacement
    // takes place.
    const char* name;
    const char* text;
    const char* find;
    const char* replacement;
    std::string expected;
};

class StringReplace : public ::testing::TestWithParam<ReplaceCase>
{
};

TEST_P (StringReplace, ReplacesEveryOccurrence)
{
    const auto& c = GetParam();
    const String result = String (c.text).replace (String (c.find), String (c.replacement));
    EXPECT_EQ (bytesOf (result), c.expected);
    // Guards the character count of the result, which changes when find and replacement differ in
    // length.
    EXPECT_EQ (result.length(), String (c.expected).length());
}

// The search goes on behind the inserted text. In "insertedNotSearched" every 'a' becomes "aa",
// giving "aaXaa"; searching the inserted letters again would never finish. "adjacent" checks that
// no match is skipped when one directly follows another.
INSTANTIATE_TEST_SUITE_P (Cases, StringReplace,
                          ::testing::Values (ReplaceCase { "grow", "a.b.c", ".", "::", "a::b::c" },
                                             ReplaceCase { "insertedNotSearched", "aXa", "a", "aa", "aaXaa" },
                                             ReplaceCase { "shrink", "a--b--c", "--", "-", "a-b-c" },
                                             ReplaceCase { "remove", "a--b", "-", "", "ab" },
                                             ReplaceCase { "absent", "abc", "x", "y", "abc" },
                                             ReplaceCase { "backslashes", "a\\b", "\\", "\\\\", "a\\\\b" },
                                             ReplaceCase { "quotes", "say \"hi\"", "\"", "\\\"", "say \\\"hi\\\"" },
                                             ReplaceCase { "multiByte", "\xC3\xA9-\xC3\xA9", "\xC3\xA9", "e", "e-e" },
                                             ReplaceCase { "adjacent", "aaa", "a", "b", "bbb" }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (StringReplaceDetails, EqualReplacementSharesText)
{
    const String text ("a.b");
    // When the result would be identical, because find equals replacement or does not occur, the
    // same buffer comes back and no copy is made.
    EXPECT_EQ (text.replace (String ("."), String (".")).getCharPointer(), text.getCharPointer());
    EXPECT_EQ (text.replace (String ("x"), String ("y")).getCharPointer(), text.getCharPointer());
}

// Start is included and end is not, both counted in characters, so 1 to 4 of "abcdef" is "bcd".
struct SubstringCase
{
    const char* name;
    const char* text;
    int64_t start;
    int64_t end;
    std::string expected;
};

class StringSubstring : public ::testing::TestWithParam<SubstringCase>
{
};

TEST_P (StringSubstring, CopiesCodePointRange)
{
    const auto& c = GetParam();
    EXPECT_EQ (bytesOf (String (c.text).substring (c.start, c.end)), c.expected);
}

// An end past the text is clamped to its length, and a start behind the end gives an empty text.
// In "multiByte" the range 1 to 3 skips a two-byte character and takes the next two, of 3 and 4
// bytes, so seven bytes are copied from byte 2 on.
INSTANTIATE_TEST_SUITE_P (Cases, StringSubstring,
                          ::testing::Values (SubstringCase { "middle", "abcdef", 1, 4, "bcd" },
                                             SubstringCase { "whole", "abc", 0, 3, "abc" },
                                             SubstringCase { "emptyRange", "abc", 2, 2, "" },
                                             SubstringCase { "multiByte", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB8z", 1, 3,
                                                             "\xE2\x82\xAC\xF0\x9F\x8E\xB8" },
                                             SubstringCase { "endClamped", "abc", 1, 10, "bc" },
                                             SubstringCase { "reversed", "abc", 2, 1, "" }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (StringSubstringDetails, SubstringFrom)
{
    // Index 2 counts characters: the accented letter is 0 and 'a' is 1, so the copy begins at 'b'.
    // A byte offset of 2 would begin at 'a'.
    EXPECT_EQ (bytesOf (String ("\xC3\xA9"
                                "abc")
                            .substringFrom (2)),
               "bc");
    // Starting exactly at the length is allowed and leaves nothing.
    EXPECT_EQ (bytesOf (String ("abc").substringFrom (3)), "");
    EXPECT_EQ (String ("abc").substringFrom (1).length(), 2);
}

TEST (StringCodePoints, CodePointAt)
{
    const String s ("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB8");
    EXPECT_EQ (s.getCodePointAt (0), 'a');
    EXPECT_EQ (s.getCodePointAt (1), 0xE9);
    EXPECT_EQ (s.getCodePointAt (2), 0x20AC);
    EXPECT_EQ (s.getCodePointAt (3), 0x1F3B8);
    const char raw[] = { '\x80', '\xBF' };
    const String stray (raw, 2);
    // In a raw text, a stray byte comes back as a signed value and not as a character: 0x80 gives
    // 128 - 256 = -128 and 0xBF gives 191 - 256 = -65. Callers that use the result as an index or
    // a code point have to expect negative numbers.
    EXPECT_EQ (stray.getCodePointAt (0), -128);
    EXPECT_EQ (stray.getCodePointAt (1), -65);
}

TEST (StringCodePoints, PointerAtGivesByteOffset)
{
    const String s ("a\xC3\xA9z");
    size_t offset = 0;
    // Character 2 is at byte 3, because the letter before it takes two bytes; the call returns the
    // address and also reports this offset.
    EXPECT_EQ (*s.getCharPointer()->getPointerAt (2, &offset), 'z');
    EXPECT_EQ (offset, 3u);
    // A negative index is clamped to the start.
    s.getCharPointer()->getPointerAt (-5, &offset);
    EXPECT_EQ (offset, 0u);
    // The flag decides whether the terminating zero is counted: four bytes of text, or five with
    // it.
    EXPECT_EQ (s.getCharPointer()->getSizeInBytes (true), 5u);
    EXPECT_EQ (s.getCharPointer()->getSizeInBytes (false), 4u);
}

// ---------------------------------------------------------------------------------------------
// Case folding

struct LowerCaseCase
{
    // Input and expected are zero-terminated, so a row cannot contain an embedded zero.
    const char* name;
    const char* input;
    const char* expected;
};

class StringToLowerCase : public ::testing::TestWithParam<LowerCaseCase>
{
};

TEST_P (StringToLowerCase, UsesTheCaseTable)
{
    const auto& c = GetParam();
    // The static function and the member function must give the same bytes.
    EXPECT_EQ (bytesOf (String::toLowerCase (c.input)), std::string (c.expected));
    EXPECT_EQ (bytesOf (String (c.input).toLowerCase()), std::string (c.expected));
}

// Neighbouring code points may follow different rules. In Latin Extended-A, U+0100 goes to U+0101,
// which is already lower case and stays. Both U+01C4 and U+01C5 go to U+01C6. The multiplication
// sign U+00D7 lies among capital letters but is not one, so it is kept. The capital sharp s and
// the ohm sign are kept as well, and the ignore-case table above depends on that.
INSTANTIATE_TEST_SUITE_P (Cases, StringToLowerCase,
                          ::testing::Values (LowerCaseCase { "ascii", "Hello WORLD 123", "hello world 123" },
                                             LowerCaseCase { "latin1", "\xC3\x84\xC3\x96\xC3\x9C",
                                                             "\xC3\xA4\xC3\xB6\xC3\xBC" },
                                             LowerCaseCase { "multiplicationSignKept", "\xC3\x97", "\xC3\x97" },
                                             LowerCaseCase { "dottedCapitalI", "\xC4\xB0", "i" },
                                             LowerCaseCase { "yDiaeresis", "\xC5\xB8", "\xC3\xBF" },
                                             LowerCaseCase { "latinExtendedEven", "\xC4\x80", "\xC4\x81" },
                                             LowerCaseCase { "latinExtendedOddKept", "\xC4\x81", "\xC4\x81" },
                                             LowerCaseCase { "dz", "\xC7\x84\xC7\x85", "\xC7\x86\xC7\x86" },
                                             LowerCaseCase { "greekTonos", "\xCE\x86", "\xCE\xAC" },
                                             LowerCaseCase { "cyrillic", "\xD0\x81\xD0\x90", "\xD1\x91\xD0\xB0" },
                                             LowerCaseCase { "armenian", "\xD4\xB1", "\xD5\xA1" },
                                             LowerCaseCase { "georgian", "\xE1\x82\xA0", "\xE1\x83\x90" },
                                             LowerCaseCase { "greekExtended", "\xE1\xBC\x88", "\xE1\xBC\x80" },
                                             LowerCaseCase { "circledLetter", "\xE2\x92\xB6", "\xE2\x93\x90" },
                                             LowerCaseCase { "fullWidth", "\xEF\xBC\xA1", "\xEF\xBD\x81" },
                                             LowerCaseCase { "sharpSCapitalKept", "\xE1\xBA\x9E", "\xE1\xBA\x9E" },
                                             LowerCaseCase { "ohmSignKept", "\xE2\x84\xA6", "\xE2\x84\xA6" },
                                             LowerCaseCase { "fourByteKept", "\xF0\x9F\x8E\xB8", "\xF0\x9F\x8E\xB8" }),
                          [] (const auto& info) { return std::string (info.param.name); });

// ---------------------------------------------------------------------------------------------
// Text to number

struct IntValueCase
{
    const char* name;
    const char* text;
    // Fixed at 32 bits, which sets the limits used in the rows about range.
    int32_t expected;
};

class StringGetIntValue : public ::testing::TestWithParam<IntValueCase>
{
};

TEST_P (StringGetIntValue, ReadsLikeAnInputStream)
{
    EXPECT_EQ (String (GetParam().text).getIntValue(), GetParam().expected);
}

// Leading white space and one sign are accepted, and reading stops at the first character that is
// not a digit, so "3.9" gives 3. Without digits the result is 0, which cannot be told apart from a
// real zero. Numbers out of range stop at the nearest limit and do not wrap: "2147483648", one too
// large, gives 2147483647. The minimum is written as a subtraction because 2147483648 does not fit
// a 32-bit int before the minus sign is applied.
INSTANTIATE_TEST_SUITE_P (Cases, StringGetIntValue,
                          ::testing::Values (IntValueCase { "leadingBlanks", "  42abc", 42 },
                                             IntValueCase { "noDigits", "abc", 0 }, IntValueCase { "empty", "", 0 },
                                             IntValueCase { "plus", "+7", 7 }, IntValueCase { "minus", "-7", -7 },
                                             IntValueCase { "signOnly", "-", 0 },
                                             IntValueCase { "tabsAndNewlines", "\t\n 12", 12 },
                                             IntValueCase { "maximum", "2147483647", 2147483647 },
                                             IntValueCase { "minimum", "-2147483648", -2147483647 - 1 },
                                             IntValueCase { "aboveRange", "99999999999", 2147483647 },
                                             IntValueCase { "belowRange", "-99999999999", -2147483647 - 1 },
                                             IntValueCase { "justAbove", "2147483648", 2147483647 },
                                             IntValueCase { "decimal", "3.9", 3 }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (StringNumbers, NullTextGivesZero)
{
    // A null text reads as zero, just like an empty one.
    EXPECT_EQ (String().getIntValue(), 0);
}

// ---------------------------------------------------------------------------------------------
// Low-level conversion

TEST (Utf8Conversion, DecodeAndEncodeRoundTrip)
{
    const char* text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB8";
    // Returns a buffer that the caller owns and has to release with std::free, as does encodeUtf8
    // below.
    uint32_t* codePoints = Norvex::decodeUtf8 (text);
    // ASSERT and not EXPECT, so the test stops before it reads through a null pointer.
    ASSERT_NE (codePoints, nullptr);
    EXPECT_EQ (codePoints[0], 'a');
    EXPECT_EQ (codePoints[1], 0xE9u);
    EXPECT_EQ (codePoints[2], 0x20ACu);
    EXPECT_EQ (codePoints[3], 0x1F3B8u);
    // The code points end with a zero, which is how encodeUtf8 knows where to stop, as it is given
    // no length.
    EXPECT_EQ (codePoints[4], 0u);
    char* bytes = Norvex::encodeUtf8 (codePoints);
    EXPECT_STREQ (bytes, text);
    std::free (bytes);
    std::free (codePoints);
}

struct EncodeCase
{
    const char* name;
    // Unsigned and wider than a valid code point needs, so a row can go past the maximum.
    uint32_t codePoint;
    std::string bytes;
};

class Utf8EncodeCodePoint : public ::testing::TestWithParam<EncodeCase>
{
};

TEST_P (Utf8EncodeCodePoint, EncodesShortestForm)
{
    // Room for the longest form, four bytes, plus the terminating zero. Filling it with ones makes
    // sure that a zero found at out[n] was written by the call.
    char out[5] = { 1, 1, 1, 1, 1 };
    const int n = Norvex::encodeCodePoint (GetParam().codePoint, out, true);
    EXPECT_EQ (std::string (out, static_cast<size_t> (n)), GetParam().bytes);
    EXPECT_EQ (out[n], 0);
}

// The rows sit on both sides of the length limits: 0x7FF is the last value in two bytes (DF BF)
// and 0x800 the first in three (E0 A0 80). A surrogate is encoded like an ordinary three-byte
// value. Above 0x10FFFF nothing is written but the terminator, so the count is 0 and out[0] must
// be zero.
INSTANTIATE_TEST_SUITE_P (Cases, Utf8EncodeCodePoint,
                          ::testing::Values (EncodeCase { "ascii", 0x41, "A" },
                                             EncodeCase { "twoByteMin", 0x80, "\xC2\x80" },
                                             EncodeCase { "twoByteMax", 0x7FF, "\xDF\xBF" },
                                             EncodeCase { "threeByteMin", 0x800, "\xE0\xA0\x80" },
                                             EncodeCase { "surrogate", 0xD800, "\xED\xA0\x80" },
                                             EncodeCase { "threeByteMax", 0xFFFF, "\xEF\xBF\xBF" },
                                             EncodeCase { "fourByteMin", 0x10000, "\xF0\x90\x80\x80" },
                                             EncodeCase { "maximum", 0x10FFFF, "\xF4\x8F\xBF\xBF" },
                                             EncodeCase { "aboveMaximum", 0x110000, "" }),
                          [] (const auto& info) { return std::string (info.param.name); });

struct ValidUtf8Case
{
    const char* name;
    std::string bytes;
    // When set, a zero byte is accepted only as the last byte; otherwise it may appear in the
    // middle too.
    bool zeroOnlyAtEnd;
    bool valid;
};

class Utf8Validation : public ::testing::TestWithParam<ValidUtf8Case>
{
};

TEST_P (Utf8Validation, ChecksLeadAndContinuationBytes)
{
    // The size is passed on its own, so a zero byte inside the data does not end the check.
    const auto& c = GetParam();
    EXPECT_EQ (Norvex::isValidUtf8 (reinterpret_cast<const unsigned char*> (c.bytes.data()),
                                    static_cast<int64_t> (c.bytes.size()), c.zeroOnlyAtEnd),
               c.valid);
}

// Only the structure is checked, not whether the text is in normal form: a lone continuation byte,
// the overlong C0 80 and a five-byte form all pass. Sequences cut off by the end fail, as does a
// lead byte followed by something other than a continuation, such as E2 28. A valid result
// therefore does not mean that the decoder will keep the bytes as they are, since C0 80 ends a
// text there.
INSTANTIATE_TEST_SUITE_P (
    Cases, Utf8Validation,
    ::testing::Values (ValidUtf8Case { "twoByte", "\xC3\xA9", false, true },
                       ValidUtf8Case { "cutTwoByte", "\xC3", false, false },
                       ValidUtf8Case { "zeroInsideAllowed", std::string ("ab\0c", 4), false, true },
                       ValidUtf8Case { "zeroInsideRefused", std::string ("ab\0c", 4), true, false },
                       ValidUtf8Case { "zeroAtEnd", std::string ("ab\0", 3), true, true },
                       ValidUtf8Case { "empty", "", true, true },
                       ValidUtf8Case { "loneContinuation",
                                       "a\x80"
                                       "b",
                                       false, true },
                       ValidUtf8Case { "fourByte", "\xF0\x9F\x8E\xB8", false, true },
                       ValidUtf8Case { "cutFourByte", "\xF0\x9F\x8E", false, false },
                       ValidUtf8Case { "badContinuation", "\xE2\x28\xA1", false, false },
                       ValidUtf8Case { "fiveByteForm", "\xF8\x88\x80\x80\x80", false, true },
                       ValidUtf8Case { "sixByteLeadInvalid", "\xFC\x84\x80\x80\x80\x80", false, false },
                       ValidUtf8Case { "overlongStructureAccepted", "\xC0\x80", false, true }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (Utf8Validation, NonPositiveCountIsValid)
{
    // C3 alone would be a cut sequence, but with a count of 0 it must not be looked at.
    EXPECT_TRUE (Norvex::isValidUtf8 (reinterpret_cast<const unsigned char*> ("\xC3"), 0, true));
    // A negative count is treated like an empty range, so the null pointer is not read.
    EXPECT_TRUE (Norvex::isValidUtf8 (nullptr, -1, true));
}
