#include "gui/assistant/AssistantChatRequest.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <mutex>
#include <thread>

using namespace AssistantChatProtocol;

struct AssistantChatRequest::Shared
{
    std::function<void (const Outcome&)> onOutcome;
    std::function<void()> onFinished;
    // Read and written on the message thread only: false once the request object is gone.
    bool alive = true;

    std::mutex lock;
    bool cancelled = false;
    juce::WebInputStream* openStream = nullptr;

    std::thread worker;
    std::promise<void> ended;
    std::shared_future<void> endedFuture = ended.get_future().share();
};

namespace
{
using Outcome = AssistantChatRequest::Outcome;

constexpr int maximumRedirects = 5;

Outcome post (AssistantChatRequest::Shared& shared, const AssistantConfig& config, const juce::String& question,
              const std::string& conversationId)
{
    Outcome outcome;
    if (! isPostableEndpoint (config.endpointURL))
        return outcome;

    const auto url = juce::URL (config.endpointURL).withPOSTData (createRequestBody (config, question, conversationId));
    juce::WebInputStream stream (url, true);
    stream.withExtraHeaders (createRequestHeaders (config))
        .withConnectionTimeout (config.timeoutMs)
        .withNumRedirectsToFollow (maximumRedirects);
    {
        const std::scoped_lock held (shared.lock);
        if (shared.cancelled)
            return outcome;
        shared.openStream = &stream;
    }
    const bool connected = stream.connect (nullptr);
    outcome.statusCode = stream.getStatusCode();
    // Without a status no response arrived (a refused or closed port).
    if (connected && outcome.statusCode > 0)
    {
        if (const auto body = readReplyBody (stream); ! body.has_value())
            outcome.kind = Outcome::Kind::replyFailed;
        else if (const auto answer = parseReplyBody (*body); ! answer.has_value())
            outcome.kind = Outcome::Kind::replyFailed;
        else
        {
            outcome.kind = Outcome::Kind::answered;
            outcome.answer = *answer;
            outcome.suggestionJson = extractSuggestionJson (*answer);
        }
    }
    const std::scoped_lock held (shared.lock);
    shared.openStream = nullptr;
    if (shared.cancelled)
        outcome = Outcome {};
    return outcome;
}
} // namespace

AssistantChatRequest::AssistantChatRequest (const AssistantConfig& config, const juce::String& question,
                                            const std::string& conversationId,
                                            std::function<void (const Outcome&)> onOutcome,
                                            std::function<void()> onFinished)
    : shared (std::make_shared<Shared>())
{
    shared->onOutcome = std::move (onOutcome);
    shared->onFinished = std::move (onFinished);
    // The worker holds the shared state, never this object.
    ++runningWorkers;
    shared->worker = std::thread (
        [state = shared, config, question, conversationId]
        {
            const auto outcome = post (*state, config, question, conversationId);
            juce::MessageManager::callAsync (
                [state, outcome]
                {
                    if (state->alive && state->onOutcome)
                        state->onOutcome (outcome);
                });
            std::printf ("Chatbot returned HTTP %i %s\n", outcome.statusCode, "");
            std::fflush (stdout);
            juce::MessageManager::callAsync (
                [state]
                {
                    if (state->alive && state->onFinished)
                        state->onFinished();
                });
            --runningWorkers;
            state->ended.set_value();
        });
}

AssistantChatRequest::~AssistantChatRequest()
{
    shared->alive = false;
    shared->onOutcome = nullptr;
    shared->onFinished = nullptr;
    {
        const std::scoped_lock held (shared->lock);
        shared->cancelled = true;
        if (shared->openStream != nullptr)
            shared->openStream->cancel();
    }
    if (shared->endedFuture.wait_for (std::chrono::milliseconds (stopTimeoutMs)) == std::future_status::ready)
        shared->worker.join();
    else
        shared->worker.detach(); // it holds only the shared state, which it keeps alive
}

std::atomic<int> AssistantChatRequest::runningWorkers { 0 };

int AssistantChatRequest::getNumRunningWorkers()
{
    return runningWorkers.load();
}

bool AssistantChatRequest::hasWorkerEnded() const
{
    return shared->endedFuture.wait_for (std::chrono::seconds (0)) == std::future_status::ready;
}
