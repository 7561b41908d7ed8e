/*
 * Checks Base64 encoding and decoding against fixed pairs, malformed texts, the full alphabet and
 * random bytes of many lengths. The decoder returns an optional that is empty for a text it
 * refuses, so the tests check has_value() or dereference only texts known to be valid.
 */
#include "framework/core/Base64.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace
{
std::string asText (const std::vector<uint8_t>& bytes)
{
    return std::string (bytes.begin(), bytes.end());
}

struct KnownPair
{
    const char* plain;
    const char* encoded;
};

// RFC 4648 section 10 test vectors.
class Base64KnownPairs : public ::testing::TestWithParam<KnownPair>
{
};

TEST_P (Base64KnownPairs, EncodesAndDecodesTheReferenceText)
{
    const std::string plain = GetParam().plain;
    EXPECT_EQ (Norvex::base64Encode (plain.data(), plain.size()), GetParam().encoded);

    const auto decoded = Norvex::base64Decode (GetParam().encoded);
    ASSERT_TRUE (decoded.has_value());
    EXPECT_EQ (asText (*decoded), plain);
}

INSTANTIATE_TEST_SUITE_P (Rfc4648, Base64KnownPairs,
                          ::testing::Values (KnownPair { "", "" }, KnownPair { "f", "Zg==" },
                                             KnownPair { "fo", "Zm8=" }, KnownPair { "foo", "Zm9v" },
                                             KnownPair { "foob", "Zm9vYg==" }, KnownPair { "fooba", "Zm9vYmE=" },
                                             KnownPair { "foobar", "Zm9vYmFy" }));

// One fault refuses the whole text, even after a valid group. The cases cover lengths that are not
// a multiple of four, padding in the wrong place or followed by more text, whitespace, and the URL
// alphabet's - and _.
TEST (Base64, RejectsMalformedTextsWhole)
{
    for (const char* text :
         { "YQ=A", "YWJ", "Y!Jj", "=QQQ", "YQ==YWJj", "YQ===", "Y===", "====", "YWJj\n", "YW Jj", "YWJ-", "YWJ_" })
        EXPECT_FALSE (Norvex::base64Decode (text).has_value()) << text;
}

TEST (Base64, ReadsPaddedTailsAndTheFullAlphabet)
{
    EXPECT_EQ (asText (*Norvex::base64Decode ("YWJj")), "abc");
    EXPECT_EQ (asText (*Norvex::base64Decode ("YQ==")), "a");

    const auto allSymbols = Norvex::base64Decode ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    ASSERT_TRUE (allSymbols.has_value());
    // 64 symbols of 6 bits each are 384 bits, or 48 bytes.
    EXPECT_EQ (allSymbols->size(), 48u);
    EXPECT_EQ (Norvex::base64Encode (*allSymbols), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
}

TEST (Base64, RandomBytesRoundTripAtEveryTailLength)
{
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 random (7);
    for (size_t length = 0; length < 200; ++length)
    {
        std::vector<uint8_t> bytes (length);
        for (auto& b : bytes)
            b = static_cast<uint8_t> (random());
        const auto text = Norvex::base64Encode (bytes);
        // Each started group of three bytes becomes four characters: 4 bytes give (4 + 2) / 3 = 2
        // groups and so 8 characters, padding included.
        EXPECT_EQ (text.size(), (length + 2) / 3 * 4);
        const auto back = Norvex::base64Decode (text);
        ASSERT_TRUE (back.has_value());
        EXPECT_EQ (*back, bytes);
    }
}
} // namespace
