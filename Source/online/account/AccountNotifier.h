#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

// Tells account listeners that the product's account signed in or out.
class AccountNotifier
{
public:
    struct Message
    {
        int32_t code = 0;
    };

    static constexpr int32_t accountSignedIn = 652329;
    static constexpr int32_t accountSignedOut = 652330;

    class Listener
    {
    public:
        virtual ~Listener();
        virtual void onAccountMessage (AccountNotifier& notifier, const Message& message) = 0;

    private:
        friend class AccountNotifier;
        std::mutex notifiersMutex;
        std::vector<AccountNotifier*> notifiers;
    };

    virtual ~AccountNotifier();

    // Registers the listener once.
    void addListener (Listener& listener);
    // Removes every registration of the listener.
    void removeListener (Listener& listener);
    // Calls every listener on the calling thread.
    void notify (const Message& message);

private:
    std::recursive_mutex listenersMutex;
    std::vector<Listener*> listeners;
};
