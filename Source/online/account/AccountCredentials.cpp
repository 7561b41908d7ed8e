#include "online/account/AccountCredentials.h"

#include "common/BlockFiles.h"
#include "framework/core/Aes128.h"
#include "online/client/TavrelClient.h"

#include <juce_cryptography/juce_cryptography.h>

#include <cstring>

namespace AccountCredentials
{
juce::String toText (const Record& record)
{
    return record.email + "|" + record.password + "|" + (record.verifiedMachine ? "true" : "false");
}

std::optional<Record> fromText (const juce::String& text)
{
    const auto first = text.indexOfChar ('|');
    if (first < 0)
        return std::nullopt;
    Record record;
    record.email = text.substring (0, first);
    const auto last = text.lastIndexOfChar ('|');
    if (last == first)
    {
        record.password = text.substring (first + 1);
        return record;
    }
    record.password = text.substring (first + 1, last);
    record.verifiedMachine = text.substring (last + 1) == "true";
    return record;
}

void deriveKey (const juce::String& seed, const juce::String& fingerprint, Norvex::HeapBlock<unsigned char>& key)
{
    const auto digest = juce::SHA256 ((seed + fingerprint).toUTF8()).getRawData();
    key.allocate (16);
    std::memcpy (key.getData(), digest.getData(), 16);
}

void encipher (const Record& record, const Norvex::HeapBlock<unsigned char>& key,
               Norvex::HeapBlock<unsigned char>& cipher)
{
    Norvex::HeapBlock<unsigned char> plain;
    copyStringToBlock (toText (record), plain);
    Norvex::aes128EncryptEcb (plain.getData(), plain.getCapacity(), cipher, key);
}

std::optional<Record> decipher (const Norvex::HeapBlock<unsigned char>& bytes,
                                const Norvex::HeapBlock<unsigned char>& key)
{
    Norvex::HeapBlock<unsigned char> plain;
    if (! Norvex::aes128DecryptEcb (bytes, plain, key.getData(), key.getCapacity()))
        return std::nullopt;
    const auto text = TavrelClient::textFromUtf8 (plain.getData(), static_cast<size_t> (plain.getCapacity()));
    if (! text)
        return std::nullopt;
    return fromText (*text);
}
} // namespace AccountCredentials
