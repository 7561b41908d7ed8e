// Case-insensitive comparison walks both texts code point by code point through the case table;
// it must agree with lower-casing both texts and comparing their bytes, for every kind of text.
#include "framework/core/String.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using Norvex::String;

namespace
{
// What the comparison stands for: both texts lower-cased, then their bytes compared.
int lowerCasedByteOrder (const String& left, const String& right)
{
    const int order = std::strcmp (left.toLowerCase().toUTF8(), right.toLowerCase().toUTF8());
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

String bytes (const std::string& raw)
{
    return String (raw.data(), raw.size());
}

// Texts of every kind the case table and the decoder meet: letters of each range of the table,
// letters outside it, and byte sequences the decoder reads in its own way.
std::vector<String> sampleTexts()
{
    return {
        String(),
        String (""),
        String ("Default"),
        String ("dEFAULT"),
        String ("Default 2"),
        String ("User Preset 1"),
        String ("user preset 1 2"),
        bytes ("\xC3\x84"
               "BC"), // Ä
        bytes ("\xC3\xA4"
               "bc"),       // ä
        bytes ("\xC5\xB8"), // Ÿ U+0178
        bytes ("\xC3\xBF"), // ÿ
        bytes ("\xC4\xB0"), // İ U+0130
        String ("i"),
        bytes ("\xCE\xA9"),         // Ω U+03A9
        bytes ("\xCF\x89"),         // ω
        bytes ("\xE2\x84\xA6"),     // Ω sign U+2126, not in the table
        bytes ("\xD0\x81\xD0\x96"), // ЁЖ
        bytes ("\xD1\x91\xD0\xB6"), // ёж
        bytes ("\xD4\xB1"),         // Ա U+0531
        bytes ("\xD5\xA1"),         // ա
        bytes ("\xE1\x82\xA0"),     // Ⴀ U+10A0
        bytes ("\xE1\x83\x90"),     // ა
        bytes ("\xE1\xBC\x88"),     // Ἀ U+1F08
        bytes ("\xE1\xBC\x80"),     // ἀ
        bytes ("\xE1\xBA\x9E"),     // ẞ U+1E9E, not in the table
        bytes ("\xE2\x92\xB6"),     // Ⓐ U+24B6
        bytes ("\xE2\x93\x90"),     // ⓐ
        bytes ("\xEF\xBC\xA1"),     // Ａ U+FF21
        bytes ("\xEF\xBD\x81"),     // ａ
        bytes ("\xF0\x9F\x8E\xB8"), // a guitar, four bytes
        bytes ("a\x80"),            // a stray continuation byte
        bytes ("a\xC2\x80"),        // the same text in normal form
        bytes ("x\xC0\x80y"),       // an overlong zero ends the text
        String ("x"),
        bytes ("\xF7\xBF\xBF\xBF"
               "b"), // a value above U+10FFFF encodes to nothing
        String ("b"),
        bytes ("\xF8\x88\x80\x80\x80z"),   // a lead byte without value ends the text
        bytes ("\xC3"),                    // a sequence cut by the end
        bytes (std::string ("ab\0cd", 5)), // an embedded zero ends the text
        String ("ab"),
    };
}
} // namespace

TEST (StringCaseInsensitiveOrder, AgreesWithLowerCasedBytesForEveryPair)
{
    const auto texts = sampleTexts();
    for (const auto& left : texts)
        for (const auto& right : texts)
        {
            SCOPED_TRACE (left.toStdString() + " | " + right.toStdString());
            EXPECT_EQ (String::compareIgnoreCase (left.toUTF8(), right), lowerCasedByteOrder (left, right));
            if (! left.isNull() && ! right.isNull())
            {
                EXPECT_EQ (left.equalsIgnoreCase (right), lowerCasedByteOrder (left, right) == 0);
            }
        }
}

// Name lookups run these comparisons once per program of a bank: they must not allocate.
TEST (StringCaseInsensitiveOrder, ComparisonsAllocateNothing)
{
    const auto texts = sampleTexts();
    int results = 0;
    const int allocations = corvane::test::AllocationCounter::countOnThisThread (
        [&]
        {
            for (const auto& left : texts)
                for (const auto& right : texts)
                {
                    results += left.equalsIgnoreCase (right) ? 1 : 0;
                    results += String::compareIgnoreCase (left.toUTF8(), right);
                }
        });
    EXPECT_EQ (allocations, 0);
    EXPECT_GT (results, 0);
}
