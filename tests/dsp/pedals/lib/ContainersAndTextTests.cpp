/*
 * Pins down the edge behaviour of the pedal library's containers and text helpers. Array tests
 * build small arrays, apply one operation and compare the remaining elements in order; they also
 * cover growth, null values and the return values of additions and removals. The pointer array
 * adds a move that can use up an empty slot. The text tests cover number formatting, null against
 * empty strings, searching, and UTF-8 in both directions.
 */
#include "dsp/pedals/lib/Containers.h"
#include "dsp/pedals/lib/Text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace NorvexLib;

std::vector<int> contents (const Array<int>& array)
{
    // Copying into a std::vector gives a type GoogleTest can compare and print element by element.
    return std::vector<int> (array.begin(), array.end());
}

Array<int> numbers (std::initializer_list<int> values)
{
    Array<int> array;
    for (int v : values)
        array.append (v);
    return array;
}

TEST (PedalLibArray, CapacityGrowsToThreeHalvesPlusOne)
{
    // Capacity after each insertion into an empty array.
    const std::vector<std::int64_t> expected { 2, 2, 5, 5, 5, 10, 10, 10, 10, 10, 17 };
    Array<int> array;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        array.insertFirst (static_cast<int> (i));
        EXPECT_EQ (array.getCapacity(), expected[i]) << "after insertion " << i + 1;
    }
    // Removals keep the storage; only clear frees it.
    array.removeAndReturnLast();
    array.removeAndReturnFirst();
    EXPECT_EQ (array.getCapacity(), 17);
    array.clear();
    EXPECT_EQ (array.getCapacity(), 0);
}

TEST (PedalLibArray, RemovalsByPositionAndValue)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        std::vector<int> (*run)();
        std::vector<int> expected;
    };
    const Case cases[] = {
        { "removeRange without end",
          []
          {
              auto a = numbers ({ 0, 1, 2, 3, 4 });
              // The second index is excluded here, so 1 and 2 go and 3 stays; passing true below
              // removes 3 as well.
              a.removeRange (1, 3, false);
              return contents (a);
          },
          { 0, 3, 4 } },
        { "removeRange with end",
          []
          {
              auto a = numbers ({ 0, 1, 2, 3, 4 });
              a.removeRange (1, 3, true);
              return contents (a);
          },
          { 0, 4 } },
        { "removeValuesIn",
          []
          {
              auto a = numbers ({ 1, 2, 3, 2, 1 });
              // Both copies of 2 go, while 5, which the array doesn't hold, changes nothing.
              a.removeValuesIn (numbers ({ 2, 5 }));
              return contents (a);
          },
          { 1, 3, 1 } },
        { "removeValuesNotIn",
          []
          {
              auto a = numbers ({ 1, 2, 3, 2, 1 });
              // The survivors keep their order and their duplicates.
              a.removeValuesNotIn (numbers ({ 2, 3 }));
              return contents (a);
          },
          { 2, 3, 2 } },
        { "insertArray",
          []
          {
              auto a = numbers ({ 1, 4 });
              a.insertArray (1, numbers ({ 2, 3 }));
              return contents (a);
          },
          { 1, 2, 3, 4 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.run(), c.expected) << c.name;
}

TEST (PedalLibArray, MatchingAndAddingArrays)
{
    auto single = numbers ({ 7 });
    // The match sits at index 0 of a one-element array, the last position a backward search
    // reaches.
    EXPECT_TRUE (single.removeLastMatching (7));
    EXPECT_EQ (single.size(), 0);

    auto a = numbers ({ 1, 2 });
    const auto capacity = a.getCapacity();
    // Adding nothing reports false and must not enlarge the storage.
    EXPECT_FALSE (a.addArray (Array<int>()));
    EXPECT_EQ (a.getCapacity(), capacity);
    // The 2 already present is added again: this appends and doesn't merge as a set would.
    EXPECT_TRUE (a.addArray (numbers ({ 2, 3 })));
    EXPECT_EQ (a.countMatching (2), 2);
    EXPECT_EQ (contents (a), (std::vector<int> { 1, 2, 2, 3 }));
}

TEST (PedalLibArray, NullVariantsNeverMatch)
{
    Array<Variant> nulls;
    for (int i = 0; i < 3; ++i)
        nulls.append (Variant());
    // A null Variant equals nothing, not even another null, much as NaN does. Searching for null
    // therefore finds nothing, and removing by a null value leaves the array as it was.
    EXPECT_EQ (nulls.countMatching (Variant()), 0);
    EXPECT_FALSE (nulls.removeAllMatching (Variant()));
    EXPECT_EQ (nulls.size(), 3);

    Array<Variant> texts;
    texts.append (Variant ("a"));
    texts.append (Variant (2));
    texts.append (Variant ("a"));
    EXPECT_EQ (texts.countMatching (Variant ("a")), 2);
    EXPECT_EQ (texts.countMatching (Variant (2.0)), 0); // an integer never equals a double
}

TEST (PedalLibArray, NamedVariantsMatchByNameAndValue)
{
    Array<NamedVariant> members;
    members.append (NamedVariant (fromUTF8 ("gain"), Variant (0.5)));
    members.append (NamedVariant (fromUTF8 ("gain"), Variant (0.25)));
    members.append (NamedVariant (fromUTF8 ("tone"), Variant (0.5)));
    members.append (NamedVariant (String(), Variant (0.5)));
    members.append (NamedVariant (fromUTF8 ("off"), Variant()));

    // Both parts must agree: the second member shares only the name and the third only the value.
    EXPECT_EQ (members.countMatching (NamedVariant (fromUTF8 ("gain"), Variant (0.5))), 1);
    EXPECT_EQ (members.countMatching (NamedVariant (String(), Variant (0.5))), 0);     // a name-less member
    EXPECT_EQ (members.countMatching (NamedVariant (fromUTF8 ("off"), Variant())), 0); // a null value

    Array<NamedVariant> copy (members);
    // The nameless and null-valued members at 3 and 4 don't equal even their own copies, so they
    // must go before two arrays can compare equal.
    copy.removeRange (3, 5, false);
    Array<NamedVariant> firstThree (members);
    firstThree.removeRange (3, 5, false);
    EXPECT_TRUE (copy == firstThree);
    EXPECT_TRUE (firstThree.removeFirstMatching (NamedVariant (fromUTF8 ("tone"), Variant (0.5))));
    EXPECT_FALSE (copy == firstThree);
}

TEST (PedalLibPointersArray, MoveFillingGapUsesTheEmptySlotBetween)
{
    int values[5] = {};
    PointersArray<int> pointers (16);
    EXPECT_EQ (pointers.getCapacity(), 16);
    for (int* p : { &values[0], static_cast<int*> (nullptr), &values[2], &values[3], &values[4] })
        pointers.append (p);

    // Moving 3 down to 0: the null slot at 1 absorbs the shift, so only 0 moves up; 3 is left empty.
    pointers.moveFillingGap (3, 0, true);
    const std::vector<int*> expected { &values[3], &values[0], &values[2], nullptr, &values[4] };
    EXPECT_EQ (std::vector<int*> (pointers.begin(), pointers.end()), expected);

    // Without the gap it is a plain move.
    pointers.moveFillingGap (4, 0, false);
    // With no use made of the null slot, the last pointer goes to the front and the four before it
    // each move up by one.
    EXPECT_EQ (pointers[0], &values[4]);
    EXPECT_EQ (pointers[1], &values[3]);

    // Slots 2 and 3 held live pointers before the shrink. Growing again must show them as null,
    // not bring the old pointers back.
    pointers.setCount (2);
    pointers.setCount (4);
    EXPECT_EQ (pointers[2], nullptr);
    EXPECT_EQ (pointers[3], nullptr);
}

TEST (PedalLibText, NumbersAsText)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // Only a true zero prints as a bare 0, with the sign of -0.0 dropped. Other values get six
    // decimals, so 1e-9 rounds to 0.000000 and remains distinguishable from zero.
    for (const auto& c : { Case { 0.0, "0" }, Case { -0.0, "0" }, Case { 0.5, "0.500000" }, Case { -2.25, "-2.250000" },
                           Case { 1e-9, "0.000000" } })
        EXPECT_EQ (fromDouble (c.value).toStdString(), c.text) << c.value;
    EXPECT_EQ (fromInt (-42).toStdString(), "-42");
}

TEST (PedalLibText, JoiningAndSearching)
{
    const String abc = fromUTF8 ("abc");
    // A null String joins as the visible text <null>, unlike an empty one, which adds nothing.
    EXPECT_EQ ((abc + String()).toStdString(), "abc<null>");
    EXPECT_EQ ((abc + "d").toStdString(), "abcd");
    const String joined = concatenate (abc, fromUTF8 (""));
    // Joining an empty text returns the left operand's own buffer, so no characters are copied.
    EXPECT_TRUE (joined.getCharPointer()->sharesBufferWith (*abc.getCharPointer()));

    EXPECT_EQ (lastCharacterIndex (*abc.getCharPointer()), 2);
    EXPECT_EQ (lastCharacterIndex (*fromUTF8 ("").getCharPointer()), -1);
    // The match at 1 is passed over for the later one at 4.
    EXPECT_EQ (fromUTF8 ("abcabc").getCharPointer()->lastIndexOf (*fromUTF8 ("bc").getCharPointer()), 4);
    // The text sought is longer than the text searched, which must give -1 and not a read before
    // the start.
    EXPECT_EQ (abc.getCharPointer()->lastIndexOf (*fromUTF8 ("abcd").getCharPointer()), -1);
}

TEST (PedalLibText, Utf8)
{
    const String e = fromUTF8 ("\xC3\xA9");
    // Length counts characters, so the two bytes C3 A9 count as one; the size in bytes, asked
    // without the terminator, is 2.
    EXPECT_EQ (e.length(), 1);
    EXPECT_EQ (e.getCharPointer()->getSizeInBytes (false), 2u);
    EXPECT_EQ (std::string (e.toUTF8()), "\xC3\xA9");
    EXPECT_EQ (e.getCodePointAt (0), 0xE9);

    struct Case
    {
        uint32_t codePoint;
        const char* bytes;
    };
    // The rows cover encodings of one to four bytes, up to the highest code point. For example
    // 0x20AC splits into 0010, 000010 and 101100, which with the prefixes 1110, 10 and 10 give E2
    // 82 AC.
    for (const auto& c : { Case { 0x41, "A" }, Case { 0xE9, "\xC3\xA9" }, Case { 0x20AC, "\xE2\x82\xAC" },
                           Case { 0x1F600, "\xF0\x9F\x98\x80" }, Case { 0x10FFFF, "\xF4\x8F\xBF\xBF" } })
    {
        const auto withZero = encodeCodePoint (c.codePoint, true);
        ASSERT_NE (withZero, nullptr);
        EXPECT_STREQ (withZero.get(), c.bytes) << std::hex << c.codePoint;
        const auto bare = encodeCodePoint (c.codePoint, false);
        // This form carries no terminating zero, so only the expected number of bytes may be
        // compared; a string comparison would read past the end.
        EXPECT_EQ (std::memcmp (bare.get(), c.bytes, std::strlen (c.bytes)), 0);
    }
    // 0x110000 is the first value beyond the Unicode range, and the result is a null pointer, so
    // callers must check before reading the bytes.
    EXPECT_EQ (encodeCodePoint (0x110000, true), nullptr);
}
} // namespace
