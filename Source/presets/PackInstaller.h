#pragma once

#include "online/client/TavrelAnnouncements.h"
#include "presets/PackInstallSteps.h"

#include <juce_events/juce_events.h>

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

// The thread that installs announced packs for the profile pack manager, one at a time in the
// order they were queued: it downloads and extracts a pack, then hands its registration, index and
// loading to the message thread and waits for them before it takes the next pack, so that the next
// announcement of the same pack sees the new registration. Stopping waits for the pack at hand.
class PackInstaller : private juce::Thread
{
public:
    explicit PackInstaller (PackInstallSteps& manager);
    ~PackInstaller() override;

    void enqueue (const std::vector<TavrelClient::TavrelAnnouncement>& announcements);
    // True when the queue is empty and no pack is at hand.
    bool isIdle();

private:
    // What the message-thread steps may reach: the manager, until the installer goes.
    struct Link
    {
        std::mutex mutex;
        PackInstallSteps* manager = nullptr;
    };

    // One message-thread step and what its waiting thread knows of it (under the link's mutex).
    struct StepState
    {
        std::function<void (PackInstallSteps&)> step;
        bool abandoned = false;
        bool finished = false;
        juce::WaitableEvent done { true };
    };

    void run() override;
    void install (const TavrelClient::TavrelAnnouncement& announcement);
    // Runs the step on the message thread and waits for it; false when it could not be posted or
    // the installer is stopping.
    bool runOnMessageThread (std::function<void (PackInstallSteps&)> step);

    PackInstallSteps& manager;
    std::shared_ptr<Link> link;
    std::mutex queueMutex;
    std::deque<TavrelClient::TavrelAnnouncement> queue;
    bool busy = false;
    juce::WaitableEvent wake;
};
