#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What the tone assistant sends to its chat service and how an answer becomes chat bubbles. Pure
// text work: no component, no connection, callable from any thread.
namespace AssistantChatProtocol
{
// The chat service named by the assistant's configuration item.
struct AssistantConfig
{
    juce::String chatbotId;
    juce::String token;
    juce::String endpointURL;
    juce::String model;
    juce::String user;
    int timeoutMs = 60000;
    juce::String userInputHelper;
};

// Replies and suggestion lists larger than this are refused unread.
constexpr std::size_t maximumReplyBytes = 1u << 20;
// Deeper JSON is refused before parsing (the parser recurses once per level).
constexpr int maximumJsonDepth = 64;

// A new conversation identifier: a random version-4 UUID, lower case, with hyphens.
std::string createConversationId();

// The question as the service takes it: one indented JSON object whose members are, in order,
// "messages" (one object: "content" = question + userInputHelper, "role" = user), "chatbotId",
// "stream" false, "temperature" 0, "model" and "conversationId".
juce::String createRequestBody (const AssistantConfig& config, const juce::String& question,
                                const std::string& conversationId);
// "Authorization: Bearer <token>" and "Content-Type: application/json", separated by CR LF.
juce::String createRequestHeaders (const AssistantConfig& config);
// Only http and https addresses with a host are posted to.
bool isPostableEndpoint (const juce::String& url);

// Reads the whole reply; nothing when it is longer than maximumReplyBytes.
std::optional<juce::String> readReplyBody (juce::InputStream& stream);

// True when no array or object in the JSON text opens deeper than `maximumDepth`.
bool isJsonNestingWithin (const juce::String& json, int maximumDepth = maximumJsonDepth);

// The answer of a reply body: its object's "text" read as text (empty when absent). Nothing when the
// body is empty, too large, too deeply nested, not JSON or not an object.
std::optional<juce::String> parseReplyBody (const juce::String& body);

// The trimmed content of the first fenced json block of the answer; empty when it has none.
juce::String extractSuggestionJson (const juce::String& answer);

// The part of a "pack - preset" name before its first " - " (all of it without one).
juce::String packNameOfFullName (const juce::String& fullName);

// Every LF and CR LF taken out, nothing put in their place; a lone CR stays.
juce::String removeLineBreaks (const juce::String& text);

// One bubble of an answer, in the order they are added to the conversation.
struct ReplyBubble
{
    juce::String text; // line breaks already removed unless kept
    bool showName = false;
    bool isSuggestionList = false;
    juce::StringArray presetNames;
    juce::StringArray packNames;
};

// Whether an installed pack holds a preset: (pack name, preset name).
using PresetAvailability = std::function<bool (const std::string&, const std::string&)>;

// The bubbles of an answer: without a suggestion block the answer alone under the assistant's name;
// with one the text before the block, the suggestion list (the presets that `isAvailable` confirms;
// added even when empty) and the text behind the block.
std::vector<ReplyBubble> composeReplyBubbles (const juce::String& answer, const juce::String& suggestionJson,
                                              const PresetAvailability& isAvailable);

// The bubble of a failed question.
ReplyBubble sessionExpiredBubble();
} // namespace AssistantChatProtocol
