#pragma once

#include "support/BoundedWait.h"

#include <juce_events/juce_events.h>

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
} // namespace corvane::test
