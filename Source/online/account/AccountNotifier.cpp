#include "online/account/AccountNotifier.h"

#include <algorithm>

AccountNotifier::Listener::~Listener()
{
    removeFromAllNotifiers();
}

void AccountNotifier::Listener::removeFromAllNotifiers()
{
    for (;;)
    {
        AccountNotifier* notifier = nullptr;
        {
            const juce::Array<AccountNotifier*, juce::CriticalSection>::ScopedLockType lock (notifiers.getLock());
            if (notifiers.isEmpty())
                break;
            notifier = notifiers.getLast();
        }
        notifier->removeListener (this);
        notifiers.removeAllInstancesOf (notifier);
    }
}

void AccountNotifier::Listener::onAccountMessage (const AccountNotifier*, const Message&) {}

AccountNotifier::~AccountNotifier()
{
    const juce::Array<Listener*, juce::CriticalSection>::ScopedLockType lock (listeners.getLock());
    for (auto* listener : listeners)
        listener->notifiers.removeAllInstancesOf (this);
    listeners.clear();
}

void AccountNotifier::addListener (Listener* listener)
{
    if (listener == nullptr || ! listeners.addIfNotAlreadyThere (listener))
        return;
    listener->notifiers.addIfNotAlreadyThere (this);
}

void AccountNotifier::removeListener (Listener* listener)
{
    if (listener == nullptr)
        return;
    int removed = 0;
    {
        const juce::Array<Listener*, juce::CriticalSection>::ScopedLockType lock (listeners.getLock());
        const auto before = listeners.size();
        listeners.removeAllInstancesOf (listener);
        removed = before - listeners.size();
    }
    if (removed > 0)
        listener->notifiers.removeAllInstancesOf (this);
    waitForOtherThreadsDeliveringTo (listener);
}

void AccountNotifier::waitForOtherThreadsDeliveringTo (Listener* listener)
{
    const auto self = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock (deliveryMutex);
    deliveryFinished.wait (lock,
                           [&]
                           {
                               return std::none_of (deliveries.begin(), deliveries.end(),
                                                    [&] (const auto& delivery)
                                                    { return delivery.first == listener && delivery.second != self; });
                           });
}

void AccountNotifier::sendAccountMessage (const Message& message)
{
    const auto self = std::this_thread::get_id();
    for (int i = 0;; ++i)
    {
        Listener* listener = nullptr;
        {
            // The delivery is recorded before the list lock goes, so a removal that follows waits for it.
            const juce::Array<Listener*, juce::CriticalSection>::ScopedLockType lock (listeners.getLock());
            if (i >= listeners.size())
                return;
            listener = listeners.getUnchecked (i);
            const std::lock_guard<std::mutex> deliveryLock (deliveryMutex);
            deliveries.emplace_back (listener, self);
        }

        const ScopedDelivery delivery { *this, listener, self };
        listener->onAccountMessage (this, message);
    }
}

AccountNotifier::ScopedDelivery::~ScopedDelivery()
{
    {
        const std::lock_guard<std::mutex> deliveryLock (owner.deliveryMutex);
        const auto found =
            std::find (owner.deliveries.begin(), owner.deliveries.end(), std::make_pair (listener, thread));
        if (found != owner.deliveries.end())
            owner.deliveries.erase (found);
    }
    owner.deliveryFinished.notify_all();
}
