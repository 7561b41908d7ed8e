#pragma once

#include <chrono>
#include <thread>

namespace corvane::test
{
// Looks at `condition` until it holds or `bound` has passed, running `between` after each look that
// finds it false; true when it held. The bound is measured on the steady clock, so however loaded the
// machine is, a wait ends at most one `between` and one look after it.
template <typename Condition, typename Between>
bool pollUntil (Condition&& condition, std::chrono::milliseconds bound, Between&& between)
{
    const auto end = std::chrono::steady_clock::now() + bound;
    while (! condition())
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        between();
    }
    return true;
}

// For conditions that other threads make true: sleeps `pause` between looks.
template <typename Condition>
bool waitUntil (Condition&& condition, std::chrono::milliseconds bound = std::chrono::seconds (30),
                std::chrono::milliseconds pause = std::chrono::milliseconds (2))
{
    return pollUntil (condition, bound, [pause] { std::this_thread::sleep_for (pause); });
}
} // namespace corvane::test
