/*
 * Takes announcements from a queue on its own thread, runs the slow part of each there and passes
 * the rest to the message thread as steps it waits for. Two mutexes divide the state: queueMutex
 * guards the queue and the busy flag, the link's mutex guards the manager pointer and each step's
 * outcome. Callbacks share ownership of the link and the step's state, so one that arrives late
 * still finds both and sees that it must do nothing.
 */
#include "presets/PackInstaller.h"

PackInstaller::PackInstaller (PackInstallSteps& managerToUse)
    : juce::Thread ("Pack Installation Thread"), manager (managerToUse), link (std::make_shared<Link>())
{
    // Set before the thread starts, since a callback that finds no manager skips its step.
    link->manager = &manager;
    startThread();
}

PackInstaller::~PackInstaller()
{
    {
        // Waits for a step that is running now; callbacks that come later find no manager. The
        // lock is released before the thread is joined, because that thread may need it to abandon
        // its step.
        const std::lock_guard<std::mutex> lock (link->mutex);
        link->manager = nullptr;
    }
    signalThreadShouldExit();
    wake.signal();
    // Never killed: a download ends at its time-out or at the next chunk once asked to stop.
    stopThread (-1);
}

void PackInstaller::enqueue (const std::vector<TavrelClient::TavrelAnnouncement>& announcements)
{
    {
        const std::lock_guard<std::mutex> lock (queueMutex);
        queue.insert (queue.end(), announcements.begin(), announcements.end());
    }
    wake.signal();
}

bool PackInstaller::isIdle()
{
    const std::lock_guard<std::mutex> lock (queueMutex);
    return queue.empty() && ! busy;
}

void PackInstaller::run()
{
    while (! threadShouldExit())
    {
        TavrelClient::TavrelAnnouncement announcement;
        {
            const std::lock_guard<std::mutex> lock (queueMutex);
            // Set under the same lock as the removal from the queue, so isIdle() can't see an
            // empty queue before the pack taken from it counts as busy.
            busy = ! queue.empty();
            if (busy)
            {
                announcement = std::move (queue.front());
                queue.pop_front();
            }
        }
        if (! busy)
        {
            // A signal sent between the check and this wait is kept by the event, so the wait then
            // returns at once.
            wake.wait (500);
            continue;
        }
        install (announcement);
        const std::lock_guard<std::mutex> lock (queueMutex);
        busy = false;
    }
}

void PackInstaller::install (const TavrelClient::TavrelAnnouncement& announcement)
{
    const auto stopping = [this] { return threadShouldExit(); };
    if (! manager.processDownloadbleContentNotifications (announcement, stopping))
        return;
    // An announcement without a version is registered as version 0.
    const auto version = announcement.version.value_or (0);
    auto registered = false;
    if (! runOnMessageThread ([&announcement, version, &registered] (PackInstallSteps& target)
                              { registered = target.registerDownloadedPack (announcement.title, version); }))
        return;
    // A step of its own, so that the first change message reaches the listeners before it.
    if (registered)
        runOnMessageThread ([&announcement] (PackInstallSteps& target)
                            { target.loadDownloadedPack (announcement.title); });
}

bool PackInstaller::runOnMessageThread (std::function<void (PackInstallSteps&)> step)
{
    // The step may refer to this thread's frame: it runs only while this thread still waits for it,
    // which the link's mutex decides.
    auto state = std::make_shared<StepState>();
    state->step = std::move (step);
    const auto posted = juce::MessageManager::callAsync (
        [target = link, state]
        {
            // Held for the whole step, so neither the destructor nor an abandoning thread can get
            // in halfway.
            const std::lock_guard<std::mutex> lock (target->mutex);
            if (target->manager != nullptr && ! state->abandoned)
            {
                state->step (*target->manager);
                state->finished = true;
            }
            // Signalled for a skipped step too; finished then stays false and the waiting thread
            // returns that.
            state->done.signal();
        });
    if (! posted)
        return false;
    // Wakes every 50 ms to notice a stop request, as the message thread may itself be blocked in
    // the destructor and never reach the callback.
    while (! state->done.wait (50))
    {
        if (threadShouldExit())
        {
            // If the step has already begun, this lock waits for its end, so finished may be true
            // even here.
            const std::lock_guard<std::mutex> lock (link->mutex);
            state->abandoned = true;
            return state->finished;
        }
    }
    const std::lock_guard<std::mutex> lock (link->mutex);
    return state->finished;
}
