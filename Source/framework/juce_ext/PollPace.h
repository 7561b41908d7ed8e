#pragma once

namespace Norvex::juce_ext
{

// The interval of a timer that polls for work: the active interval while the polls find some, the
// idle interval once a run of polls in a row found none, and the active one again from the first
// poll that finds some (or a wake). It only counts, so a test steps it poll by poll; the owner
// restarts its timer when the interval changes. One thread (the one that polls).
class PollPace
{
public:
    PollPace (int activeIntervalMs, int idleIntervalMs, int quietPollsBeforeIdle) noexcept;

    // Notes one poll and whether it found work; returns the interval until the next poll.
    int notePoll (bool foundWork) noexcept;
    // Back to the active interval, as after a poll that found work.
    void wake() noexcept;

    int getIntervalMs() const noexcept { return isIdle() ? idleIntervalMs : activeIntervalMs; }
    bool isIdle() const noexcept { return quietPolls >= quietPollsBeforeIdle; }
    int getActiveIntervalMs() const noexcept { return activeIntervalMs; }
    int getIdleIntervalMs() const noexcept { return idleIntervalMs; }

private:
    int activeIntervalMs;
    int idleIntervalMs;
    int quietPollsBeforeIdle;
    int quietPolls = 0;
};

} // namespace Norvex::juce_ext
