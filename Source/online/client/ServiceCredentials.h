#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace TavrelClient
{
// One service session: the bearer token with its claims. Every access holds `mutex` only while it
// copies or replaces fields; code that needs both process-wide records copies from one, releases
// it, then takes the other, so the two locks are never held together.
struct ServiceCredentials
{
    juce::String token;
    juce::String userId;
    juce::String accountEmail;
    juce::String userName;
    juce::String productVersion;
    int64_t expiryMs = 0;
    juce::CriticalSection mutex;

    // Empties the five texts and sets the expiry to 0.
    void clear();
    // True when token, user id and account e-mail are all set.
    bool holdsSession() const;
};

// The session kept with the service in the background, anonymous or not; the one persisted in the
// credential file.
extern ServiceCredentials serviceCredentials;
// The session of a registered (not anonymous) user; empty otherwise.
extern ServiceCredentials userCredentials;
} // namespace TavrelClient
