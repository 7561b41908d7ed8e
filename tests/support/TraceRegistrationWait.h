#pragma once

#include "support/MessageLoopWait.h"

namespace corvane::test
{
// A trace registry reads the user's trace folders on its own thread once started. Tests that change
// the registry wait for that thread to end first, delivering the message-thread calls it may wait on.
// False when it is still running after `timeoutMs`.
template <typename Traces>
bool waitForTraceFolders (Traces& traces, int timeoutMs = 30000)
{
    return runMessageLoopUntil ([&traces] { return ! traces.isRegistrationRunning(); },
                                std::chrono::milliseconds (timeoutMs), 10);
}

// A processor starts its registry's reading when it is built.
template <typename Processor>
bool waitForTraceRegistration (Processor& processor, int timeoutMs = 30000)
{
    return waitForTraceFolders (processor.getServices().traceManager, timeoutMs);
}
} // namespace corvane::test
