#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// Tells account listeners that the product's account signed in or out. Messages are delivered
// synchronously on the sending thread, with no list lock held, so a listener may add or remove
// listeners (itself included) from inside its callback.
class AccountNotifier
{
public:
    struct Message
    {
        int32_t code = 0;
        juce::String text;
    };

    static constexpr int32_t accountSignedIn = 652329;
    static constexpr int32_t accountSignedOut = 652330;

    class Listener
    {
    public:
        // Unregisters from every notifier, waiting while another thread delivers to this listener.
        // A class whose callback uses its own members calls removeFromAllNotifiers in its own
        // destructor, before they go.
        virtual ~Listener();

        virtual void onAccountMessage (const AccountNotifier* source, const Message& message);

    protected:
        // Unregisters from every notifier; returns once no other thread is inside this listener's
        // callback.
        void removeFromAllNotifiers();

    private:
        friend class AccountNotifier;
        juce::Array<AccountNotifier*, juce::CriticalSection> notifiers;
    };

    AccountNotifier() = default;
    AccountNotifier (const AccountNotifier&) = delete;
    AccountNotifier& operator= (const AccountNotifier&) = delete;
    virtual ~AccountNotifier();

    // Registers the listener once.
    void addListener (Listener* listener);
    // Removes every registration of the listener (an unknown one is ignored), then waits while
    // another thread is inside its callback; its own thread's delivery is not waited for.
    void removeListener (Listener* listener);
    // Calls every registered listener on the calling thread, in registration order.
    void sendAccountMessage (const Message& message);

private:
    // Ends the record of one delivery, also when the callback throws.
    struct ScopedDelivery
    {
        AccountNotifier& owner;
        Listener* listener;
        std::thread::id thread;
        ~ScopedDelivery();
    };

    void waitForOtherThreadsDeliveringTo (Listener* listener);

    juce::Array<Listener*, juce::CriticalSection> listeners;

    std::mutex deliveryMutex;
    std::condition_variable deliveryFinished;
    std::vector<std::pair<Listener*, std::thread::id>> deliveries;
};
