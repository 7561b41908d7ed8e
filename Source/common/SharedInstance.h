#pragma once

#include <memory>
#include <mutex>

// The one instance of a class that all plug-in instances of a process share: kept through a weak
// pointer under a mutex, so it lives while some user holds it and the next request after the last
// release builds a fresh one.
//
// Returns the live instance, or builds one with `make` (while the mutex is held, so concurrent
// requests get the same object). When `make` throws, the weak pointer keeps its previous state and
// the exception goes on to the caller.
template <typename T, typename Make>
std::shared_ptr<T> obtainSharedInstance (std::mutex& mutex, std::weak_ptr<T>& weakInstance, Make&& make)
{
    const std::lock_guard<std::mutex> lock (mutex);
    if (auto instance = weakInstance.lock())
        return instance;
    std::shared_ptr<T> instance = make();
    weakInstance = instance;
    return instance;
}
