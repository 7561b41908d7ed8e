/*
 * Checks AES-128 in ECB and CBC mode against published vectors, then its padding, key length
 * handling, refusals and round trips. Test data starts as hex text or filled byte vectors, is
 * copied into heap blocks by the helpers, and comes back as a vector for comparison. A block's
 * capacity serves as the length of its content, so the size checks read getCapacity. Encryption
 * takes the key as a heap block, while decryption takes a raw pointer with a length, which is why
 * many tests hold the same key in both forms.
 */
#include "framework/core/Aes128.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;

// Two digits make one byte, and an odd last digit is dropped: "0a1" gives the single byte 0x0a.
Bytes fromHex (const std::string& hex)
{
    Bytes bytes;
    // Written as i + 1 < size because size - 1 would wrap around for an empty string.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back (static_cast<unsigned char> (std::stoi (hex.substr (i, 2), nullptr, 16)));
    return bytes;
}

// Allocates exactly bytes.size(), since the code under test and toBytes take the capacity as the
// data length; spare room would count as content.
void assign (Norvex::HeapBlock<unsigned char>& block, const Bytes& bytes)
{
    block.allocate (static_cast<int64_t> (bytes.size()));
    // An empty vector may hand out a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (! bytes.empty())
        std::memcpy (block.getData(), bytes.data(), bytes.size());
}

Bytes toBytes (const Norvex::HeapBlock<unsigned char>& block)
{
    // An empty block has no data to point into, so it maps to an empty vector, which lets
    // zero-length results be compared like others.
    if (block.getCapacity() <= 0)
        return {};
    return Bytes (block.getData(), block.getData() + block.getCapacity());
}

// Clamps count to the size, so an output that came out too short fails the comparison instead of
// being read past its end.
Bytes head (const Bytes& bytes, size_t count)
{
    return Bytes (bytes.begin(), bytes.begin() + static_cast<long> (std::min (count, bytes.size())));
}

const std::string nistKey = "2b7e151628aed2a6abf7158809cf4f3c";
// Adjacent literals join into one string of 128 digits, that is 64 bytes or four blocks.
const std::string nistPlain = "6bc1bee22e409f96e93d7e117393172a"
                              "ae2d8a571e03ac9c9eb76fac45af8e51"
                              "30c81c46a35ce411e5fbc1191a0a52ef"
                              "f69f2445df4f9b17ad2b417be66c3710";

// Holds hex text; cipher covers just the length of plain, without the padding block that
// encryption appends.
struct BlockVector
{
    // Becomes the suffix of the test name, so it must be unique within the suite and made of
    // characters GoogleTest accepts there.
    const char* name;
    std::string key;
    std::string plain;
    std::string cipher;
};

class Aes128BlockVectors : public ::testing::TestWithParam<BlockVector>
{
};

TEST_P (Aes128BlockVectors, EcbFirstBlockMatchesReference)
{
    const auto& v = GetParam();
    Norvex::HeapBlock<unsigned char> key, out;
    assign (key, fromHex (v.key));
    const Bytes plain = fromHex (v.plain);
    ASSERT_TRUE (Norvex::aes128EncryptEcb (plain.data(), static_cast<int64_t> (plain.size()), out, key));
    // The vectors are whole blocks, and padding then adds a full block: 16 bytes become 32, and 64
    // become 80. The next check cuts that extra block off, because the published vectors have no
    // padding.
    ASSERT_EQ (out.getCapacity(), static_cast<int64_t> (plain.size()) + 16);
    EXPECT_EQ (head (toBytes (out), plain.size()), fromHex (v.cipher));
}

INSTANTIATE_TEST_SUITE_P (Fips197AndSp80038a, Aes128BlockVectors,
                          ::testing::Values (BlockVector { "AppendixB", nistKey, "3243f6a8885a308d313198a2e0370734",
                                                           "3925841d02dc09fbdc118597196a0b32" },
                                             BlockVector { "AppendixC1", "000102030405060708090a0b0c0d0e0f",
                                                           "00112233445566778899aabbccddeeff",
                                                           "69c4e0d86a7b0430d8cdb78070b4c55a" },
                                             BlockVector { "EcbF11", nistKey, nistPlain,
                                                           "3ad77bb40d7a3660a89ecaf32466ef97"
                                                           "f5d3d58503b9699de785895a96fdbaaf"
                                                           "43b1cd7f598ece23881b00e3ed030688"
                                                           "7b0c785e27e8ad3f8223207104725dd4" }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (Aes128, CbcMatchesSp80038aAndRoundTrips)
{
    Norvex::HeapBlock<unsigned char> key, cipher, plainOut;
    assign (key, fromHex (nistKey));
    const Bytes iv = fromHex ("000102030405060708090a0b0c0d0e0f");
    const Bytes plain = fromHex (nistPlain);
    ASSERT_TRUE (Norvex::aes128EncryptCbc (plain.data(), 64, cipher, key, iv.data(), 16));
    ASSERT_EQ (cipher.getCapacity(), 80);
    EXPECT_EQ (head (toBytes (cipher), 64), fromHex ("7649abac8119b246cee98e9b12e9197d"
                                                     "5086cb9b507219ee95db113a917678b2"
                                                     "73bed6b8e3c1743b7116e69e22229516"
                                                     "3ff1caa1681fac09120eca307586e1a7"));
    const Bytes keyBytes = fromHex (nistKey);
    // Decryption gets the full 80 bytes; it needs the padding block to work back to the 64 bytes
    // of plain text.
    ASSERT_TRUE (Norvex::aes128DecryptCbc (cipher, plainOut, keyBytes.data(), 16, iv.data(), 16));
    EXPECT_EQ (toBytes (plainOut), plain);
}

// The padded size is (length / 16 + 1) * 16, so there is at least one pad byte: 15 gives 16, but
// 16 already gives 32.
TEST (Aes128, PaddedSizes)
{
    Norvex::HeapBlock<unsigned char> key, out;
    assign (key, fromHex (nistKey));
    // As long as the largest length in the table, so no case reads beyond it.
    const Bytes data (32, 0x5a);
    for (const auto& [length, expected] : std::vector<std::pair<int64_t, int64_t>> {
             { 0, 16 }, { 1, 16 }, { 15, 16 }, { 16, 32 }, { 17, 32 }, { 32, 48 } })
    {
        ASSERT_TRUE (Norvex::aes128EncryptEcb (data.data(), length, out, key));
        EXPECT_EQ (out.getCapacity(), expected) << length;
    }
}

TEST (Aes128, EmptyPlainTextIsOneBlockOfPaddingAndDecryptsToNothing)
{
    Norvex::HeapBlock<unsigned char> key, cipher, plain;
    assign (key, fromHex (nistKey));
    // A null input pointer is accepted when the length is 0.
    ASSERT_TRUE (Norvex::aes128EncryptEcb (nullptr, 0, cipher, key));
    ASSERT_EQ (cipher.getCapacity(), 16);
    const Bytes keyBytes = fromHex (nistKey);
    // Fills the output with seven old bytes, so that a capacity of 0 afterwards must come from the
    // decryption.
    assign (plain, Bytes (7, 1));
    ASSERT_TRUE (Norvex::aes128DecryptEcb (cipher, plain, keyBytes.data(), 16));
    EXPECT_EQ (plain.getCapacity(), 0);
}

// Lengths 0 to 40 cross the block boundaries at 16 and 32 and include partial last blocks. The
// blocks are reused, so a result must not keep bytes from the longer or shorter run before it.
TEST (Aes128, RoundTripsEveryLengthInBothModes)
{
    Norvex::HeapBlock<unsigned char> key, cipher, plain;
    const Bytes keyBytes = fromHex ("000102030405060708090a0b0c0d0e0f");
    assign (key, keyBytes);
    const Bytes iv = fromHex ("f0e1d2c3b4a5968778695a4b3c2d1e0f");
    Bytes data;
    for (int length = 0; length <= 40; ++length)
    {
        data.resize (static_cast<size_t> (length));
        // Mixing in the length makes the content differ from run to run; the cast wraps at 256, so
        // i = 39 with length 40 gives 313, stored as 57.
        for (int i = 0; i < length; ++i)
            data[static_cast<size_t> (i)] = static_cast<unsigned char> (i * 7 + length);
        ASSERT_TRUE (Norvex::aes128EncryptEcb (data.data(), length, cipher, key));
        ASSERT_TRUE (Norvex::aes128DecryptEcb (cipher, plain, keyBytes.data(), 16));
        EXPECT_EQ (toBytes (plain), data) << "ECB " << length;
        ASSERT_TRUE (Norvex::aes128EncryptCbc (data.data(), length, cipher, key, iv.data(), 16));
        ASSERT_TRUE (Norvex::aes128DecryptCbc (cipher, plain, keyBytes.data(), 16, iv.data(), 16));
        EXPECT_EQ (toBytes (plain), data) << "CBC " << length;
    }
}

// CBC XORs the first block with the vector, and zeros change nothing, so block one equals ECB.
// Later blocks are XORed with the preceding cipher block, so the full outputs must differ.
TEST (Aes128, CbcWithZeroVectorStartsLikeEcb)
{
    Norvex::HeapBlock<unsigned char> key, ecb, cbc;
    assign (key, fromHex (nistKey));
    const Bytes plain = fromHex (nistPlain);
    const Bytes zero (16, 0);
    ASSERT_TRUE (Norvex::aes128EncryptEcb (plain.data(), 64, ecb, key));
    ASSERT_TRUE (Norvex::aes128EncryptCbc (plain.data(), 64, cbc, key, zero.data(), 16));
    EXPECT_EQ (head (toBytes (cbc), 16), head (toBytes (ecb), 16));
    EXPECT_NE (toBytes (cbc), toBytes (ecb));
}

TEST (Aes128, ShortKeysAreZeroExtendedAndLongKeysCut)
{
    const Bytes plain = fromHex ("00112233445566778899aabbccddeeff");
    Bytes tenBytes = fromHex ("0102030405060708090a");
    Bytes padded = tenBytes;
    padded.resize (16, 0);
    Bytes longKey = fromHex (nistKey);
    // Copied before the insert below, which extends longKey to 32 bytes.
    const Bytes sixteen = longKey;
    longKey.insert (longKey.end(), 16, 0xee);

    // Uses EXPECT_TRUE because the ASSERT macros return without a value, which a lambda returning
    // Bytes cannot do.
    const auto encryptWith = [&] (const Bytes& keyBytes)
    {
        Norvex::HeapBlock<unsigned char> key, out;
        assign (key, keyBytes);
        EXPECT_TRUE (Norvex::aes128EncryptEcb (plain.data(), 16, out, key));
        return toBytes (out);
    };
    EXPECT_EQ (encryptWith (tenBytes), encryptWith (padded));
    EXPECT_EQ (encryptWith (longKey), encryptWith (sixteen));

    Norvex::HeapBlock<unsigned char> cipher, out;
    assign (cipher, encryptWith (tenBytes));
    // Passes the length 10, so decryption has to extend the short key with zeros just as
    // encryption did.
    ASSERT_TRUE (Norvex::aes128DecryptEcb (cipher, out, tenBytes.data(), 10));
    EXPECT_EQ (toBytes (out), plain);
}

TEST (Aes128, BadPaddingIsReportedAndGivesNoPlainText)
{
    Norvex::HeapBlock<unsigned char> key, cipher, out;
    assign (key, fromHex (nistKey));
    const Bytes plain (40, 0x41);
    ASSERT_TRUE (Norvex::aes128EncryptEcb (plain.data(), 40, cipher, key));

    const Bytes wrongKey = fromHex ("000102030405060708090a0b0c0d0e0f");
    // Old content in the output shows that a failed decryption empties it.
    assign (out, Bytes (5, 9));
    EXPECT_FALSE (Norvex::aes128DecryptEcb (cipher, out, wrongKey.data(), 16));
    EXPECT_EQ (out.getCapacity(), 0);

    // A last block whose pad bytes disagree: encrypt a block that ends in ... 0x02 0x03.
    Bytes forged (16, 0x03);
    // The last byte asks for three pad bytes of value 3, but the one before it is 2.
    forged[14] = 0x02;
    Norvex::HeapBlock<unsigned char> forgedCipher;
    ASSERT_TRUE (Norvex::aes128EncryptEcb (forged.data(), 16, forgedCipher, key));
    // Encrypting 16 bytes appends a valid padding block. Cutting it off makes the forged block the
    // last one, the one whose padding is examined.
    Bytes firstBlockOnly = head (toBytes (forgedCipher), 16);
    assign (forgedCipher, firstBlockOnly);
    const Bytes keyBytes = fromHex (nistKey);
    EXPECT_FALSE (Norvex::aes128DecryptEcb (forgedCipher, out, keyBytes.data(), 16));
    EXPECT_EQ (out.getCapacity(), 0);

    // A pad value of 0 or above 16 is invalid too.
    for (unsigned char last : { static_cast<unsigned char> (0), static_cast<unsigned char> (17) })
    {
        // The whole block repeats the value, so its last byte claims a pad length of 0 or 17,
        // outside 1 to 16.
        Bytes block (16, last);
        ASSERT_TRUE (Norvex::aes128EncryptEcb (block.data(), 16, forgedCipher, key));
        assign (forgedCipher, head (toBytes (forgedCipher), 16));
        EXPECT_FALSE (Norvex::aes128DecryptEcb (forgedCipher, out, keyBytes.data(), 16)) << int (last);
    }
}

TEST (Aes128, MalformedInputsAreRefused)
{
    Norvex::HeapBlock<unsigned char> key, cipher, out;
    assign (key, fromHex (nistKey));
    const Bytes keyBytes = fromHex (nistKey);
    const Bytes iv (16, 0);

    // Cipher text must be a non-empty multiple of 16 bytes: 17 is not whole blocks, and an empty
    // one lacks even the padding block.
    assign (cipher, Bytes (17, 0));
    EXPECT_FALSE (Norvex::aes128DecryptEcb (cipher, out, keyBytes.data(), 16));
    assign (cipher, Bytes());
    EXPECT_FALSE (Norvex::aes128DecryptEcb (cipher, out, keyBytes.data(), 16));
    EXPECT_EQ (out.getCapacity(), 0);

    // One whole block meets the length rule, which leaves the vector lengths, 15 and then 8
    // instead of 16, as the point of the next two calls.
    assign (cipher, Bytes (16, 0));
    EXPECT_FALSE (Norvex::aes128DecryptCbc (cipher, out, keyBytes.data(), 16, iv.data(), 15));
    EXPECT_FALSE (Norvex::aes128EncryptCbc (iv.data(), 16, out, key, iv.data(), 8));
    EXPECT_EQ (out.getCapacity(), 0);
}

// The output grows from 64 to 80 bytes in the block that also holds the input, so the input must
// be consumed before its storage is replaced. Decryption then uses one block for both sides again.
TEST (Aes128, OutputMayAliasTheInput)
{
    Norvex::HeapBlock<unsigned char> key, block;
    const Bytes keyBytes = fromHex (nistKey);
    assign (key, keyBytes);
    const Bytes plain = fromHex (nistPlain);
    assign (block, plain);
    ASSERT_TRUE (Norvex::aes128EncryptEcb (block.getData(), block.getCapacity(), block, key));
    ASSERT_TRUE (Norvex::aes128DecryptEcb (block, block, keyBytes.data(), 16));
    EXPECT_EQ (toBytes (block), plain);
}
} // namespace
