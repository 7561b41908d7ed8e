#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <functional>
#include <mutex>

namespace corvane::test
{
// How long closing an owner may take while its job waits on a server that never answers: well
// below the transport's 10 s limit for a request that moves nothing, so only a cancelled request
// ends in time, and far above what a busy machine needs to cancel one.
constexpr std::chrono::seconds teardownBound { 8 };

// Runs `close` (a destructor, a window's closing) on the calling thread and answers whether it
// returned before `bound` passed, on the steady clock. The close itself is never cut short, so a
// late one still returns (at the product's own time limits) and the test goes on.
inline bool returnsWithin (const std::function<void()>& close, std::chrono::milliseconds bound)
{
    const auto started = std::chrono::steady_clock::now();
    close();
    return std::chrono::steady_clock::now() - started < bound;
}

// While it lives, keeps what JUCE logs and answers whether a thread was killed (JUCE logs
// "killing thread by force" before it kills one). The previous logger comes back when it goes.
class ThreadKillLog final : public juce::Logger
{
public:
    ThreadKillLog() : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
    ~ThreadKillLog() override { juce::Logger::setCurrentLogger (previous); }

    bool sawKill() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return text.contains ("killing thread by force");
    }

private:
    void logMessage (const juce::String& message) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        text << message << "\n";
    }

    juce::Logger* previous;
    mutable std::mutex mutex;
    juce::String text;
};
} // namespace corvane::test
