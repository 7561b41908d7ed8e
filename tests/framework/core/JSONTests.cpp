/*
 * Covers the JSON writer, the parser with its exact error messages, and what survives a trip
 * through both. The parser is more lenient than standard JSON, taking trailing commas, leading
 * zeros and text after the root, but it accepts only an object or array as root, so single values
 * are wrapped in brackets before they are read. parsed() and written() turn text into a Variant
 * and back, while arrayOf() and objectOf() build the values to compare with. Tables of cases drive
 * one test body each, and a case's name becomes part of the test's name.
 */
#include "framework/core/JSON.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using Norvex::Result;
using Norvex::String;
using Norvex::Variant;
namespace JSON = Norvex::JSON;

namespace
{

// Builds the String from pointer and length, so the bytes are handed over with their exact count.
// A failure is only recorded, since ASSERT cannot be used in a function that returns a value; the
// caller then goes on with whatever the parser left behind, possibly null.
Variant parsed (const std::string& text)
{
    Variant value;
    const Result result = JSON::parse (String (text.data(), text.size()), value);
    EXPECT_TRUE (result.wasOk()) << text << ": " << result.getMessage().toStdString();
    return value;
}

std::string written (const Variant& value)
{
    return JSON::write (value).toStdString();
}

Variant arrayOf (std::initializer_list<Variant> elements)
{
    Variant array = Variant::makeArray();
    for (const auto& element : elements)
        array.getElements()->add (element);
    return array;
}

// Members are added one after another, and the writing cases rely on the output showing them in
// the order of this list.
Variant objectOf (std::initializer_list<std::pair<const char*, Variant>> members)
{
    Variant object = Variant::makeObject();
    for (const auto& [name, value] : members)
        object.setProperty (String (name), value);
    return object;
}

// Returns a reference into the array, so the caller has to keep the array alive while using it.
// The Variant must hold an array and the index must exist; nothing is checked here.
const Variant& element (const Variant& array, int index)
{
    return (*array.getElements())[index];
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Writing

struct WriteCase
{
    // Used as the test name, so it may contain only letters, digits and underscores and must not
    // repeat within the table.
    const char* name;
    Variant value;
    const char* text;
};

class JsonWrite : public ::testing::TestWithParam<WriteCase>
{
};

TEST_P (JsonWrite, WritesOneLine)
{
    // The comparison is exact, so the spacing is part of the format: a space inside the brackets,
    // and two in an empty container.
    EXPECT_EQ (written (GetParam().value), GetParam().text);
}

// A double is written with six decimals, so 2.5 becomes 2.500000 and 4e-7 becomes 0.000000.
// Exactly zero, with either sign, is written as a bare 0 and loses its mark as a double. Strings
// escape only the backslash and the quote, while tabs and line breaks go out as they are. Member
// names are written with no escaping at all. A null String is written as null, an empty one as two
// quotes.
INSTANTIATE_TEST_SUITE_P (
    Cases, JsonWrite,
    ::testing::Values (
        WriteCase { "null", Variant(), "null" }, WriteCase { "true", Variant (true), "true" },
        WriteCase { "false", Variant (false), "false" }, WriteCase { "integer", Variant (-42), "-42" },
        WriteCase { "double", Variant (2.5), "2.500000" }, WriteCase { "doubleZero", Variant (0.0), "0" },
        WriteCase { "doubleNegativeZero", Variant (-0.0), "0" }, WriteCase { "doubleTiny", Variant (4e-7), "0.000000" },
        WriteCase { "string", Variant ("abc"), "\"abc\"" },
        WriteCase { "stringEscapes", Variant ("a\\b\"c"), "\"a\\\\b\\\"c\"" },
        WriteCase { "stringControlCharactersUnescaped", Variant ("a\nb\tc"), "\"a\nb\tc\"" },
        WriteCase { "stringNonAscii", Variant ("\xC3\xA9\xF0\x9F\x8E\xB8"), "\"\xC3\xA9\xF0\x9F\x8E\xB8\"" },
        WriteCase { "nullString", Variant (String()), "null" },
        WriteCase { "emptyString", Variant (String ("")), "\"\"" },
        WriteCase { "emptyArray", Variant::makeArray(), "[  ]" },
        WriteCase { "emptyObject", Variant::makeObject(), "{  }" },
        WriteCase { "mixedArray",
                    arrayOf ({ Variant (1), Variant (2.5), Variant (true), Variant(), Variant::makeArray(),
                               Variant::makeObject() }),
                    "[ 1, 2.500000, true, null, [  ], {  } ]" },
        WriteCase { "object", objectOf ({ { "a", Variant (1) }, { "b", arrayOf ({ Variant ("x") }) } }),
                    "{ \"a\" : 1, \"b\" : [ \"x\" ] }" },
        WriteCase { "memberNameUnescaped", objectOf ({ { "we\"ird", Variant (1) } }), "{ \"we\"ird\" : 1 }" }),
    [] (const auto& info) { return std::string (info.param.name); });

// ---------------------------------------------------------------------------------------------
// Reading: accepted forms

TEST (JsonParse, EmptyAndWhiteSpaceGiveNull)
{
    for (const char* text : { "", "  \t\r\n\v\f" })
    {
        // Starts with 5, so that a null afterwards proves the parser set the value and did not
        // merely leave it alone.
        Variant value (5);
        const Result result = JSON::parse (String (text), value);
        EXPECT_TRUE (result.wasOk());
        EXPECT_EQ (result.getMessage().toStdString(), "OK");
        EXPECT_TRUE (value.isNull());
    }
    Variant value (5);
    EXPECT_TRUE (JSON::parse (String(), value).wasOk());
    EXPECT_TRUE (value.isNull());
}

TEST (JsonParse, ContainersAndTrailingCommas)
{
    // A comma before the closing bracket adds no null element.
    EXPECT_EQ (parsed ("[1,]").getElements()->size(), 1);
    EXPECT_EQ (parsed ("{ }").getMembers()->size(), 0);
    EXPECT_EQ (parsed ("{  }").getMembers()->size(), 0);
    EXPECT_EQ (parsed ("[]").getElements()->size(), 0);
    EXPECT_EQ (parsed ("{\"a\":1,}").getMembers()->size(), 1);
    // Reading stops at the end of the root, so whatever follows it is ignored and is no error.
    EXPECT_TRUE (parsed ("{} xyz").isObject());
}

struct ScalarCase
{
    const char* name;
    const char* element;
    // The type matters as well as the value: "1e3" is whole, but its exponent makes it the double
    // 1000.0, not the integer 1000.
    Variant expected;
};

class JsonScalars : public ::testing::TestWithParam<ScalarCase>
{
};

TEST_P (JsonScalars, ReadsElement)
{
    // A lone scalar would be refused as a root, so the text is read as the only element of an
    // array.
    const Variant array = parsed (std::string ("[") + GetParam().element + "]");
    ASSERT_TRUE (array.isArray());
    ASSERT_EQ (array.getElements()->size(), 1);
    const Variant& value = element (array, 0);
    const Variant& expected = GetParam().expected;
    // Checked first and fatally, because the getters used below suit only one type each. For null
    // the type is all there is to compare.
    ASSERT_EQ (value.getType(), expected.getType());
    if (expected.isDouble())
    {
        EXPECT_EQ (value.getDouble(), expected.getDouble());
        // -0.0 equals 0.0 in a comparison, so the sign needs a check of its own.
        EXPECT_EQ (std::signbit (value.getDouble()), std::signbit (expected.getDouble()));
    }
    else if (! expected.isNull())
    {
        EXPECT_TRUE (value == expected) << value.toString().toStdString();
    }
}

// Integers outside the int range are clamped to its ends, and a double too small to represent
// becomes zero with its sign kept. In strings the number of backslashes decides: two before
// "u0041" are an escaped backslash followed by plain text, while three are a backslash and then
// the letter A. Halves of a surrogate pair are encoded separately, D83C as ED A0 BC and DFB8 as ED
// BE B8, not joined into one four-byte character. The escape for character zero vanishes.
INSTANTIATE_TEST_SUITE_P (
    Cases, JsonScalars,
    ::testing::Values (
        ScalarCase { "plusSign", "+5", Variant (5) }, ScalarCase { "negative", "-12", Variant (-12) },
        ScalarCase { "leadingZeros", "007", Variant (7) }, ScalarCase { "exponent", "1e3", Variant (1000.0) },
        ScalarCase { "upperExponent", "2E-2", Variant (0.02) }, ScalarCase { "decimal", "0.5", Variant (0.5) },
        ScalarCase { "trailingPoint", "1.", Variant (1.0) }, ScalarCase { "pointFirst", "-.5", Variant (-0.5) },
        ScalarCase { "aboveIntRange", "3000000000", Variant (2147483647) },
        ScalarCase { "belowIntRange", "-3000000000", Variant (-2147483647 - 1) },
        ScalarCase { "underflowToZero", "1e-400", Variant (0.0) },
        ScalarCase { "negativeUnderflow", "-1e-400", Variant (-0.0) },
        ScalarCase { "minusZeroDouble", "-0.0", Variant (-0.0) }, ScalarCase { "true", "true", Variant (true) },
        ScalarCase { "false", "false", Variant (false) }, ScalarCase { "null", "null", Variant() },
        ScalarCase { "string", "\"abc\"", Variant ("abc") },
        ScalarCase { "escapedQuote", "\"a\\\"b\"", Variant ("a\"b") },
        ScalarCase { "escapedBackslash", "\"a\\\\b\"", Variant ("a\\b") },
        ScalarCase { "unicodeEscapes", "\"\\u0041\\u00e9\"", Variant ("A\xC3\xA9") },
        ScalarCase { "unicodeUpperHex", "\"\\u00C9\"", Variant ("\xC3\x89") },
        ScalarCase { "pairThenU", "\"\\\\u0041\"", Variant ("\\u0041") },
        ScalarCase { "threeBackslashesThenU", "\"\\\\\\u0041\"", Variant ("\\A") },
        ScalarCase { "unicodeZeroRemoved", "\"a\\u0000b\"", Variant ("ab") },
        ScalarCase { "surrogatePairAsTwoSequences", "\"\\ud83c\\udfb8\"",
                     Variant (String ("\xED\xA0\xBC\xED\xBE\xB8", 6)) },
        ScalarCase { "notHexKeptVerbatim", "\"\\uZZZZ\\u0041\"", Variant ("\\uZZZZ\\u0041") },
        ScalarCase { "repeatedEscape", "\"\\u0041-\\u0041\"", Variant ("A-A") },
        // After a sequence that stops the decoding, sequences decoded before it still stand for all
        // their occurrences; others stay as written.
        ScalarCase { "decodedBeforeStopStillReplaced", "\"\\u0041\\uZZZZ\\u0041\\u0042\"",
                     Variant ("A\\uZZZZA\\u0042") },
        ScalarCase { "stopBySequenceAtEnd", "\"\\u00e9 \\u004\"", Variant ("\xC3\xA9 \\u004") },
        ScalarCase { "escapesAfterAccentedLetter", "\"\xC3\xA9\\u0041\\\"\\u00e9\\\\\"",
                     Variant ("\xC3\xA9"
                              "A\"\xC3\xA9\\") },
        ScalarCase { "rawFourByte", "\"\xF0\x9F\x8E\xB8\"", Variant ("\xF0\x9F\x8E\xB8") },
        ScalarCase { "rawLineBreak", "\"a\nb\"", Variant ("a\nb") }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (JsonParse, RawStringBytesAreKeptUnchanged)
{
    // A body without backslashes is stored as it stands, even when it is not valid UTF-8.
    const Variant value = parsed ("[\"a\x80z\"]");
    EXPECT_EQ (element (value, 0).getString().toStdString(), "a\x80z");
}

TEST (JsonParse, DuplicateMemberKeepsFirstPositionAndLastValue)
{
    // The second "a" overwrites the value in slot 0 instead of adding a third member.
    const Variant object = parsed ("{ \"a\" : 1, \"b\" : 2, \"a\" : 3 }");
    ASSERT_EQ (object.getMembers()->size(), 2);
    EXPECT_EQ ((*object.getMembers())[0].name.toStdString(), "a");
    EXPECT_EQ (object.getProperty (String ("a")).getInt(), 3);
}

TEST (JsonParse, AnythingUpToTheColonIsSkipped)
{
    // The junk is dropped only because a colon follows it; with no colon at all, the error table
    // below expects "Expected ':' char."
    const Variant object = parsed ("{ \"a\" junk : 1 }");
    EXPECT_EQ (object.getProperty (String ("a")).getInt(), 1);
}

TEST (JsonParse, MemberNameBytesKeptUnchanged)
{
    // Escapes are decoded in string values but not in names, so this member is found under its
    // seven raw characters and not as "nA".
    const Variant object = parsed ("{ \"n\\u0041\" : 1 }");
    EXPECT_TRUE (object.hasProperty (String ("n\\u0041")));
}

TEST (JsonParse, NestingUpToTheLimitIsRead)
{
    const int depth = JSON::maximumNestingDepth;
    const std::string text =
        std::string (static_cast<size_t> (depth), '[') + std::string (static_cast<size_t> (depth), ']');
    Variant value;
    EXPECT_TRUE (JSON::parse (String (text), value).wasOk());
    int levels = 0;
    // Follows the first element down, one level per step. The innermost array is empty, and there
    // the shared null value ends the loop, since it is not an array.
    for (const Variant* v = &value; v->isArray();
         v = v->getElements()->isEmpty() ? &Norvex::nullVariant : &element (*v, 0))
        ++levels;
    EXPECT_EQ (levels, depth);
}

TEST (JsonParse, NestingBeyondTheLimitIsRefused)
{
    const size_t depth = static_cast<size_t> (JSON::maximumNestingDepth) + 1;
    // Arrays and objects are both tried, as both have to count towards the same limit. The text
    // holds one opening more than is allowed, so the failure comes on the way in, before the "1"
    // in the middle is reached.
    for (const auto& [open, close] : { std::pair { "[", "]" }, std::pair { "{\"k\":", "}" } })
    {
        std::string text;
        for (size_t i = 0; i < depth; ++i)
            text += open;
        text += "1";
        for (size_t i = 0; i < depth; ++i)
            text += close;
        if (open[0] == '{')
            text = "[" + text + "]"; // members need an object around their value
        Variant value;
        const Result result = JSON::parse (String (text), value);
        EXPECT_TRUE (result.failed());
        EXPECT_EQ (result.getMessage().toStdString(), "Nesting too deep: more than 512 levels of objects and arrays.");
    }

    // Far deeper input fails the same way without exhausting the stack.
    Variant value;
    const Result result = JSON::parse (String (std::string (1000000, '[')), value);
    EXPECT_TRUE (result.failed());
}

TEST (JsonParse, FailedRootLeavesValueUnchanged)
{
    Variant value (7);
    // A refused root is noticed before anything is stored, so the old value stays. Errors further
    // inside differ: the tests below find the part read so far in the value.
    EXPECT_TRUE (JSON::parse (String ("5"), value).failed());
    EXPECT_EQ (value.getInt(), 7);
}

// Objects with many members find repeated names through an index: same rule as with few.
TEST (JsonParse, DuplicateMembersOfLargeObjectsKeepFirstPositionAndLastValue)
{
    std::string text = "{ ";
    for (int i = 0; i < 40; ++i)
        text += "\"m" + std::to_string (i) + "\" : " + std::to_string (i) + ", ";
    // Comes after m0 to m39, so every repeat refers to a member that exists. "m3" appears twice
    // more and the last one wins, leaving -33 in slot 3. Only "new" adds a member, which makes 41.
    text += "\"m3\" : -3, \"m39\" : -39, \"m3\" : -33, \"new\" : 1 }";
    const Variant object = parsed (text);
    ASSERT_EQ (object.getMembers()->size(), 41);
    EXPECT_EQ ((*object.getMembers())[3].name.toStdString(), "m3");
    EXPECT_EQ ((*object.getMembers())[3].value.getInt(), -33);
    EXPECT_EQ ((*object.getMembers())[39].value.getInt(), -39);
    EXPECT_EQ ((*object.getMembers())[40].name.toStdString(), "new");
}

TEST (JsonParse, FailedElementsAreNotAddedAndEarlierOnesStay)
{
    Variant value;
    // The third element fails inside, so it is dropped whole, including the 3 it had already read.
    // The two complete elements before it stay in the value.
    EXPECT_TRUE (JSON::parse (String ("[ 1, { \"a\" : 2 }, [ 3, \"\\x\" ] ]"), value).failed());
    ASSERT_TRUE (value.isArray());
    ASSERT_EQ (value.getElements()->size(), 2);
    EXPECT_EQ (element (value, 1).getProperty (String ("a")).getInt(), 2);

    // The same holds through several levels: the error lies in an object in the array of "b", and
    // all of "b" is left out, not just its innermost part.
    EXPECT_TRUE (JSON::parse (String ("{ \"a\" : 1, \"b\" : [ 2, { \"c\" : \"\\x\" } ] }"), value).failed());
    ASSERT_TRUE (value.isObject());
    EXPECT_EQ (value.getMembers()->size(), 1);
    EXPECT_FALSE (value.hasProperty (String ("b")));
}

TEST (JsonParse, FailedMemberKeepsEarlierMembers)
{
    Variant value;
    // Here the member's own value is the bad one, with no container in between. The name "b" has
    // been read by then, but it must not appear with a null value.
    EXPECT_TRUE (JSON::parse (String ("{ \"a\" : 1, \"b\" : \"\\x\" }"), value).failed());
    ASSERT_TRUE (value.isObject());
    EXPECT_EQ (value.getMembers()->size(), 1);
    EXPECT_TRUE (value.hasProperty (String ("a")));
}

// ---------------------------------------------------------------------------------------------
// Reading: every message

struct ErrorCase
{
    const char* name;
    std::string text;
    // Compared in full, down to the final full stop: the end-of-input message for an object has
    // none, while the one for an array does.
    std::string message;
};

class JsonErrors : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P (JsonErrors, ReportsTheFirstError)
{
    Variant value;
    const Result result = JSON::parse (String (GetParam().text), value);
    EXPECT_FALSE (result.wasOk());
    // A failed parse carries code 0, so callers have to tell errors apart by their message.
    EXPECT_EQ (result.getCode(), 0);
    EXPECT_EQ (result.getMessage().toStdString(), GetParam().message);
}

// After a complete value the parser expects a comma or the closing character, so a missing comma,
// the end of the text and a misspelled word such as "tru" all give the container's message.
// "Unexpected value." is for text that cannot begin a value at all. A number takes in everything
// up to the next separator, so "1:2" and "0x10" are reported whole. Too large a double is refused,
// although too small a one reads as zero. Backslash followed by n is not an accepted escape.
INSTANTIATE_TEST_SUITE_P (
    Cases, JsonErrors,
    ::testing::Values (
        ErrorCase { "rootNumber", "5", "Not a valid JSON root." },
        ErrorCase { "rootTrue", "true", "Not a valid JSON root." },
        ErrorCase { "rootString", "  \"a\"", "Not a valid JSON root." },
        ErrorCase { "objectEnd", "{", "Unexpected end-of-input in object declaration" },
        ErrorCase { "objectEndAfterComma", "{ \"a\" : 1, ", "Unexpected end-of-input in object declaration" },
        ErrorCase { "arrayEnd", "[", "Unexpected end-of-input in object declaration." },
        ErrorCase { "arrayEndAfterComma", "[1, ", "Unexpected end-of-input in object declaration." },
        ErrorCase { "nameEnd", "{ \"abc", "Expected terminating \" char." },
        ErrorCase { "noColon", "{ \"a\" 1 }", "Expected ':' char." },
        ErrorCase { "emptyName", "{ \"\" : 1 }", "Expected object member declaration." },
        ErrorCase { "unquotedName", "{ a : 1 }", "Expected object member declaration." },
        ErrorCase { "missingCommaInObject", "{ \"a\" : 1 \"b\" : 2 }", "Expected object member declaration." },
        ErrorCase { "objectEndAfterValue", "{ \"a\" : 1", "Expected object member declaration." },
        ErrorCase { "misspelledInObject", "{ \"a\" : nul }", "Expected object member declaration." },
        ErrorCase { "missingCommaInArray", "[1 2]", "Expected end of array character ']'." },
        ErrorCase { "arrayEndAfterValue", "[1", "Expected end of array character ']'." },
        ErrorCase { "misspelledInArray", "[tru]", "Expected end of array character ']'." },
        ErrorCase { "unexpectedValue", "[ x ]", "Unexpected value." },
        ErrorCase { "unexpectedValueAtEnd", "{ \"a\" : ", "Unexpected value." },
        ErrorCase { "closingBraceAsValue", "{ \"a\" : }", "Unexpected value." },
        ErrorCase { "twoPoints", "[1.2.3]", "Number format not valid: 1.2.3" },
        ErrorCase { "signOnly", "[-]", "Number format not valid: -" },
        ErrorCase { "exponentWithoutDigits", "[1e]", "Number format not valid: 1e" },
        ErrorCase { "hex", "[0x10]", "Number format not valid: 0x10" },
        ErrorCase { "overflow", "[1e999]", "Number format not valid: 1e999" },
        ErrorCase { "colonInToken", "{ \"a\" : 1:2 }", "Number format not valid: 1:2" },
        ErrorCase { "negativeNan", "[-nan]", "Number format not valid: -nan" },
        ErrorCase { "badEscape", "[\"a\\nb\"]", "Invalid character escaping sequence." },
        ErrorCase { "shortUnicode", "[\"\\u00", "Invalid unicode escaping sequence." },
        ErrorCase { "stringEnd", "[\"abc", "Expected end of string character '\"'." },
        ErrorCase { "backslashAtEnd", "[\"abc\\", "Expected end of string character '\"'." }),
    [] (const auto& info) { return std::string (info.param.name); });

// ---------------------------------------------------------------------------------------------
// Round trips

TEST (JsonRoundTrip, NestedValuesReadBackEqual)
{
    // The doubles used here, 0.75 and 1.5, are exact within six decimals; a longer fraction would
    // not read back equal. The text with quotes and a path makes both escaped characters take
    // part.
    Variant inner = objectOf ({ { "gain", Variant (0.75) },
                                { "name", Variant ("Cr\xC3\xA8me \"Lead\" C:\\presets") },
                                { "flags", Variant (6) },
                                { "on", Variant (true) },
                                { "tags", arrayOf ({ Variant ("a"), Variant ("\xF0\x9F\x8E\xB8"),
                                                     arrayOf ({ Variant (-1), Variant (1.5) }) }) },
                                { "empty", Variant::makeObject() },
                                { "list", Variant::makeArray() } });
    const Variant document =
        objectOf ({ { "program", inner }, { "bank", Variant ("User Presets 1") }, { "version", Variant (3) } });

    const String text = JSON::write (document);
    Variant back;
    ASSERT_TRUE (JSON::parse (text, back).wasOk());
    EXPECT_TRUE (back == document) << text.toStdString();
    // Writing the value again must give the same text, which also catches a changed member order.
    EXPECT_EQ (JSON::write (back).toStdString(), text.toStdString());
}

struct RoundTripCase
{
    const char* name;
    Variant value;
    // Differs from value where the written form cannot hold everything: 0.1234567 comes back as
    // 0.123457.
    Variant readBack;
};

class JsonScalarRoundTrip : public ::testing::TestWithParam<RoundTripCase>
{
};

TEST_P (JsonScalarRoundTrip, ReadsBackAsDocumented)
{
    const Variant array = arrayOf ({ GetParam().value });
    Variant back;
    ASSERT_TRUE (JSON::parse (JSON::write (array), back).wasOk());
    const Variant& value = element (back, 0);
    const Variant& expected = GetParam().readBack;
    // The type is compared on its own, because writing can change it, as with a double zero.
    ASSERT_EQ (value.getType(), expected.getType()) << written (array);
    if (! expected.isNull())
    {
        EXPECT_TRUE (value == expected) << written (array);
    }
}

// 0.0 is written as "0" and comes back as an integer, while 1e-7 is written as "0.000000" and
// stays a double, now zero. The string of backslashes and quotes checks that the escapes added in
// writing are exactly those removed in reading. Text that merely looks like a unicode escape must
// come back undecoded, as its backslash is doubled on the way out.
INSTANTIATE_TEST_SUITE_P (
    Cases, JsonScalarRoundTrip,
    ::testing::Values (RoundTripCase { "integer", Variant (123456), Variant (123456) },
                       RoundTripCase { "intMinimum", Variant (-2147483647 - 1), Variant (-2147483647 - 1) },
                       RoundTripCase { "doubleSixDecimals", Variant (0.1234567), Variant (0.123457) },
                       RoundTripCase { "doubleZeroBecomesInteger", Variant (0.0), Variant (0) },
                       RoundTripCase { "tinyDoubleBecomesZeroDouble", Variant (1e-7), Variant (0.0) },
                       RoundTripCase { "stringSpecials", Variant ("\\\"\\\\\"\t\r\n"), Variant ("\\\"\\\\\"\t\r\n") },
                       RoundTripCase { "backslashU", Variant ("\\u0041"), Variant ("\\u0041") },
                       RoundTripCase { "nullString", Variant (String()), Variant() },
                       RoundTripCase { "emptyString", Variant (String ("")), Variant (String ("")) },
                       RoundTripCase { "boolean", Variant (false), Variant (false) }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (JsonRoundTrip, NullStringReadsBackAsNullVariant)
{
    Variant back;
    // Null and empty strings part ways here: the first loses its string type altogether, the
    // second remains a string that is empty but not null.
    ASSERT_TRUE (JSON::parse (JSON::write (arrayOf ({ Variant (String()) })), back).wasOk());
    EXPECT_TRUE (element (back, 0).isNull());
    ASSERT_TRUE (JSON::parse (JSON::write (arrayOf ({ Variant (String ("")) })), back).wasOk());
    ASSERT_TRUE (element (back, 0).isString());
    EXPECT_FALSE (element (back, 0).getString().isNull());
    EXPECT_TRUE (element (back, 0).getString().isEmpty());
}

TEST (JsonRoundTrip, BytesThatAreNotUtf8SurviveWriting)
{
    // Names and texts without escapes are read unchanged; writing must not cut the document at a
    // byte that does not decode (0xFF decodes as the end of a text).
    const std::string text = std::string ("{ \"n\xFF\x80\" : \"v\xF8\xC0\x80\", \"next\" : 1 }");
    Variant value;
    ASSERT_TRUE (JSON::parse (String (text.data(), text.size()), value).wasOk());
    // The text already has the writer's own spacing, so writing the parsed value must give it back
    // byte for byte. "next" stands after the odd bytes to show that the rest of the document
    // follows them.
    EXPECT_EQ (JSON::write (value).toStdString(), text);
    Variant back;
    ASSERT_TRUE (JSON::parse (JSON::write (value), back).wasOk());
    EXPECT_TRUE (back == value);
    EXPECT_EQ (back.getProperty (String ("next")).getInt(), 1);
}

class JsonNonFinite : public ::testing::TestWithParam<double>
{
};

TEST_P (JsonNonFinite, IsWrittenAsNullAndReadsBackAsNull)
{
    // The member after the number shows that the output carries on normally. Infinity and NaN have
    // no form in JSON, and the parser refuses words such as nan, so null keeps the document
    // readable.
    const Variant document = objectOf ({ { "v", Variant (GetParam()) }, { "next", Variant (1) } });
    EXPECT_EQ (written (document), "{ \"v\" : null, \"next\" : 1 }");
    Variant back;
    ASSERT_TRUE (JSON::parse (JSON::write (document), back).wasOk());
    EXPECT_TRUE (back.getProperty (String ("v")).isNull());
    EXPECT_EQ (back.getProperty (String ("next")).getInt(), 1);
}

INSTANTIATE_TEST_SUITE_P (Values, JsonNonFinite,
                          ::testing::Values (std::numeric_limits<double>::infinity(),
                                             -std::numeric_limits<double>::infinity(),
                                             std::numeric_limits<double>::quiet_NaN()));

TEST (JsonRoundTrip, NonFiniteTokensAreRefused)
{
    Variant back;
    EXPECT_TRUE (JSON::parse (String ("[ -inf ]"), back).failed());
    EXPECT_TRUE (JSON::parse (String ("[ nan ]"), back).failed());
}

// Every number reads as the correctly rounded value of its text, whatever its length: short plain
// numbers (read by a division) and every other form (read by the full conversion) alike, and a
// number without point or exponent reads as an integer.
TEST (JSONTest, NumbersReadAsTheirCorrectlyRoundedValues)
{
    // Picked for their edges: 9007199254740993 is 2^53 + 1, halfway between two doubles, and has
    // to round to the even one, 9007199254740992. "-0" has no point and so is the integer 0, while
    // "-0.000000" must keep its sign as a double.
    std::vector<std::string> tokens = { "0",
                                        "-0",
                                        "+7",
                                        "007",
                                        "123456789",
                                        "-999999999",
                                        "1234567890",
                                        "0.250000",
                                        "-0.000000",
                                        "0.1",
                                        "3.14159265358979",
                                        "123456789012345.6",
                                        "0.0000000000000001",
                                        "9007199254740993.0",
                                        "1e3",
                                        "2.5E-3",
                                        "+0.5",
                                        "-12.75" };
    // A fixed start value makes the 2000 generated tokens the same in every run, so a failure can
    // be repeated.
    std::uint64_t state = 12345;
    for (int i = 0; i < 2000; ++i)
    {
        // Unsigned arithmetic wraps at 64 bits by definition, which this generator depends on. The
        // lengths and digits are taken from the high bits, since the low bits of such a sequence
        // repeat after short periods.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Gives 1 to 9 digits before the point and 1 to 15 after it, 24 at most, so both short and
        // long numbers occur.
        const int wholeDigits = 1 + static_cast<int> ((state >> 33) % 9);
        const int fractionDigits = 1 + static_cast<int> ((state >> 40) % 15);
        std::string token = (state >> 60) % 2 == 0 ? "" : "-";
        std::uint64_t digits = state;
        for (int d = 0; d < wholeDigits + fractionDigits; ++d, digits = digits * 2862933555777941757ULL + 3037000493ULL)
        {
            // At least one fraction digit exists, so this point is reached once in each token and
            // the generated numbers are all doubles. The whole part may start with zeros, which
            // the parser accepts.
            if (d == wholeDigits)
                token += '.';
            // The shift leaves a value from 0 to 31, and the remainder is taken before '0' is
            // added, so the result is a digit.
            token += static_cast<char> ('0' + (digits >> 59) % 10);
        }
        tokens.push_back (token);
    }

    for (const auto& token : tokens)
    {
        // Stored as a Variant of its own, because the parsed array is a temporary that is gone
        // after this statement.
        const Variant value = parsed ("[ " + token + " ]").getElements()->getFirst();
        const bool integer = token.find_first_of (".eE") == std::string::npos;
        ASSERT_EQ (value.isInt(), integer) << token;
        // std::from_chars does not accept a leading plus sign, so it is skipped; a minus sign is
        // understood.
        const char* first = token.data() + (token[0] == '+' ? 1 : 0);
        if (integer)
        {
            // std::stoi reads in base 10, so "007" is 7, and the integer tokens listed all fit in
            // an int.
            EXPECT_EQ (value.getInt(), std::stoi (token)) << token;
            continue;
        }
        double expected = 0.0;
        // The reference value comes from the standard library, which rounds to the nearest double,
        // so the comparison below can ask for exact equality with no tolerance.
        std::from_chars (first, token.data() + token.size(), expected);
        EXPECT_EQ (std::signbit (value.getDouble()), std::signbit (expected)) << token;
        EXPECT_EQ (value.getDouble(), expected) << token;
    }
}
