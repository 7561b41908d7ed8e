#pragma once

#include "framework/core/HeapBlock.h"

#include <juce_core/juce_core.h>

#include <optional>

// The account credentials file: the text e-mail + "|" + password + "|" + "true"/"false" (the
// verified-machine flag), AES-128-ECB with PKCS#7 padding, no header. The key is the first 16
// bytes of SHA-256 (seed + machine fingerprint), so a copied file does not open on another machine.
namespace AccountCredentials
{
struct Record
{
    juce::String email;
    juce::String password;
    bool verifiedMachine = false;
};

juce::String toText (const Record& record);

// The e-mail runs to the first "|"; with two or more "|" the flag follows the last one and the
// password lies between, so a password holding "|" reads back whole; with one "|" the rest is the
// password and the flag is false. Nothing for a text without "|".
std::optional<Record> fromText (const juce::String& text);

void deriveKey (const juce::String& seed, const juce::String& fingerprint, Norvex::HeapBlock<unsigned char>& key);

void encipher (const Record& record, const Norvex::HeapBlock<unsigned char>& key,
               Norvex::HeapBlock<unsigned char>& cipher);

// Nothing when the bytes do not decipher under the key, are not UTF-8 or hold no "|".
std::optional<Record> decipher (const Norvex::HeapBlock<unsigned char>& bytes,
                                const Norvex::HeapBlock<unsigned char>& key);
} // namespace AccountCredentials
