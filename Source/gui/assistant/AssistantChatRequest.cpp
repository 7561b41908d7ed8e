/*
 * Posts one question on a worker thread and brings the result back to the message thread. The
 * constructor starts the worker, which runs post() and then queues two callbacks that call out
 * only while `alive` is true. Worker and callbacks reach their state through the reference-counted
 * Shared, which may outlive the request. Destroy the request on the message thread, since `alive`
 * and the two functions have no lock.
 */
#include "gui/assistant/AssistantChatRequest.h"

#include "online/client/UrlRequest.h"
#include "online/client/WebTransfers.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <future>
#include <thread>

using namespace AssistantChatProtocol;

struct AssistantChatRequest::Shared
{
    std::function<void (const Outcome&)> onOutcome;
    std::function<void()> onFinished;
    // Read and written on the message thread only: false once the request object is gone.
    bool alive = true;

    // Set when the request object goes: the transfer in flight stops at its next check.
    std::atomic<bool> cancelled { false };

    std::thread worker;
    std::promise<void> ended;
    // Has to follow `ended`: members are initialised in declaration order, and get_future() may be
    // called only once per promise.
    std::shared_future<void> endedFuture = ended.get_future().share();
};

namespace
{
using Outcome = AssistantChatRequest::Outcome;

constexpr int maximumRedirects = 5;

Outcome post (AssistantChatRequest::Shared& shared, const AssistantConfig& config, const juce::String& question,
              const std::string& conversationId)
{
    // An early return hands back this default, which is connectionFailed with status 0.
    Outcome outcome;
    if (! isPostableEndpoint (config.endpointURL))
        return outcome;

    const auto url = juce::URL (config.endpointURL).withPOSTData (createRequestBody (config, question, conversationId));
    TavrelClient::TransferBounds bounds;
    bounds.maxAnswerBytes = static_cast<std::int64_t> (maximumReplyBytes);
    // The assistant may think in silence for as long as its own time-out allows.
    bounds.stallTimeoutMs = config.timeoutMs;
    bounds.keepGoing = [&shared] (std::int64_t, std::int64_t) { return ! shared.cancelled; };
    if (shared.cancelled)
        return outcome;
    const auto response =
        TavrelClient::postUrl (url, createRequestHeaders (config), config.timeoutMs, maximumRedirects, bounds);
    // Without an answer no status arrived (a refused or closed port, a broken or timed-out transfer).
    if (TavrelClient::gotAnswer (response) && response.status > 0)
    {
        // Stored before the body is judged, so a replyFailed outcome still carries its HTTP
        // status.
        outcome.statusCode = response.status;
        // Reads response.body in place without copying it, so the response has to outlive the
        // stream.
        juce::MemoryInputStream bodyStream (response.body.data(), response.body.size(), false);
        if (! response.succeeded())
            outcome.kind = Outcome::Kind::replyFailed; // longer than the reply limit
        else if (const auto body = readReplyBody (bodyStream); ! body.has_value())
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
    // A cancel that lands during the transfer or the parsing discards even a complete answer.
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
            // Queued after the outcome, and the message queue keeps that order, so onFinished
            // comes second.
            juce::MessageManager::callAsync (
                [state]
                {
                    if (state->alive && state->onFinished)
                        state->onFinished();
                });
            // Lowered before the promise is set, so once hasWorkerEnded() is true this worker is
            // no longer counted.
            --runningWorkers;
            state->ended.set_value();
        });
}

AssistantChatRequest::~AssistantChatRequest()
{
    shared->alive = false;
    // Queued callbacks can keep Shared alive after this, so the functions and whatever they
    // captured are released here.
    shared->onOutcome = nullptr;
    shared->onFinished = nullptr;
    shared->cancelled = true;
    // `cancelled` has to be set before this wait, or it could last the whole time-out. The join is
    // also required because destroying a joinable std::thread terminates the program.
    shared->worker.join();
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
