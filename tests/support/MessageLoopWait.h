#pragma once

#include "support/BoundedWait.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace corvane::test
{
// For conditions that messages make true, on the message thread: runs the message loop for
// `sliceMs` between looks.
template <typename Condition>
bool runMessageLoopUntil (Condition&& condition, std::chrono::milliseconds bound = std::chrono::seconds (30),
                          int sliceMs = 5)
{
    return pollUntil (condition, bound,
                      [sliceMs] { juce::MessageManager::getInstance()->runDispatchLoopUntil (sliceMs); });
}

// Runs the message loop until every message posted before the call has been delivered: messages are
// delivered in order, so a marker posted now runs after them.
inline bool deliverPostedMessages (std::chrono::milliseconds bound = std::chrono::seconds (30))
{
    auto delivered = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    return runMessageLoopUntil ([delivered] { return *delivered; }, bound);
}
} // namespace corvane::test
