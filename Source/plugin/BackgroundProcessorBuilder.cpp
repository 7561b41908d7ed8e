/*
 * Runs the factory on a worker thread, publishes its result through an atomic flag and posts the
 * completion to the message thread. A separate static slot passes one finished processor on to
 * whoever takes it.
 */
#include "plugin/BackgroundProcessorBuilder.h"

namespace
{
std::unique_ptr<juce::AudioProcessor>& offeredProcessor()
{
    static std::unique_ptr<juce::AudioProcessor> offered;
    return offered;
}
} // namespace

BackgroundProcessorBuilder::BackgroundProcessorBuilder (Factory makeProcessor, std::function<void()> onBuilt)
    : juce::Thread ("Processor builder"), factory (std::move (makeProcessor)), whenBuilt (std::move (onBuilt)),
      self (std::make_shared<BackgroundProcessorBuilder*> (this)), weakSelf (self)
{
}

BackgroundProcessorBuilder::~BackgroundProcessorBuilder()
{
    self.reset();
    // A processor's construction is not interruptible: wait for it, however long it takes.
    stopThread (-1);
    // Only after the join, since the worker writes this pointer.
    processor.reset();
}

void BackgroundProcessorBuilder::start()
{
    // A finished thread no longer counts as running, so the flag prevents a second build.
    if (! isThreadRunning() && ! built.load())
        startThread();
}

std::unique_ptr<juce::AudioProcessor> BackgroundProcessorBuilder::take()
{
    if (! built.load())
        return nullptr;
    return std::move (processor);
}

// Worker thread.
void BackgroundProcessorBuilder::run()
{
    builtOffMessageThread = ! juce::MessageManager::getInstance()->isThisTheMessageThread();
    processor = factory != nullptr ? factory() : nullptr;
    // Set after the pointer is stored: a reader that sees true may touch the processor.
    built = true;
    std::weak_ptr<BackgroundProcessorBuilder*> alive = weakSelf;
    juce::MessageManager::callAsync (
        [alive]
        {
            if (const auto builder = alive.lock(); builder != nullptr && (*builder)->whenBuilt != nullptr)
                (*builder)->whenBuilt();
        });
}

void ProcessorHandover::offer (std::unique_ptr<juce::AudioProcessor> processor)
{
    // Deletes an earlier offer nobody took.
    offeredProcessor() = std::move (processor);
}

juce::AudioProcessor* ProcessorHandover::takeOffered()
{
    return offeredProcessor().release();
}
