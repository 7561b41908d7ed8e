#pragma once

#include <juce_events/juce_events.h>

namespace corvane::test
{
// A processor starts reading the user's trace folders on its own thread when it is built. Tests that
// change the trace registry wait for that thread to end first, delivering the message-thread calls it
// may wait on. False when it is still running after `timeoutMs`.
template <typename Processor>
bool waitForTraceRegistration (Processor& processor, int timeoutMs = 20000)
{
    for (int waited = 0; processor.getServices().traceManager.isRegistrationRunning(); waited += 10)
    {
        if (waited >= timeoutMs)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    return true;
}
} // namespace corvane::test
