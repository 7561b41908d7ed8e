/*
 * Stacks the chat's bubbles from top to bottom and keeps a film-strip indicator below them while
 * one is shown. Adding a message or showing or hiding the indicator ends in resized, the one place
 * that hands down the scale, positions the children and works out the stack's own height. Bubbles
 * and indicator belong to the stack; LoadingAnimation advances its frame on a timer that runs from
 * its constructor to its destructor.
 */
#include "gui/assistant/ChatStackComponent.h"

#include "common/images/CustomImageCache.h"

#include <algorithm>

namespace
{
constexpr int minimumStackBaseHeight = 500;
constexpr double bubbleGap = 10.0;
constexpr double animationAllowance = 40.0;
constexpr double animationLeft = 6.0;
constexpr double animationRaise = 22.5;
constexpr int framePeriodMs = 250;
constexpr int respondingFrames = 3;
const char* const respondingFilmStrip = "Assistant_Responding_Filmstrip.png";
} // namespace

LoadingAnimation::LoadingAnimation (CachedResampledImage* filmStrip, int frames) : numFrames (frames), image (filmStrip)
{
    if (image != nullptr && image->getSourceImage().isValid() && numFrames > 0)
    {
        frameWidth = image->getSourceImage().getWidth();
        // The frames lie one above the other: a strip 120 wide and 360 high with 3 frames gives
        // frames of 120 x 120.
        frameHeight = image->getSourceImage().getHeight() / numFrames;
    }
    baseWidth = frameWidth;
    baseHeight = frameHeight;
    setSizeFromBase();
    startTimer (framePeriodMs);
}

LoadingAnimation::~LoadingAnimation()
{
    stopTimer();
}

void LoadingAnimation::paint (juce::Graphics& g)
{
    if (image == nullptr || ! image->getSourceImage().isValid() || frameWidth <= 0 || frameHeight <= 0)
        return;
    image->drawFrameAt (g, { 0, current * frameHeight, frameWidth, frameHeight }, getWidth(), getHeight());
}

void LoadingAnimation::timerCallback()
{
    if (numFrames > 0)
        current = (current + 1) % numFrames;
    repaint();
}

ChatStackComponent::ChatStackComponent (TavrelPluginInterface::PluginProcessorInterface& processorToUse)
    : processor (processorToUse)
{
}

ChatStackComponent::~ChatStackComponent()
{
    loadingAnimation.reset();
    // Last first.
    for (int i = bubbles.size(); --i >= 0;)
        bubbles.remove (i);
}

void ChatStackComponent::addMessage (const juce::String& text, ChatBubbleComponent::MessageType type,
                                     const juce::StringArray* presetNames, const juce::StringArray* packNames,
                                     bool showName)
{
    auto* bubble =
        bubbles.add (std::make_unique<ChatBubbleComponent> (processor, text, type, presetNames, packNames, showName));
    addAndMakeVisible (bubble);
    // Called directly because adding a child does not lay out the parent, and the stack's size may
    // stay the same while its content is below the minimum height.
    resized();
}

void ChatStackComponent::showLoadingAnimation()
{
    loadingAnimation.reset();
    loadingAnimation =
        std::make_unique<LoadingAnimation> (CustomImageCache::getImage (respondingFilmStrip), respondingFrames);
    addAndMakeVisible (*loadingAnimation);
    // The constructor sized it to a full frame; here it gets half, so a frame 120 pixels wide
    // takes 60 design units.
    loadingAnimation->baseWidth = loadingAnimation->getFrameWidth() / 2;
    loadingAnimation->baseHeight = loadingAnimation->getFrameHeight() / 2;
    loadingAnimation->setSizeFromBase();
    resized();
}

void ChatStackComponent::hideLoadingAnimation()
{
    loadingAnimation.reset();
    resized();
}

void ChatStackComponent::resized()
{
    const double s = scale;
    const double gap = bubbleGap * s;
    int y = static_cast<int> (gap);
    for (auto* bubble : bubbles)
    {
        const auto before = bubble->getBounds();
        const bool rescaled = bubble->scale != s;
        bubble->scale = s;
        bubble->setSizeFromBase();
        // Same pixel size at a new scale: the text must still be laid out with the new fonts.
        if (rescaled && bubble->getBounds() == before)
            bubble->resized();

        // getBubbleWidth() is read after the sizing above, which may change it. The user's box,
        // not its 500-wide component, ends at the right gap: a box 224 wide at scale 1 starts at
        // 768 - 224 - 10 = 534.
        const double x = bubble->getMessageType() == ChatBubbleComponent::MessageType::assistant
                             ? gap
                             : ChatStackComponent::designWidth * s - bubble->getBubbleWidth() - gap;
        bubble->setTopLeftPosition (static_cast<int> (x), y);
        y = static_cast<int> (y + bubble->getHeight() + gap);
    }

    // y counts pixels and already includes the gap under the last bubble; the base height needs
    // design units. Content of 300 gives 500, content of 520 gives 520, or 560 with the indicator.
    const double content = y / s;
    const double allowance = loadingAnimation != nullptr ? animationAllowance : 0.0;
    baseWidth = ChatStackComponent::designWidth;
    baseHeight = std::max (minimumStackBaseHeight, static_cast<int> (content + allowance));
    setSizeFromBase();

    if (loadingAnimation != nullptr)
    {
        loadingAnimation->scale = s;
        loadingAnimation->setSizeFromBase();
        loadingAnimation->setTopLeftPosition (static_cast<int> (animationLeft * s),
                                              static_cast<int> (static_cast<int> (content - animationRaise) * s));
    }
}
