/*
 * Keeps two cached lists current by polling the service from a pool thread. In both managers a
 * trigger arms the timer and claims requestRunning, and the posted runCheck() signs in, sends the
 * request, replaces the cache under its mutex and tells the listeners. Flags and the unseen count
 * are atomic because requests, jobs and readers may run on different threads; the lists themselves
 * leave only as copies.
 */
#include "online/session/PollingManagers.h"

#include "framework/core/Log.h"
#include "online/session/SessionMessages.h"

namespace
{
// Jobs must not throw into the pool's thread; what they log names the failure, never a token or
// an answer.
void logJobFailure (const char* what)
{
    Norvex::writeLogLine (Norvex::String (what));
}
} // namespace

AnnouncementManager::~AnnouncementManager()
{
    // The timer has to stop while this object is still whole, since its virtual callback leads
    // into this class's members.
    stopTimer();
}

void AnnouncementManager::triggerCheck()
{
    active = true;
    startTimer (checkIntervalMs);
    requestNotificationCheck (true);
}

void AnnouncementManager::timerCallback()
{
    triggerCheck();
}

void AnnouncementManager::startAnnouncements()
{
    active = true;
    startTimer (checkIntervalMs);
    requestNotificationCheck (false);
}

void AnnouncementManager::requestNotificationCheck (bool forceRequest)
{
    // A failed check sets announcementsReady too, so after a failure an unforced request only
    // repeats the broadcast over the emptied list; a new attempt needs the timer or a forced
    // request.
    if (! forceRequest && announcementsReady)
    {
        owner.broadcast (NUM_NOTIFICATIONS_UPDATED);
        return;
    }
    // exchange() returns the previous value, so of two threads asking at the same moment just one
    // sees false and posts the job.
    if (! requestRunning.exchange (true))
        owner.postJob ([this] { runCheck(); });
}

void AnnouncementManager::restartAnnouncementsIfActive()
{
    if (active)
        triggerCheck();
}

std::vector<TavrelClient::TavrelAnnouncement> AnnouncementManager::getAnnouncements() const
{
    const std::lock_guard<std::mutex> lock (announcementsMutex);
    return announcements;
}

void AnnouncementManager::runCheck()
{
    TavrelClient::AnnouncementsResult result;
    juce::String error;
    try
    {
        owner.loginToService (false);
        TavrelClient::requestAnnouncements (error, owner.getContext(), result);
    }
    catch (...)
    {
        logJobFailure ("The announcements check failed unexpectedly.");
        // Any non-empty text will do here: it selects the branch below that empties the cache, and
        // a partly filled result is dropped.
        error = "Invalid response";
    }

    {
        const std::lock_guard<std::mutex> lock (announcementsMutex);
        if (error.isNotEmpty())
        {
            announcements.clear();
            numUnseenNotifications = 0;
        }
        else
        {
            // Counted before the move, which leaves the source list in an unspecified state. Three
            // announcements with one seen give 2.
            int32_t unseen = 0;
            for (const auto& announcement : result.announcements)
                unseen += announcement.seen ? 0 : 1;
            announcements = std::move (result.announcements);
            numUnseenNotifications = unseen;
        }
    }
    announcementsReady = true;
    owner.broadcast (NUM_NOTIFICATIONS_UPDATED);
    requestRunning = false;
}

DownloadableContentManager::~DownloadableContentManager()
{
    stopTimer();
}

void DownloadableContentManager::triggerCheck()
{
    active = true;
    startTimer (checkIntervalMs);
    requestDownloadableContentCheck (true);
}

void DownloadableContentManager::timerCallback()
{
    triggerCheck();
}

// The flag is ignored: unlike the announcements, an unforced request here asks the service again
// even when packs are already cached.
void DownloadableContentManager::requestDownloadableContentCheck (bool)
{
    if (! requestRunning.exchange (true))
        owner.postJob ([this] { runCheck(); });
}

void DownloadableContentManager::restartDownloadableContentIfActive()
{
    if (active)
        triggerCheck();
}

std::vector<TavrelClient::TavrelDownloadablePack> DownloadableContentManager::getDownloadablePacks() const
{
    const std::lock_guard<std::mutex> lock (packsMutex);
    return downloadablePacks;
}

void DownloadableContentManager::runCheck()
{
    TavrelClient::DownloadablePacksResult result;
    juce::String error;
    try
    {
        owner.loginToService (false);
        TavrelClient::requestDownloadablePacks (error, owner.getContext(), result);
    }
    catch (...)
    {
        logJobFailure ("The downloadable content check failed unexpectedly.");
        error = "Invalid response";
    }

    {
        const std::lock_guard<std::mutex> lock (packsMutex);
        if (error.isNotEmpty())
            downloadablePacks.clear();
        else
            downloadablePacks = std::move (result.packs);
    }
    packsReady = true;
    owner.broadcast (DOWNLOADABLE_CONTENT_UPDATED);
    // Cleared last, so a request that arrives while the listeners are being told posts no second
    // job.
    requestRunning = false;
}
