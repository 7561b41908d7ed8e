#include "online/account/AccountSessionManager.h"

#include "common/BlockFiles.h"
#include "framework/core/File.h"
#include "framework/core/Log.h"
#include "online/account/AccountCredentials.h"

AccountSessionManager::AccountSessionManager (const AccountSettings& settings)
    : client (settings), credentialsFile (settings.credentialsFile)
{
    AccountCredentials::deriveKey (settings.keySeed, settings.machineFingerprint, fileKey);
    loadCredentials();
}

AccountSessionManager& AccountSessionManager::getInstance()
{
    static AccountSessionManager instance (AccountSettings::product());
    return instance;
}

void AccountSessionManager::loadCredentials()
{
    if (credentialsFile.getFullPathName().isEmpty())
        return;
    // Saves replace the file whole through a temporary; one left by a killed process goes now.
    Norvex::File (credentialsFile.getFullPathName().toRawUTF8()).removeLeftoverReplacements();
    if (! credentialsFile.existsAsFile())
        return;
    Norvex::HeapBlock<unsigned char> bytes;
    readFileToBlock (credentialsFile, bytes);
    if (const auto record = AccountCredentials::decipher (bytes, fileKey))
        setAccount (record->email, record->password, record->verifiedMachine, {});
}

juce::Result AccountSessionManager::sendAuthenticateRequest (const juce::String& emailToUse,
                                                             const juce::String& passwordToUse, bool preVerified,
                                                             bool& verified)
{
    AuthenticateResponse response;
    const auto result = client.authenticate ({ emailToUse, passwordToUse, preVerified }, response);
    if (result.failed())
        return result;
    if (response.errorCode.isNotEmpty())
        return juce::Result::fail (response.errorMessage.isNotEmpty() ? response.errorMessage : "Unknown Error");

    verified = response.verifiedMachine;
    setAccount (emailToUse, passwordToUse, response.verifiedMachine, response.accessToken);
    saveCredentials();
    return juce::Result::ok();
}

juce::Result AccountSessionManager::reauthenticateWithStoredCredentials (bool requireVerifiedMachine)
{
    const auto storedEmail = getEmail();
    const auto storedPassword = getPassword();
    if (storedEmail.isEmpty() || storedPassword.isEmpty())
        return juce::Result::fail ("Current credentials not valid");

    auto verified = false;
    const auto result = sendAuthenticateRequest (storedEmail, storedPassword, true, verified);
    if (result.failed())
        return result;
    if (requireVerifiedMachine && ! verified)
        return juce::Result::fail ("Account not verified");
    return juce::Result::ok();
}

bool AccountSessionManager::saveCredentials()
{
    AccountCredentials::Record record;
    {
        const juce::ScopedLock lock (credentialsLock);
        record = { email, password, verifiedMachine };
    }
    Norvex::HeapBlock<unsigned char> cipher;
    AccountCredentials::encipher (record, fileKey, cipher);

    auto written = juce::Result::fail ("No credentials file");
    if (credentialsFile.getFullPathName().isNotEmpty())
    {
        const auto folder = credentialsFile.getParentDirectory();
        written = folder.isDirectory() ? juce::Result::ok() : folder.createDirectory();
        if (written.wasOk())
            written = writeBlockToFile (credentialsFile, cipher);
    }
    if (written.failed())
        Norvex::writeLogLine (Norvex::String ("The account credentials were not saved: ")
                              + Norvex::String (written.getErrorMessage().toRawUTF8()));

    sendAccountMessage ({ accountSignedIn, {} });
    return written.wasOk();
}

void AccountSessionManager::signOut()
{
    setAccount ({}, {}, false, {});
    if (credentialsFile.getFullPathName().isNotEmpty())
        credentialsFile.deleteFile();
    sendAccountMessage ({ accountSignedOut, {} });
}

void AccountSessionManager::setVerifiedMachine (bool verified)
{
    const juce::ScopedLock lock (credentialsLock);
    verifiedMachine = verified;
}

void AccountSessionManager::setAccount (const juce::String& newEmail, const juce::String& newPassword, bool verified,
                                        const juce::String& newAccessToken)
{
    const juce::ScopedLock lock (credentialsLock);
    email = newEmail;
    password = newPassword;
    verifiedMachine = verified;
    accessToken = newAccessToken;
}

juce::String AccountSessionManager::getEmail() const
{
    const juce::ScopedLock lock (credentialsLock);
    return email;
}

juce::String AccountSessionManager::getPassword() const
{
    const juce::ScopedLock lock (credentialsLock);
    return password;
}

bool AccountSessionManager::isVerifiedMachine() const
{
    const juce::ScopedLock lock (credentialsLock);
    return verifiedMachine;
}

juce::String AccountSessionManager::getAccessToken() const
{
    const juce::ScopedLock lock (credentialsLock);
    return accessToken;
}
