/*
 * Checks that a processor is built away from the message thread, handed over once, and deleted if
 * its builder goes first. A probe processor records the thread that constructed it and raises a
 * shared flag when destroyed, and the tests read both. They pump the message loop themselves,
 * because the completion callback is delivered through it.
 */
#include "plugin/BackgroundProcessorBuilder.h"

#include "support/gui/SilentProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace
{
// Notes the thread it was made on and its own end.
class ProbeProcessor : public corvane::test::SilentProcessor
{
public:
    explicit ProbeProcessor (std::shared_ptr<std::atomic<bool>> deletedFlag)
        : madeOnMessageThread (juce::MessageManager::getInstance()->isThisTheMessageThread()),
          deleted (std::move (deletedFlag))
    {
    }
    ~ProbeProcessor() override { deleted->store (true); }

    // Initialised on the constructing thread, so it tells where the factory ran, not where the
    // test reads it.
    const bool madeOnMessageThread;
    // Shared with the test, which reads the flag after the probe is gone.
    std::shared_ptr<std::atomic<bool>> deleted;
};

// Runs the message loop until the condition holds, for at most ten seconds.
bool dispatchUntil (const std::function<bool()>& condition)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (! condition() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    // Asked again so that a condition met during the last pass still counts after the deadline.
    return condition();
}
} // namespace

TEST (BackgroundProcessorBuilder, BuildsOffTheMessageThreadAndHandsOverOnIt)
{
    auto deleted = std::make_shared<std::atomic<bool>> (false);
    int completions = 0;
    bool completedOnMessageThread = false;
    // Declared after the locals its completion captures by reference, so it is destroyed before
    // them.
    BackgroundProcessorBuilder builder ([deleted] { return std::make_unique<ProbeProcessor> (deleted); },
                                        [&]
                                        {
                                            ++completions;
                                            completedOnMessageThread =
                                                juce::MessageManager::getInstance()->isThisTheMessageThread();
                                        });
    EXPECT_FALSE (builder.isBuilt());
    EXPECT_EQ (builder.take(), nullptr);
    builder.start();
    ASSERT_TRUE (dispatchUntil ([&] { return completions > 0; }));
    EXPECT_EQ (completions, 1);
    EXPECT_TRUE (completedOnMessageThread);
    EXPECT_TRUE (builder.isBuilt());
    EXPECT_TRUE (builder.wasBuiltOffMessageThread());

    auto processor = builder.take();
    ASSERT_NE (processor, nullptr);
    // The reference cast throws if the processor is of another type.
    EXPECT_FALSE (dynamic_cast<ProbeProcessor&> (*processor).madeOnMessageThread);
    // Handed over once.
    EXPECT_EQ (builder.take(), nullptr);
    processor.reset();
    EXPECT_TRUE (deleted->load());
}

TEST (BackgroundProcessorBuilder, ABuilderGoneFirstDeletesWhatItBuiltAndCallsNoOne)
{
    auto deleted = std::make_shared<std::atomic<bool>> (false);
    bool completed = false;
    {
        BackgroundProcessorBuilder builder ([deleted] { return std::make_unique<ProbeProcessor> (deleted); },
                                            [&completed] { completed = true; });
        builder.start();
        // Its completion is posted but not yet delivered when the builder goes.
    }
    // Only a probe's destructor sets the flag, so the build must have run and its result been
    // deleted by the end of the scope, with no message dispatched.
    EXPECT_TRUE (deleted->load());
    // Without this pumping, a completion still queued would go unnoticed below.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (completed);
}

TEST (ProcessorHandover, TheOfferedProcessorIsTakenOnce)
{
    EXPECT_EQ (ProcessorHandover::takeOffered(), nullptr);
    auto deleted = std::make_shared<std::atomic<bool>> (false);
    // Kept only to compare addresses; ownership moves into the offer.
    auto* offered = new ProbeProcessor (deleted);
    ProcessorHandover::offer (std::unique_ptr<juce::AudioProcessor> (offered));
    std::unique_ptr<juce::AudioProcessor> taken (ProcessorHandover::takeOffered());
    EXPECT_EQ (taken.get(), offered);
    EXPECT_EQ (ProcessorHandover::takeOffered(), nullptr);
    EXPECT_FALSE (deleted->load());
}
