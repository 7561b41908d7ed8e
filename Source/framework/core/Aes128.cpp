/*
 * Encrypts and decrypts byte buffers with AES-128. The lookup tables are computed at compile time,
 * so calls share only read-only data. The public functions hand over to the internal encrypt or
 * decrypt, which expands the key into a KeySchedule for that one call, takes the blocks in order
 * through a private buffer and fills the output only at the end. The vector pointer also selects
 * the mode inside them: null means ECB, anything else means CBC chaining. A failed call leaves the
 * output empty and returns false.
 */
#include "framework/core/Aes128.h"

#include <array>
#include <cstring>
#include <vector>

namespace Norvex
{
namespace
{
constexpr int blockBytes = 16;
constexpr int rounds = 10;

using Table = std::array<unsigned char, 256>;

// Doubles x in GF(2^8). The shift is done in int, so a set top bit lands in bit 8; the cast drops
// it and the 0x1b replaces it. For example 0x80 becomes 0x1b, while 0x57 simply becomes 0xae.
constexpr unsigned char xtime (unsigned char x)
{
    return static_cast<unsigned char> ((x << 1) ^ ((x & 0x80) != 0 ? 0x1b : 0x00));
}

constexpr unsigned char gfMultiply (unsigned char a, unsigned char b)
{
    unsigned char product = 0;
    // Shift-and-add multiplication in which addition is XOR: a doubles for every bit of b and
    // joins the product where that bit is set. For 3 times 3 the product goes 3, then 3 ^ 6 = 5.
    while (b != 0)
    {
        if ((b & 1) != 0)
            product ^= a;
        a = xtime (a);
        b = static_cast<unsigned char> (b >> 1);
    }
    return product;
}

constexpr unsigned char rotateLeft (unsigned char x, int n)
{
    return static_cast<unsigned char> ((x << n) | (x >> (8 - n)));
}

// The S-box is the multiplicative inverse in GF(2^8) followed by the affine map of FIPS-197 5.1.1;
// building it here avoids hand-typed tables.
constexpr Table makeSBox()
{
    Table box {};
    for (int value = 0; value < 256; ++value)
    {
        // x^254 is the inverse of x in GF(2^8) (and maps 0 to 0): x^254 = x^2 * x^4 * ... * x^128.
        unsigned char inverse = 1;
        unsigned char power = static_cast<unsigned char> (value);
        // Each pass squares power before using it, so the factors are x^2, x^4, up to x^128, whose
        // exponents add up to 254.
        for (int bit = 1; bit < 8; ++bit)
        {
            power = gfMultiply (power, power);
            inverse = gfMultiply (inverse, power);
        }
        // The input 0 has inverse 0 and gives 0x63. The input 1 is its own inverse: 0x01 ^ 0x02 ^
        // 0x04 ^ 0x08 ^ 0x10 is 0x1f, and with 0x63 that gives 0x7c.
        box[value] = static_cast<unsigned char> (inverse ^ rotateLeft (inverse, 1) ^ rotateLeft (inverse, 2)
                                                 ^ rotateLeft (inverse, 3) ^ rotateLeft (inverse, 4) ^ 0x63);
    }
    return box;
}

// Works only because the S-box is a permutation: every slot is then written exactly once. As
// box[0] is 0x63, inverse[0x63] becomes 0.
constexpr Table makeInverse (const Table& box)
{
    Table inverse {};
    for (int value = 0; value < 256; ++value)
        inverse[box[value]] = static_cast<unsigned char> (value);
    return inverse;
}

constexpr Table makeMultiplication (unsigned char factor)
{
    Table table {};
    for (int value = 0; value < 256; ++value)
        table[value] = gfMultiply (static_cast<unsigned char> (value), factor);
    return table;
}

constexpr Table sBox = makeSBox();
constexpr Table inverseSBox = makeInverse (sBox);
// Factors 2 and 3 serve mixColumns; 9, 11, 13 and 14 serve inverseMixColumns. A lookup replaces
// the multiplication loop for every byte of every round.
constexpr Table mul2 = makeMultiplication (2);
constexpr Table mul3 = makeMultiplication (3);
constexpr Table mul9 = makeMultiplication (9);
constexpr Table mul11 = makeMultiplication (11);
constexpr Table mul13 = makeMultiplication (13);
constexpr Table mul14 = makeMultiplication (14);

// Stops the build if a change to the field arithmetic or to the affine step breaks the table.
static_assert (sBox[0x00] == 0x63 && sBox[0x53] == 0xed && sBox[0xff] == 0x16);

using Block = std::array<unsigned char, blockBytes>;

// Expanded round keys for one key, with the block transforms that use them. Both directions read
// the same words; decryption walks them from the last round key to the first.
class KeySchedule
{
public:
    KeySchedule (const unsigned char* key, int64_t keyLength)
    {
        unsigned char cipherKey[blockBytes] = {};
        if (key != nullptr && keyLength > 0)
            std::memcpy (cipherKey, key, static_cast<size_t> (keyLength < blockBytes ? keyLength : blockBytes));
        std::memcpy (words.data(), cipherKey, blockBytes);

        unsigned char roundConstant = 1;
        // Produces 40 further words of 4 bytes, each the XOR of the word 16 bytes earlier and the
        // previous word. At the start of each round key the previous word is first rotated,
        // substituted and combined with the round constant.
        for (int i = blockBytes; i < static_cast<int> (words.size()); i += 4)
        {
            unsigned char t[4] = { words[i - 4], words[i - 3], words[i - 2], words[i - 1] };
            if (i % blockBytes == 0)
            {
                // The first byte is kept because t[0] is overwritten before t[3] needs its old
                // value.
                const unsigned char first = t[0];
                t[0] = static_cast<unsigned char> (sBox[t[1]] ^ roundConstant);
                t[1] = sBox[t[2]];
                t[2] = sBox[t[3]];
                t[3] = sBox[first];
                // Doubled after use, so the ten round keys take 0x01, 0x02, up to 0x80, then 0x1b
                // and 0x36.
                roundConstant = xtime (roundConstant);
            }
            for (int k = 0; k < 4; ++k)
                words[i + k] = static_cast<unsigned char> (words[i - blockBytes + k] ^ t[k]);
        }
        std::memset (cipherKey, 0, sizeof (cipherKey));
    }

    ~KeySchedule() { std::memset (words.data(), 0, words.size()); }

    KeySchedule (const KeySchedule&) = delete;
    KeySchedule& operator= (const KeySchedule&) = delete;

    void encrypt (Block& state) const
    {
        addRoundKey (state, 0);
        for (int round = 1; round <= rounds; ++round)
        {
            for (auto& b : state)
                b = sBox[b];
            shiftRows (state);
            // The last round leaves out the column mix, and decrypt relies on this: it undoes no
            // mix before its first inverse row shift.
            if (round != rounds)
                mixColumns (state);
            addRoundKey (state, round);
        }
    }

    void decrypt (Block& state) const
    {
        addRoundKey (state, rounds);
        // Undoes encrypt step by step in reverse. In encrypt the key is added after the column
        // mix, so here the key comes off first and the mix is undone next. Round 0 has only a key
        // addition, hence no inverse mix.
        for (int round = rounds - 1; round >= 0; --round)
        {
            inverseShiftRows (state);
            for (auto& b : state)
                b = inverseSBox[b];
            addRoundKey (state, round);
            if (round != 0)
                inverseMixColumns (state);
        }
    }

private:
    // Eleven round keys of 16 bytes each.
    std::array<unsigned char, blockBytes*(rounds + 1)> words {};

    void addRoundKey (Block& state, int round) const
    {
        for (int i = 0; i < blockBytes; ++i)
            state[i] ^= words[round * blockBytes + i];
    }

    // The state is column-major: byte r + 4c is row r of column c.
    static void shiftRows (Block& s)
    {
        // The copy is needed because the bytes move within the same block. Row r moves r columns
        // to the left: byte 1 takes byte 5, and byte 13 wraps round to take byte 1. Row 0 stays.
        const Block t = s;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                s[r + 4 * c] = t[r + 4 * ((c + r) % 4)];
    }

    static void inverseShiftRows (Block& s)
    {
        // Exact opposite of shiftRows, with the index arithmetic on the destination: byte 5 takes
        // byte 1 back.
        const Block t = s;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                s[r + 4 * ((c + r) % 4)] = t[r + 4 * c];
    }

    static void mixColumns (Block& s)
    {
        for (int c = 0; c < 4; ++c)
        {
            unsigned char* col = s.data() + 4 * c;
            // All four inputs are read before the first write, since each output byte depends on
            // the whole old column. A column 1, 0, 0, 0 becomes 2, 1, 1, 3.
            const unsigned char a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
            col[0] = static_cast<unsigned char> (mul2[a0] ^ mul3[a1] ^ a2 ^ a3);
            col[1] = static_cast<unsigned char> (a0 ^ mul2[a1] ^ mul3[a2] ^ a3);
            col[2] = static_cast<unsigned char> (a0 ^ a1 ^ mul2[a2] ^ mul3[a3]);
            col[3] = static_cast<unsigned char> (mul3[a0] ^ a1 ^ a2 ^ mul2[a3]);
        }
    }

    static void inverseMixColumns (Block& s)
    {
        for (int c = 0; c < 4; ++c)
        {
            unsigned char* col = s.data() + 4 * c;
            const unsigned char a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
            // These coefficients form the inverse of the matrix in mixColumns: the column 2, 1, 1,
            // 3 returns to 1, 0, 0, 0.
            col[0] = static_cast<unsigned char> (mul14[a0] ^ mul11[a1] ^ mul13[a2] ^ mul9[a3]);
            col[1] = static_cast<unsigned char> (mul9[a0] ^ mul14[a1] ^ mul11[a2] ^ mul13[a3]);
            col[2] = static_cast<unsigned char> (mul13[a0] ^ mul9[a1] ^ mul14[a2] ^ mul11[a3]);
            col[3] = static_cast<unsigned char> (mul11[a0] ^ mul13[a1] ^ mul9[a2] ^ mul14[a3]);
        }
    }
};

void clearBlock (HeapBlock<unsigned char>& block)
{
    block.release();
}

// Success is judged by the resulting capacity, which must be exactly the size asked for. Callers
// clear the block when this returns false.
bool resizeBlock (HeapBlock<unsigned char>& block, int64_t size)
{
    block.resize (size, block.getCapacity());
    return block.getCapacity() == size;
}

bool encrypt (const unsigned char* plain, int64_t length, HeapBlock<unsigned char>& output,
              const HeapBlock<unsigned char>& key, const unsigned char* iv)
{
    if (length < 0 || (plain == nullptr && length > 0))
    {
        clearBlock (output);
        return false;
    }
    // A length of 20 gets 12 bytes of padding and one of 16 gets a whole extra block. The work
    // buffer starts out filled with the padding value, so copying the plain bytes over its front
    // completes the PKCS#7 layout.
    const int64_t padding = blockBytes - (length % blockBytes);
    const int64_t padded = length + padding;
    // Work on a private copy: the plain bytes may live inside the output block.
    std::vector<unsigned char> work (static_cast<size_t> (padded), static_cast<unsigned char> (padding));
    if (length > 0)
        std::memcpy (work.data(), plain, static_cast<size_t> (length));
    unsigned char* out = work.data();

    // The key is expanded before the output is resized, so the key block is no longer read once
    // the output changes.
    const KeySchedule schedule (key.getData(), key.getCapacity());
    Block chain {};
    if (iv != nullptr)
        std::memcpy (chain.data(), iv, blockBytes);
    for (int64_t offset = 0; offset < padded; offset += blockBytes)
    {
        Block state;
        std::memcpy (state.data(), out + offset, blockBytes);
        // In CBC each plain block is combined with the previous cipher block, the vector standing
        // in for the first. This makes the blocks depend on their order.
        if (iv != nullptr)
            for (int i = 0; i < blockBytes; ++i)
                state[i] ^= chain[i];
        schedule.encrypt (state);
        std::memcpy (out + offset, state.data(), blockBytes);
        chain = state;
    }
    const bool written = resizeBlock (output, padded);
    if (written)
        std::memcpy (output.getData(), out, static_cast<size_t> (padded));
    else
        clearBlock (output);
    std::memset (out, 0, work.size());
    return written;
}

bool decrypt (const HeapBlock<unsigned char>& cipher, HeapBlock<unsigned char>& output, const unsigned char* key,
              int64_t keyLength, const unsigned char* iv)
{
    const int64_t size = cipher.getCapacity();
    if (size <= 0 || size % blockBytes != 0)
    {
        clearBlock (output);
        return false;
    }
    // Work on a private copy: the cipher block may be the output block itself.
    std::vector<unsigned char> plain (static_cast<size_t> (size));
    unsigned char* out = plain.data();
    const unsigned char* in = cipher.getData();

    const KeySchedule schedule (key, keyLength);
    Block chain {};
    if (iv != nullptr)
        std::memcpy (chain.data(), iv, blockBytes);
    for (int64_t offset = 0; offset < size; offset += blockBytes)
    {
        Block state;
        std::memcpy (state.data(), in + offset, blockBytes);
        // Kept before the state is decrypted in place, because the next block is chained with the
        // cipher bytes and not with the plain ones.
        const Block cipherBlock = state;
        schedule.decrypt (state);
        if (iv != nullptr)
            for (int i = 0; i < blockBytes; ++i)
                state[i] ^= chain[i];
        std::memcpy (out + offset, state.data(), blockBytes);
        chain = cipherBlock;
    }

    // PKCS#7: the last byte p (1..16) must be repeated p times.
    const int padding = out[size - 1];
    // The range test comes first and keeps the loop inside the last block. An ending of 3, 3, 3 is
    // accepted and removes three bytes; an ending of 2, 3 is rejected.
    bool valid = padding >= 1 && padding <= blockBytes;
    for (int i = 1; valid && i <= padding; ++i)
        valid = out[size - i] == padding;
    if (! valid)
    {
        std::memset (out, 0, static_cast<size_t> (size));
        clearBlock (output);
        return false;
    }

    const int64_t plainSize = size - padding;
    bool written = true;
    // When the message was only padding, the output is empty and the result is still true. Only
    // the return value tells an empty message from a failure.
    if (plainSize == 0)
        clearBlock (output);
    else if ((written = resizeBlock (output, plainSize)))
        std::memcpy (output.getData(), out, static_cast<size_t> (plainSize));
    else
        clearBlock (output);
    std::memset (out, 0, static_cast<size_t> (size));
    return written;
}
} // namespace

bool aes128EncryptEcb (const unsigned char* plain, int64_t length, HeapBlock<unsigned char>& output,
                       const HeapBlock<unsigned char>& key)
{
    return encrypt (plain, length, output, key, nullptr);
}

bool aes128EncryptCbc (const unsigned char* plain, int64_t length, HeapBlock<unsigned char>& output,
                       const HeapBlock<unsigned char>& key, const unsigned char* iv, int64_t ivLength)
{
    // A null vector has to be refused here, because encrypt would take it as a request for ECB.
    if (iv == nullptr || ivLength != blockBytes)
    {
        clearBlock (output);
        return false;
    }
    return encrypt (plain, length, output, key, iv);
}

bool aes128DecryptEcb (const HeapBlock<unsigned char>& cipher, HeapBlock<unsigned char>& output,
                       const unsigned char* key, int64_t keyLength)
{
    return decrypt (cipher, output, key, keyLength, nullptr);
}

bool aes128DecryptCbc (const HeapBlock<unsigned char>& cipher, HeapBlock<unsigned char>& output,
                       const unsigned char* key, int64_t keyLength, const unsigned char* iv, int64_t ivLength)
{
    // The same guard as for encryption: decrypt would skip the chaining if it were given a null
    // vector.
    if (iv == nullptr || ivLength != blockBytes)
    {
        clearBlock (output);
        return false;
    }
    return decrypt (cipher, output, key, keyLength, iv);
}
} // namespace Norvex
