#include "online/account/AccountSessionManager.h"

juce::String AccountSessionManager::getAccountEmail() const
{
    const juce::ScopedLock scoped (lock);
    return accountEmail;
}

juce::String AccountSessionManager::getAccountToken() const
{
    const juce::ScopedLock scoped (lock);
    return accountToken;
}

void AccountSessionManager::setSession (const juce::String& email, const juce::String& token)
{
    const juce::ScopedLock scoped (lock);
    accountEmail = email;
    accountToken = token;
}

juce::String AccountSessionManager::reauthenticateWithStoredCredentials (bool)
{
    return "Current credentials not valid";
}
