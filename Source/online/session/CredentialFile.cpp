#include "online/session/CredentialFile.h"

#include "common/BlockFiles.h"
#include "common/ProductKeys.h"
#include "framework/core/Aes128.h"
#include "online/client/TavrelClient.h"

namespace CredentialFile
{
namespace
{
juce::String copyStoredUserName (TavrelClient::ServiceCredentials& record)
{
    const juce::ScopedLock lock (record.mutex);
    return record.userName;
}
} // namespace

juce::String buildText (TavrelClient::ServiceCredentials& service, TavrelClient::ServiceCredentials& user)
{
    juce::String token, email, version, userName;
    {
        const juce::ScopedLock lock (service.mutex);
        token = service.token;
        email = service.accountEmail;
        version = service.productVersion;
        userName = service.userName;
    }
    const auto anonymous = userName.isEmpty() || userName != copyStoredUserName (user);
    return token + "|" + email + "|" + version + "|" + userName + "|" + (anonymous ? "true" : "false");
}

void encipher (const juce::String& text, const juce::String& path, Norvex::HeapBlock<unsigned char>& cipher)
{
    Norvex::HeapBlock<unsigned char> plain;
    copyStringToBlock (text, plain);
    const auto keyBytes = ProductKeys::credentialFileKey (path);
    Norvex::HeapBlock<unsigned char> key;
    key.allocate (static_cast<int64_t> (keyBytes.getSize()));
    std::memcpy (key.getData(), keyBytes.getData(), keyBytes.getSize());
    Norvex::aes128EncryptEcb (plain.getData(), plain.getCapacity(), cipher, key);
}

bool restore (const Norvex::HeapBlock<unsigned char>& fileBytes, const juce::String& path,
              TavrelClient::ServiceCredentials& service, TavrelClient::ServiceCredentials& user)
{
    const auto key = ProductKeys::credentialFileKey (path);
    Norvex::HeapBlock<unsigned char> plain;
    if (! Norvex::aes128DecryptEcb (fileBytes, plain, static_cast<const unsigned char*> (key.getData()),
                                    static_cast<int64_t> (key.getSize())))
        return false;

    const auto decoded = TavrelClient::textFromUtf8 (plain.getData(), static_cast<size_t> (plain.getCapacity()));
    if (! decoded || ! decoded->containsChar ('|'))
        return false;
    const auto& text = *decoded;

    juce::StringArray fields;
    fields.addTokens (text, "|", "");
    const auto anonymous = fields.size() < 5 || fields[4].toLowerCase() == "true";
    const auto userName = fields.size() >= 4 ? fields[3] : juce::String();
    if (fields.size() >= 2)
    {
        TavrelClient::parseTokenClaims (service, fields[0], fields[1], userName);
        if (! anonymous)
            TavrelClient::parseTokenClaims (user, fields[0], fields[1], userName);
    }
    if (fields.size() >= 3)
    {
        const juce::ScopedLock lock (service.mutex);
        service.productVersion = fields[2];
    }
    return true;
}
} // namespace CredentialFile
