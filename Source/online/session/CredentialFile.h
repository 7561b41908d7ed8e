#pragma once

#include "framework/core/HeapBlock.h"
#include "online/client/ServiceCredentials.h"

#include <juce_core/juce_core.h>

// The credential file keeps the background service session between runs: five fields joined by
// "|" (token, account e-mail, product version, user name, anonymous flag), enciphered with
// AES-128-ECB under the key the product keys derive from the file's path.
namespace CredentialFile
{
// The five-field text of `service`; the flag is "false" only when its user name is set and equals
// the one of `user` (compared from copies: the two records are never locked together).
juce::String buildText (TavrelClient::ServiceCredentials& service, TavrelClient::ServiceCredentials& user);

// Enciphers the text for the file at `path`.
void encipher (const juce::String& text, const juce::String& path, Norvex::HeapBlock<unsigned char>& cipher);

// Deciphers the file's bytes and fills the records from them: `service` with token, e-mail, user
// name and product version; `user` as well unless the session is anonymous. False when the bytes
// do not decipher or hold no "|": nothing is restored then.
bool restore (const Norvex::HeapBlock<unsigned char>& fileBytes, const juce::String& path,
              TavrelClient::ServiceCredentials& service, TavrelClient::ServiceCredentials& user);
} // namespace CredentialFile
