#pragma once

#include "common/images/CachedResampledImage.h"
#include "gui/assistant/ChatBubbleComponent.h"
#include "gui/controls/AutoScalingHelper.h"
#include "online/adapter/TavrelPluginInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Cycles through the frames of a vertical film strip, one frame every 250 ms, for as long as it
// exists. A strip without pixels gives a 0 x 0 indicator that paints nothing.
class LoadingAnimation : public AutoScalingMixin<juce::Component>, private juce::Timer
{
public:
    // The strip belongs to the image cache and outlives the animation.
    LoadingAnimation (CachedResampledImage* filmStrip, int numFrames);
    ~LoadingAnimation() override;

    void paint (juce::Graphics&) override;
    void timerCallback() override;

    int getFrameWidth() const noexcept { return frameWidth; }
    int getFrameHeight() const noexcept { return frameHeight; }
    int getCurrentFrame() const noexcept { return current; }
    bool isAnimating() const noexcept { return isTimerRunning(); }

private:
    int frameWidth = 0;
    int frameHeight = 0;
    int numFrames;
    CachedResampledImage* image;
    int current = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoadingAnimation)
};

// The assistant's conversation: bubbles in the order they came, the user's at the right edge and the
// assistant's at the left, and the waiting indicator under the last one while a reply is awaited. It
// is 768 design units wide and as tall as its content, at least 500 (40 more while the indicator
// shows), so a viewport can scroll it. Bubbles are only ever appended. Message thread only.
class ChatStackComponent : public AutoScalingMixin<juce::Component>
{
public:
    // The stack's design width, which its chat view gives it too.
    static constexpr int designWidth = 768;

    explicit ChatStackComponent (TavrelPluginInterface::PluginProcessorInterface& processor);
    ~ChatStackComponent() override;

    void resized() override;

    void addMessage (const juce::String& text, ChatBubbleComponent::MessageType type,
                     const juce::StringArray* presetNames, const juce::StringArray* packNames, bool showName);

    // Replaces any indicator shown with a new one.
    void showLoadingAnimation();
    void hideLoadingAnimation();
    bool isShowingLoadingAnimation() const noexcept { return loadingAnimation != nullptr; }

    int getNumBubbles() const noexcept { return bubbles.size(); }
    ChatBubbleComponent* getBubble (int index) const noexcept { return bubbles[index]; }
    LoadingAnimation* getLoadingAnimation() const noexcept { return loadingAnimation.get(); }

private:
    juce::OwnedArray<ChatBubbleComponent> bubbles;
    std::unique_ptr<LoadingAnimation> loadingAnimation;
    TavrelPluginInterface::PluginProcessorInterface& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChatStackComponent)
};
