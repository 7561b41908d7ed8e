#pragma once

#include "online/session/ManagedSession.h"

#include <juce_core/juce_core.h>

#include <functional>

// The base of the online session's background managers: the session object that owns them (its job
// pool, request context, store and broadcaster) and whether the manager has been started.
class BaseManagerExtension
{
public:
    explicit BaseManagerExtension (ManagedSession& ownerToUse) : owner (ownerToUse) {}
    virtual ~BaseManagerExtension() = default;

    bool isActive() const noexcept { return active.load(); }

    // Replaces the wall clock (milliseconds since 1970) the freshness tests read.
    void setClockForTesting (std::function<juce::int64()> clockToUse) { clock = std::move (clockToUse); }

protected:
    juce::int64 currentTimeMs() const { return clock ? clock() : juce::Time::currentTimeMillis(); }

    ManagedSession& owner;
    // Set on the message thread and by the sign-in restarts on the job pool.
    std::atomic<bool> active { false };

private:
    std::function<juce::int64()> clock;
};
