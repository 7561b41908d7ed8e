/*
 * Counts quiet polls in a row to choose between two clamped intervals.
 */
#include "framework/juce_ext/PollPace.h"

#include <algorithm>

namespace Norvex::juce_ext
{

// `this->` reads the member already clamped, so intervals 0 and -5 become 1 and 1.
PollPace::PollPace (int activeIntervalMs, int idleIntervalMs, int quietPollsBeforeIdle) noexcept
    : activeIntervalMs (std::max (1, activeIntervalMs)),
      idleIntervalMs (std::max (this->activeIntervalMs, idleIntervalMs)),
      quietPollsBeforeIdle (std::max (1, quietPollsBeforeIdle))
{
}

int PollPace::notePoll (bool foundWork) noexcept
{
    // Stops at the limit, so a long quiet spell cannot overflow the count.
    quietPolls = foundWork ? 0 : std::min (quietPolls + 1, quietPollsBeforeIdle);
    return getIntervalMs();
}

void PollPace::wake() noexcept
{
    quietPolls = 0;
}

} // namespace Norvex::juce_ext
