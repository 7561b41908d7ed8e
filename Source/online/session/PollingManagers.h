#pragma once

#include "online/client/TavrelAnnouncements.h"
#include "online/session/BaseManagerExtension.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <mutex>
#include <vector>

// The two managers that poll the service on a timer once started: the user's announcements (every
// 8 hours) and the downloadable packs (every 24 hours). A check runs as a job on the owner's job
// pool, replaces the cached list (emptied on any failure) and broadcasts through the owner; at
// most one check per manager is queued or running.
class AnnouncementManager : public BaseManagerExtension, public juce::Timer
{
public:
    static constexpr int checkIntervalMs = 28800000;

    using BaseManagerExtension::BaseManagerExtension;
    ~AnnouncementManager() override;

    // Marks the manager active, restarts the timer and requests a check.
    virtual void triggerCheck();
    void timerCallback() override;

    // Without `forceRequest`, once a check has finished, only broadcasts "NUM_NOTIFICATIONS_UPDATED"
    // again (a new listener learns the cached count at once); otherwise posts a check unless one is
    // pending.
    void requestNotificationCheck (bool forceRequest);

    // What a new plug-in instance does: mark active, start the timer and ask without force.
    void startAnnouncements();

    // A copy of the last good answer (empty after a failed check).
    std::vector<TavrelClient::TavrelAnnouncement> getAnnouncements() const;

    // After a sign-in: restart the timer and check again, when the manager was ever started.
    void restartAnnouncementsIfActive();

    std::atomic<int32_t> numUnseenNotifications { 0 };
    std::atomic<bool> announcementsReady { false };
    std::atomic<bool> requestRunning { false };

private:
    void runCheck();

    mutable std::mutex announcementsMutex;
    std::vector<TavrelClient::TavrelAnnouncement> announcements;
};

class DownloadableContentManager : public BaseManagerExtension, public juce::Timer
{
public:
    static constexpr int checkIntervalMs = 86400000;

    using BaseManagerExtension::BaseManagerExtension;
    ~DownloadableContentManager() override;

    virtual void triggerCheck();
    void timerCallback() override;

    // Posts a check unless one is pending.
    void requestDownloadableContentCheck (bool forceRequest);

    std::vector<TavrelClient::TavrelDownloadablePack> getDownloadablePacks() const;

    void restartDownloadableContentIfActive();

    std::atomic<bool> packsReady { false };
    std::atomic<bool> requestRunning { false };

private:
    void runCheck();

    mutable std::mutex packsMutex;
    std::vector<TavrelClient::TavrelDownloadablePack> downloadablePacks;
};
