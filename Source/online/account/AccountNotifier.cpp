#include "online/account/AccountNotifier.h"

#include <algorithm>

AccountNotifier::Listener::~Listener()
{
    std::vector<AccountNotifier*> registered;
    {
        const std::lock_guard<std::mutex> lock (notifiersMutex);
        registered = notifiers;
    }
    for (auto* notifier : registered)
        notifier->removeListener (*this);
}

AccountNotifier::~AccountNotifier()
{
    const std::lock_guard<std::recursive_mutex> lock (listenersMutex);
    for (auto* listener : listeners)
    {
        const std::lock_guard<std::mutex> listenerLock (listener->notifiersMutex);
        auto& notifiers = listener->notifiers;
        notifiers.erase (std::remove (notifiers.begin(), notifiers.end(), this), notifiers.end());
    }
}

void AccountNotifier::addListener (Listener& listener)
{
    const std::lock_guard<std::recursive_mutex> lock (listenersMutex);
    if (std::find (listeners.begin(), listeners.end(), &listener) != listeners.end())
        return;
    listeners.push_back (&listener);
    const std::lock_guard<std::mutex> listenerLock (listener.notifiersMutex);
    listener.notifiers.push_back (this);
}

void AccountNotifier::removeListener (Listener& listener)
{
    const std::lock_guard<std::recursive_mutex> lock (listenersMutex);
    listeners.erase (std::remove (listeners.begin(), listeners.end(), &listener), listeners.end());
    const std::lock_guard<std::mutex> listenerLock (listener.notifiersMutex);
    auto& notifiers = listener.notifiers;
    notifiers.erase (std::remove (notifiers.begin(), notifiers.end(), this), notifiers.end());
}

void AccountNotifier::notify (const Message& message)
{
    const std::lock_guard<std::recursive_mutex> lock (listenersMutex);
    const auto current = listeners;
    for (auto* listener : current)
        listener->onAccountMessage (*this, message);
}
