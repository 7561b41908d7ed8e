#pragma once

#include "online/client/TavrelClient.h"

#include <juce_core/juce_core.h>

#include <functional>

// The online session as its background managers see it: a sign-in before a request, the request
// context, a job on its one-thread pool and a message to its listeners. The process-wide session
// (AutoLoginManager) implements it.
class ManagedSession
{
public:
    virtual ~ManagedSession() = default;

    // Makes sure the records hold a current service session; blocks for a network exchange.
    virtual void loginToService (bool skipExpiryCheck) = 0;
    virtual const TavrelClient::ServiceContext& getContext() const noexcept = 0;
    // Queues a job on the one-thread pool (jobs run one after the other).
    virtual void postJob (std::function<void()> job) = 0;
    // Sends the message to the session's action listeners.
    virtual void broadcast (const juce::String& message) = 0;
};
