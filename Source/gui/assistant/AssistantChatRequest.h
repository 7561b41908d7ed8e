#pragma once

#include "gui/assistant/AssistantChatProtocol.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

// One question to the tone assistant's chat service, posted on its own thread. The worker works on
// copies only; its outcome and then `onFinished` come back through the message queue, and only while
// the request object still exists. Destroying the request cancels the open connection (the transfer
// stops within about a second) and waits for the thread to end, so it can be owned by a view that may
// close at any moment and no thread outlives it.
class AssistantChatRequest
{
public:
    struct Outcome
    {
        enum class Kind
        {
            answered,         // `answer` and `suggestionJson` hold the reply
            connectionFailed, // no response: no connection, refused, timed out, or an address not posted to
            replyFailed       // a body that is empty, too large, too deep, not JSON or not an object
        };
        Kind kind = Kind::connectionFailed;
        juce::String answer;
        juce::String suggestionJson;
        int statusCode = 0;
    };

    // Starts the worker at once. Both functions are called on the message thread, outcome first.
    AssistantChatRequest (const AssistantChatProtocol::AssistantConfig& config, const juce::String& question,
                          const std::string& conversationId, std::function<void (const Outcome&)> onOutcome,
                          std::function<void()> onFinished);
    ~AssistantChatRequest();

    // True once the worker has ended (its continuations may still be queued).
    bool hasWorkerEnded() const;
    // Workers of all requests that have not ended yet.
    static int getNumRunningWorkers();

    // The state the worker shares with the request (defined with the worker).
    struct Shared;

private:
    std::shared_ptr<Shared> shared;
    static std::atomic<int> runningWorkers;

    JUCE_DECLARE_NON_COPYABLE (AssistantChatRequest)
};
