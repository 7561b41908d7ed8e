#pragma once

#include "support/MessageLoopWait.h"

namespace corvane::test
{
// A processor starts reading the user's trace folders on its own thread when it is built. Tests that
// change the trace registry wait for that thread to end first, delivering the message-thread calls it
// may wait on. False when it is still running after `timeoutMs`.
template <typename Processor>
bool waitForTraceRegistration (Processor& processor, int timeoutMs = 30000)
{
    return runMessageLoopUntil ([&processor] { return ! processor.getServices().traceManager.isRegistrationRunning(); },
                                std::chrono::milliseconds (timeoutMs), 10);
}
} // namespace corvane::test
