// Arbitrary reply bodies through the tone assistant's reply steps: the bounded read, the body parser,
// the suggestion block search and the split of an answer into bubbles (also of the raw text taken as
// an answer). Suggested presets always count as installed, so every element reaches the list.
#include "gui/assistant/AssistantChatProtocol.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace AssistantChatProtocol;
    juce::MemoryInputStream stream (data, size, false);
    const auto body = readReplyBody (stream);
    if (! body.has_value())
        return 0;
    const auto anyPreset = [] (const std::string&, const std::string&) { return true; };
    for (const auto& answer : { parseReplyBody (*body).value_or (juce::String()), *body })
    {
        const auto suggestions = extractSuggestionJson (answer);
        for (const auto& bubble : composeReplyBubbles (answer, suggestions, anyPreset))
            if (bubble.presetNames.size() != bubble.packNames.size())
                __builtin_trap();
    }
    return 0;
}
