/*
 * Checks how AccountNotifier and its listeners register, deliver and part. The listener used here
 * counts deliveries and keeps the last sender and code, and its optional callback lets a test act
 * from inside a delivery. With it the tests change the list during a call, destroy either side
 * first, and hold a delivery on one thread while another destroys the listener.
 */
#include "online/account/AccountNotifier.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

namespace
{
class CountingListener : public AccountNotifier::Listener
{
public:
    // The callback reads onMessage, so a delivery on another thread must end before it goes.
    ~CountingListener() override { removeFromAllNotifiers(); }

    void onAccountMessage (const AccountNotifier* source, const AccountNotifier::Message& message) override
    {
        // Counted before the callback runs, since the callback may remove this listener or hold
        // the delivery up.
        ++received;
        lastSource = source;
        lastCode = message.code;
        if (onMessage)
            onMessage();
    }

    std::atomic<int> received { 0 };
    const AccountNotifier* lastSource = nullptr;
    int32_t lastCode = 0;
    std::function<void()> onMessage;
};

TEST (AccountNotifierTest, ListenersAreRegisteredOnceAndUnknownRemovalsAreIgnored)
{
    AccountNotifier notifier;
    CountingListener first, second, stranger;
    notifier.addListener (&first);
    notifier.addListener (&first);
    notifier.addListener (&second);
    notifier.removeListener (&stranger);
    // A null listener must be dropped here, or the sends below would call through it.
    notifier.addListener (nullptr);

    notifier.sendAccountMessage ({ AccountNotifier::accountSignedIn, {} });
    EXPECT_EQ (first.received, 1);
    EXPECT_EQ (second.received, 1);
    EXPECT_EQ (first.lastSource, &notifier);
    EXPECT_EQ (first.lastCode, AccountNotifier::accountSignedIn);

    notifier.removeListener (&first);
    notifier.sendAccountMessage ({ AccountNotifier::accountSignedOut, {} });
    EXPECT_EQ (first.received, 1);
    EXPECT_EQ (second.received, 2);
}

TEST (AccountNotifierTest, AListenerMayRemoveItselfAndAddOthersDuringItsCall)
{
    AccountNotifier notifier;
    CountingListener self, added;
    self.onMessage = [&]
    {
        notifier.removeListener (&self);
        notifier.addListener (&added);
    };
    notifier.addListener (&self);
    notifier.sendAccountMessage ({ AccountNotifier::accountSignedIn, {} });
    notifier.sendAccountMessage ({ AccountNotifier::accountSignedIn, {} });
    EXPECT_EQ (self.received, 1);
    // The send that adds this listener may or may not reach it, but the second one must, so the
    // count is 1 or 2.
    EXPECT_GE (added.received, 1);
}

TEST (AccountNotifierTest, EitherSideMayGoFirst)
{
    CountingListener survivor;
    {
        AccountNotifier notifier;
        {
            // Goes out of scope while still registered; its destructor takes it off the list, so
            // the next send reaches just the survivor.
            CountingListener shortLived;
            notifier.addListener (&shortLived);
            notifier.addListener (&survivor);
        }
        notifier.sendAccountMessage ({ AccountNotifier::accountSignedIn, {} });
        EXPECT_EQ (survivor.received, 1);
    }
    // The notifier has gone; the survivor's destructor must not reach it.
}

TEST (AccountNotifierTest, DestroyingAListenerWaitsForAnotherThreadsDelivery)
{
    AccountNotifier notifier;
    auto listener = std::make_unique<CountingListener>();
    std::promise<void> entered, release;
    auto releaseFuture = release.get_future().share();
    std::atomic<bool> callbackDone { false };
    listener->onMessage = [&]
    {
        entered.set_value();
        // Bounded, should the test never get to let it go.
        releaseFuture.wait_for (std::chrono::seconds (60));
        callbackDone = true;
    };
    notifier.addListener (listener.get());

    std::thread sender ([&] { notifier.sendAccountMessage ({ AccountNotifier::accountSignedIn, {} }); });
    // Destruction may start only once the callback is running. Otherwise the listener could be
    // removed before its delivery and the destructor would have nothing to wait for.
    const bool delivering = entered.get_future().wait_for (std::chrono::seconds (60)) == std::future_status::ready;
    EXPECT_TRUE (delivering) << "the sender's delivery never began";

    std::atomic<bool> destroyed { false };
    std::thread destroyer (
        [&]
        {
            listener.reset();
            destroyed = true;
        });
    // Leaves the destroyer 100 ms in which it could finish too early; it must still be blocked,
    // because the callback has not been released.
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    EXPECT_FALSE (destroyed);

    // Has to precede the joins: both threads end only after the callback returns.
    release.set_value();
    destroyer.join();
    sender.join();
    EXPECT_TRUE (callbackDone);
    EXPECT_TRUE (destroyed);
}
} // namespace
