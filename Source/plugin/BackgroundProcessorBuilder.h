#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

// Builds a processor on a worker thread while the message thread stays free (the standalone
// application shows its start window meanwhile and keeps it painting). Once the processor is built,
// `whenBuilt` runs on the message thread, where `take` hands the processor over. A builder destroyed
// first waits for its worker and deletes whatever it built; `whenBuilt` then never runs.
class BackgroundProcessorBuilder : private juce::Thread
{
public:
    using Factory = std::function<std::unique_ptr<juce::AudioProcessor>()>;

    BackgroundProcessorBuilder (Factory factory, std::function<void()> whenBuilt);
    ~BackgroundProcessorBuilder() override;

    // Message thread. Starts the worker once.
    void start();
    // Any thread. True once the worker has finished building (the result may be null).
    bool isBuilt() const noexcept { return built.load(); }
    // Any thread. True when the factory ran on a thread other than the message thread.
    bool wasBuiltOffMessageThread() const noexcept { return builtOffMessageThread.load(); }
    // Message thread, once built: the processor, which the builder then no longer owns.
    std::unique_ptr<juce::AudioProcessor> take();

private:
    void run() override;

    Factory factory;
    std::function<void()> whenBuilt;
    std::unique_ptr<juce::AudioProcessor> processor;
    std::atomic<bool> built { false };
    std::atomic<bool> builtOffMessageThread { false };
    // Cleared by the destructor, so that a completion posted before it runs finds nothing. The
    // worker reads only the weak reference, made before it starts: the destructor may clear the
    // strong one while the worker posts its completion.
    std::shared_ptr<BackgroundProcessorBuilder*> self;
    const std::weak_ptr<BackgroundProcessorBuilder*> weakSelf;
};

// The one processor the standalone application built ahead and offers to the next
// `createPluginFilter` call (JUCE's standalone holder makes its processor through that call).
// Message thread.
class ProcessorHandover
{
public:
    static void offer (std::unique_ptr<juce::AudioProcessor> processor);
    // The offered processor, or null when none waits; the caller owns it.
    static juce::AudioProcessor* takeOffered();
};
