#include "framework/core/HeapBlock.h"
#include "online/client/TavrelClient.h"
#include "online/session/CredentialFile.h"

#include <cstdlib>
#include <cstring>

// Any credential file, as stored bytes and as the text inside a well-enciphered file, restores
// into scratch records without crashing; the registered user's record never holds a session the
// background record lacks.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const juce::String path ("/fuzz/Tolvaris Corvane/.qx");

    Norvex::HeapBlock<unsigned char> stored;
    stored.allocate (static_cast<int64_t> (size));
    if (size > 0)
        std::memcpy (stored.getData(), data, size);
    TavrelClient::ServiceCredentials service, user;
    CredentialFile::restore (stored, path, service, user);

    const auto text = TavrelClient::textFromUtf8 (data, size);
    if (! text)
        return 0;
    Norvex::HeapBlock<unsigned char> cipher;
    CredentialFile::encipher (*text, path, cipher);
    TavrelClient::ServiceCredentials textService, textUser;
    CredentialFile::restore (cipher, path, textService, textUser);
    if (textUser.holdsSession() && ! textService.holdsSession())
        std::abort();
    return 0;
}
