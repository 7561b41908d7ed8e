#pragma once

#include "framework/core/HeapBlock.h"
#include "online/account/AccountNotifier.h"
#include "online/account/AccountServiceClient.h"
#include "online/account/AccountSettings.h"

#include <juce_core/juce_core.h>

// The product's account with the maker: signs it in against the account service, keeps its
// credentials in an enciphered file so later runs sign in silently, keeps the access token the
// exchange service's sign-in presents, and signs it out. One per process (getInstance); account
// listeners learn of sign-ins (652329) and sign-outs (652330) on the thread that caused them.
class AccountSessionManager : public AccountNotifier
{
public:
    // Loads the stored credentials, if any; sends no message.
    explicit AccountSessionManager (const AccountSettings& settings);
    ~AccountSessionManager() override = default;

    // The process-wide manager on the product's settings.
    static AccountSessionManager& getInstance();

    // Signs the account in. On success the credentials are stored (also for a machine the service
    // does not yet know), the file is written and 652329 is sent before the call returns. Blocks for
    // up to the connection time-out: never on the message thread.
    juce::Result sendAuthenticateRequest (const juce::String& email, const juce::String& password, bool preVerified,
                                          bool& verifiedMachine);

    // Signs in again with the stored credentials; "Current credentials not valid" without them (no
    // request), "Account not verified" when a verified machine is required and this one is not.
    virtual juce::Result reauthenticateWithStoredCredentials (bool requireVerifiedMachine);

    // Writes the credentials file and sends 652329 either way; whether the file was written.
    bool saveCredentials();
    // Forgets the credentials, deletes the file and sends 652330; the service session stays.
    void signOut();
    void setVerifiedMachine (bool verified);

    juce::String getEmail() const;
    juce::String getPassword() const;
    bool isVerifiedMachine() const;
    juce::String getAccessToken() const;
    AccountServiceClient& getClient() noexcept { return client; }
    const juce::File& getCredentialsFile() const noexcept { return credentialsFile; }

protected:
    // Replaces the stored account fields (sign-in and test doubles).
    void setAccount (const juce::String& newEmail, const juce::String& newPassword, bool verified,
                     const juce::String& newAccessToken);

private:
    void loadCredentials();

    AccountServiceClient client;
    const juce::File credentialsFile;
    Norvex::HeapBlock<unsigned char> fileKey;

    mutable juce::CriticalSection credentialsLock;
    juce::String email;
    juce::String password;
    bool verifiedMachine = false;
    juce::String accessToken;
};
