#pragma once

#include "online/account/AccountNotifier.h"

#include <juce_core/juce_core.h>

// The product's account session as the service session reads it: the signed-in account's e-mail
// (empty when nobody is signed in) and its token, a JSON Web Token whose integer "exp" claim is its
// expiry in seconds. Account listeners learn of sign-ins and sign-outs through the notifier.
class AccountSessionManager : public AccountNotifier
{
public:
    ~AccountSessionManager() override = default;

    juce::String getAccountEmail() const;
    juce::String getAccountToken() const;
    void setSession (const juce::String& email, const juce::String& token);

    // Signs the account in again with its stored sign-in details and refreshes the token; the error
    // text, empty on success. Without stored details: "Current credentials not valid".
    virtual juce::String reauthenticateWithStoredCredentials (bool requireVerifiedAccount);

private:
    juce::CriticalSection lock;
    juce::String accountEmail;
    juce::String accountToken;
};
