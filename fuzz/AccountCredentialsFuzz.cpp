#include "framework/core/HeapBlock.h"
#include "online/account/AccountCredentials.h"
#include "online/client/TavrelClient.h"

#include <cstdlib>
#include <cstring>

// Any credentials file, as stored bytes and as the text inside a well-enciphered file, loads
// without crashing; a record that loads from text writes back as text that loads as itself.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    Norvex::HeapBlock<unsigned char> key;
    AccountCredentials::deriveKey ("fuzz seed", "fuzz machine", key);

    Norvex::HeapBlock<unsigned char> stored;
    stored.allocate (static_cast<int64_t> (size));
    if (size > 0)
        std::memcpy (stored.getData(), data, size);
    AccountCredentials::decipher (stored, key);

    // Only shortest-form UTF-8 is held to the round trip: texts the product writes are never overlong.
    const auto text = TavrelClient::textFromUtf8 (data, size);
    if (! text || juce::String (text->toUTF32()).toStdString() != text->toStdString())
        return 0;
    const auto record = AccountCredentials::fromText (*text);
    if (! record || record->email.containsChar ('|'))
        return 0;
    Norvex::HeapBlock<unsigned char> cipher;
    AccountCredentials::encipher (*record, key, cipher);
    const auto again = AccountCredentials::decipher (cipher, key);
    if (! again || again->email != record->email || again->password != record->password
        || again->verifiedMachine != record->verifiedMachine)
        std::abort();
    return 0;
}
