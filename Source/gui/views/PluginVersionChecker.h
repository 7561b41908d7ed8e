#pragma once

#include "common/CooperativeJobPool.h"
#include "gui/views/VersionCheckAnswers.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

// Asks the update service which release is current and fetches its changelog. One checker per
// process, shared by every editor window while any holds it; a check runs when it is made and when
// asyncRefresh asks for one, on the checker's own worker thread, and ends by triggering each
// registered listener's asynchronous update. The texts live in a block the running check shares,
// read and written under the checker's lock, so a check that outlives its checker touches nothing
// that has gone. Message thread, except where noted.
class PluginVersionChecker
{
public:
    // The live checker, or a new one (which starts a check).
    static std::shared_ptr<PluginVersionChecker> getInstance();
    // The address checkers made from now on ask (tests name a stand-in); empty returns to the build's
    // update service.
    static void setServiceAddress (const juce::String& address);

    ~PluginVersionChecker();

    // Queues a check unless one is queued or running, which then reports to every listener. A check
    // that has already reported to the listeners no longer counts: the ask then starts a new one.
    void asyncRefresh();
    // Whether a check is queued or running that has not reported yet; once false, every listener has
    // been triggered for the last check. Any thread.
    bool isRefreshing() const noexcept;

    // A listener added while no check runs is triggered at once, so it shows the last result without
    // waiting; one added twice is kept once. Not owned. A listener removes itself before it goes and
    // is never triggered afterwards.
    void addListener (juce::AsyncUpdater* listener);
    void removeListener (juce::AsyncUpdater* listener);

    // Any thread.
    juce::String getLatestVersion() const;
    juce::String getInstalledVersion() const;
    juce::String getLastUpdateSummary() const;
    juce::String getChangelog() const;
    UpdateState getUpdateState() const;

    // Both requests: connection time-out and redirects followed.
    static constexpr int connectionTimeoutMs = 5000;
    static constexpr int totalTimeoutMs = 30000;
    static constexpr int redirectsFollowed = 5;

private:
    PluginVersionChecker();

    struct State;
    class CheckJob;
    std::shared_ptr<State> state;
    // Closing cancels a check in flight and waits for it to end.
    CooperativeJobPool pool { "Version check", 1 };

    JUCE_DECLARE_NON_COPYABLE (PluginVersionChecker)
};
