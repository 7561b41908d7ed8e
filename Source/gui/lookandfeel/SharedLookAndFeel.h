#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// A style shared by its holders: the live instance from the weak cache, or a new one built while
// the spin lock is held, so concurrent callers get the same object. When construction throws, the
// lock is released and the cache keeps what it held.
template <typename Style>
std::shared_ptr<Style> obtainSharedLookAndFeel (std::weak_ptr<Style>& cache, juce::SpinLock& lock)
{
    const juce::SpinLock::ScopedLockType guard (lock);
    if (auto existing = cache.lock())
        return existing;
    std::shared_ptr<Style> made (new Style());
    cache = made;
    return made;
}
