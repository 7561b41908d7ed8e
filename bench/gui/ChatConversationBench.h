/*
 * Appends a fixed script of chat turns to a stack the caller owns, picking each bubble's kind from
 * a counter modulo 3, so that the benchmarks sharing it lay out and paint the same text.
 */
#pragma once

#include "gui/assistant/ChatStackComponent.h"

// The assistant benchmarks' conversation after the greeting: 49 bubbles, questions, answers with bold
// words and suggestion lists in turn.
inline void addBenchConversation (ChatStackComponent& stack)
{
    using MessageType = ChatBubbleComponent::MessageType;
    const juce::StringArray presets { "Clean Sparkle", "Edge Of Breakup", "Modern High Gain Rhythm Tone" };
    const juce::StringArray packs { "First Pack", "Studio Classics", "Heavy Hitters" };
    for (int i = 1; i < 50; ++i)
    {
        // Counters 1, 4 and so on up to 49 give 17 questions; the other two branches give 16
        // bubbles each. Only the suggestion lists pass the preset and pack names.
        if (i % 3 == 1)
            stack.addMessage ("How do I get a warmer tone for slow blues number " + juce::String (i) + "?",
                              MessageType::user, nullptr, nullptr, false);
        else if (i % 3 == 2)
            stack.addMessage ("Turn the **treble** down a little, raise the **middle** and let the power amp "
                              "work: a touch of sag and a lower master give a rounder attack.",
                              MessageType::assistant, nullptr, nullptr, false);
        else
            stack.addMessage ("- Clean Sparkle\n- Edge Of Breakup\n- Modern High Gain Rhythm Tone",
                              MessageType::assistant, &presets, &packs, false);
    }
}
