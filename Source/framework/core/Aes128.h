#pragma once

#include "framework/core/HeapBlock.h"

#include <cstdint>

namespace Norvex
{
// AES-128 (FIPS-197) in ECB and CBC mode with PKCS#7 padding.
//
// The key is the caller's first 16 bytes; a shorter key is completed with zero bytes.
// Encryption always appends 1 to 16 padding bytes, so the output is a whole number of blocks.
// Decryption checks the padding: when the input is not a whole, non-empty number of blocks, the
// vector is not 16 bytes, or the padding is not valid (wrong key, damaged data), the output is
// emptied and the result is false, so callers never receive garbage as plain text.
// The functions keep no state and may be called from any thread.

bool aes128EncryptEcb (const unsigned char* plain, int64_t length, HeapBlock<unsigned char>& output,
                       const HeapBlock<unsigned char>& key);

bool aes128EncryptCbc (const unsigned char* plain, int64_t length, HeapBlock<unsigned char>& output,
                       const HeapBlock<unsigned char>& key, const unsigned char* iv, int64_t ivLength);

bool aes128DecryptEcb (const HeapBlock<unsigned char>& cipher, HeapBlock<unsigned char>& output,
                       const unsigned char* key, int64_t keyLength);

bool aes128DecryptCbc (const HeapBlock<unsigned char>& cipher, HeapBlock<unsigned char>& output,
                       const unsigned char* key, int64_t keyLength, const unsigned char* iv, int64_t ivLength);
} // namespace Norvex
