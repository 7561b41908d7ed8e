#pragma once

#include "gui/controls/AutoScalingHelper.h"
#include "gui/controls/ValueLabels.h"
#include "online/adapter/TavrelPluginInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// A message text with its "**" pairs taken out: the shown text and, per pair, the range of the shown
// text it enclosed (in characters, possibly empty).
struct BoldMarkedText
{
    juce::String text;
    std::vector<juce::Range<int>> boldSpans;
};

// A pair needs at least four characters from its opening marker on; an opening marker without a
// closing one stays as it is.
BoldMarkedText removeBoldMarkers (const juce::String& message);

// A label that reacts to the pointer like a link: the normal font underlined while hovered, the
// pressed font while pressed, and onClick on a release while still hovered. Fonts are shown at
// 0.56 of the label's height.
class ClickableLabel : public AutoResizableLabel
{
public:
    ClickableLabel (juce::Font normalFont, juce::Font pressedFont);
    ~ClickableLabel() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    std::function<void()> onClick;

private:
    void showFont (juce::Font font, bool underlined);

    bool hover = false;
    juce::Font normalFont;
    juce::Font pressedFont;
};

// One message of the assistant chat: a rounded box (blue for the user, near black for the assistant)
// holding the wrapped text with its bold spans, optionally the persona's name above an assistant
// message, and suggestion lines ("preset name" as a link, then "by pack name"). Its design width is
// always 500; its design height follows the wrapped text. The text is laid out again at every resize,
// so a new scale re-wraps it. Message thread only.
class ChatBubbleComponent : public AutoScalingMixin<juce::Component>
{
public:
    enum class MessageType
    {
        user = 0,
        assistant = 1
    };

    // Suggestion lines are built only when both lists are given and presetNames is not empty;
    // packNames holds at least as many entries as presetNames.
    ChatBubbleComponent (TavrelPluginInterface::PluginProcessorInterface& processor, const juce::String& text,
                         MessageType type, const juce::StringArray* presetNames, const juce::StringArray* packNames,
                         bool showName);
    ~ChatBubbleComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Loads suggestion `index` from its pack; an index outside either list does nothing.
    void loadSuggestedPreset (int index);

    MessageType getMessageType() const noexcept { return messageType; }
    float getBubbleWidth() const noexcept { return bubbleWidth; }
    const juce::AttributedString& getFormattedText() const noexcept { return formattedText; }
    const juce::TextLayout& getTextLayout() const noexcept { return textLayout; }
    int getNumSuggestions() const noexcept { return suggestionLabels.size(); }
    ClickableLabel* getSuggestionLabel (int index) const noexcept { return suggestionLabels[index]; }
    AutoResizableLabel* getPackLabel (int index) const noexcept { return packLabels[index]; }

private:
    void layOutText();

    TavrelPluginInterface::PluginProcessorInterface& processor;
    juce::String message;
    juce::AttributedString formattedText;
    MessageType messageType;
    juce::TextLayout textLayout;
    bool showName;
    float bubbleWidth = 0.0f;
    juce::OwnedArray<ClickableLabel> suggestionLabels;
    juce::OwnedArray<AutoResizableLabel> packLabels;
    juce::StringArray presetNames;
    juce::StringArray packNames;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChatBubbleComponent)
};
