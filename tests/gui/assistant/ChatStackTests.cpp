/*
 * Checks where a conversation stack puts its bubbles, how it grows, and how the waiting indicator
 * is shown and stepped. The Stack helper owns the processor and the component under test and opens
 * it with a greeting at 768 x 500 design units; tests then add messages, change the scale or
 * toggle the indicator. contentEnd works out the content's height from the last bubble, apart from
 * the stack's own figure, and the growth test compares the two. Frames are stepped by calling
 * timerCallback rather than by waiting.
 */
#include "common/images/CustomImageCache.h"
#include "gui/assistant/ChatStackComponent.h"
#include "support/gui/RecordingProcessorInterface.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::RecordingProcessorInterface;
using MessageType = ChatBubbleComponent::MessageType;

constexpr double chatScales[] = { 0.75, 1.0, 1.25 };

// A stack as the chat view opens it: the greeting, then the design size 768 x 500.
struct Stack
{
    // Declared before stack, which is built on it, so it is constructed first and destroyed last.
    RecordingProcessorInterface processor;
    ChatStackComponent stack { processor };

    explicit Stack (double scale = 1.0)
    {
        stack.scale = scale;
        stack.addMessage ("Hi! What can I help you with?", MessageType::assistant, nullptr, nullptr, true);
        stack.baseWidth = 768;
        stack.baseHeight = 500;
        stack.setSizeFromBase();
    }

    // The content's end in design units, as the stack measures it: the gap after the last bubble included.
    double contentEnd() const
    {
        // The constructor's greeting makes sure there is a last bubble.
        const auto* last = stack.getBubble (stack.getNumBubbles() - 1);
        const double gap = 10 * stack.scale;
        // The sum is cut to whole pixels before it goes back to units: a bubble ending at 400
        // pixels at 0.75 gives 407.5, then 407, then 542.67.
        return static_cast<int> (last->getY() + last->getHeight() + gap) / stack.scale;
    }

    int countAnimations() const
    {
        int count = 0;
        // Counts the children themselves, so a second indicator left behind would be found even if
        // the stack reports one.
        for (auto* child : stack.getChildren())
            count += dynamic_cast<LoadingAnimation*> (child) != nullptr ? 1 : 0;
        return count;
    }
};

TEST (ChatStack, TheGreetingAloneFillsTheDesignArea)
{
    for (const double s : chatScales)
    {
        SCOPED_TRACE (s);
        Stack chat (s);
        EXPECT_EQ (chat.stack.baseWidth, 768);
        EXPECT_EQ (chat.stack.baseHeight, 500);
        EXPECT_EQ (chat.stack.getWidth(), static_cast<int> (768 * s));
        EXPECT_EQ (chat.stack.getHeight(), static_cast<int> (500 * s));
        const auto* greeting = chat.stack.getBubble (0);
        EXPECT_EQ (greeting->getX(), static_cast<int> (10 * s));
        EXPECT_EQ (greeting->getY(), static_cast<int> (10 * s));
        EXPECT_TRUE (greeting->getFormattedText().getText().startsWith ("Pell\n"));
    }
}

TEST (ChatStack, UserBoxesEndTenUnitsFromTheRightEdge)
{
    for (const double s : chatScales)
    {
        SCOPED_TRACE (s);
        Stack chat (s);
        for (const char* text : { "Hi", "Something warmer for blues, please", "" })
            chat.stack.addMessage (text, MessageType::user, nullptr, nullptr, false);
        for (int i = 1; i < chat.stack.getNumBubbles(); ++i)
        {
            const auto* bubble = chat.stack.getBubble (i);
            // x follows from the painted box, not from the wider component. An empty text has a
            // box of 24 units, so at scale 1 it starts at 768 - 24 - 10 = 734.
            EXPECT_EQ (bubble->getX(), static_cast<int> (768 * s - bubble->getBubbleWidth() - 10 * s)) << i;
            EXPECT_NEAR (bubble->getX() + bubble->getBubbleWidth(), 758 * s, 1.0) << i;
            // Each bubble below the one before, a gap apart.
            const auto* above = chat.stack.getBubble (i - 1);
            EXPECT_EQ (bubble->getY(), static_cast<int> (above->getBottom() + 10 * s)) << i;
        }
    }
}

TEST (ChatStack, GrowsWithItsContentAndReservesRoomForTheAnimation)
{
    for (const double s : chatScales)
    {
        SCOPED_TRACE (s);
        Stack chat (s);
        // Every pass adds a bubble and so moves the end down, until the content is past the 500
        // units the stack starts with.
        while (chat.contentEnd() <= 500)
            chat.stack.addMessage ("Another question about amplifier settings that takes a line or two of text",
                                   MessageType::user, nullptr, nullptr, false);
        const double content = chat.contentEnd();
        EXPECT_EQ (chat.stack.baseHeight, static_cast<int> (content));
        EXPECT_EQ (chat.stack.getHeight(), static_cast<int> (chat.stack.baseHeight * s));

        chat.stack.showLoadingAnimation();
        // A repeated call must neither add an indicator nor reserve its 40 units twice.
        chat.stack.showLoadingAnimation();
        EXPECT_EQ (chat.countAnimations(), 1);
        ASSERT_TRUE (chat.stack.isShowingLoadingAnimation());
        EXPECT_EQ (chat.stack.baseHeight, static_cast<int> (content + 40));
        const auto* animation = chat.stack.getLoadingAnimation();
        EXPECT_EQ (animation->baseWidth, 40);
        EXPECT_EQ (animation->baseHeight, 20);
        EXPECT_EQ (animation->getWidth(), static_cast<int> (40 * s));
        EXPECT_EQ (animation->getX(), static_cast<int> (6 * s));
        // Cut twice, first in units and then in pixels: for content of 542.67 at 0.75, 520.17
        // becomes 520 and that 390.
        EXPECT_EQ (animation->getY(), static_cast<int> (static_cast<int> (content - 22.5) * s));

        chat.stack.hideLoadingAnimation();
        EXPECT_FALSE (chat.stack.isShowingLoadingAnimation());
        EXPECT_EQ (chat.countAnimations(), 0);
        EXPECT_EQ (chat.stack.baseHeight, static_cast<int> (content));
        // Hiding again must not take another 40 units off.
        chat.stack.hideLoadingAnimation();
        EXPECT_EQ (chat.stack.baseHeight, static_cast<int> (content));
    }
}

TEST (ChatStack, ANewScaleLaysEveryBubbleOutAgain)
{
    Stack chat (1.0);
    chat.stack.addMessage ("A question", MessageType::user, nullptr, nullptr, false);
    const auto widthAtOne = chat.stack.getBubble (1)->getBubbleWidth();
    chat.stack.scale = 1.25;
    chat.stack.resized();
    EXPECT_EQ (chat.stack.getWidth(), 960);
    for (int i = 0; i < chat.stack.getNumBubbles(); ++i)
        EXPECT_EQ (chat.stack.getBubble (i)->scale, 1.25);
    EXPECT_NEAR (chat.stack.getBubble (1)->getBubbleWidth(), widthAtOne * 1.25f, 2.0f);
}

// The brightest of the three dot centres of a 40 x 20 indicator.
int brightDot (LoadingAnimation& animation)
{
    const auto image = animation.createComponentSnapshot (animation.getLocalBounds());
    int brightest = -1;
    float best = 0.0f;
    for (int dot = 0; dot < 3; ++dot)
    {
        // Dot centres lie at one, three and five sixths of the width: columns 6, 20 and 33 of 40.
        const auto pixel = image.getPixelAt (animation.getWidth() * (2 * dot + 1) / 6, animation.getHeight() / 2);
        // Resampling may leave a dot's centre a step short of opaque.
        if (pixel.getAlpha() > 240 && pixel.getPerceivedBrightness() > best)
        {
            best = pixel.getPerceivedBrightness();
            brightest = dot;
        }
    }
    // Still -1 if no centre is opaque enough, which matches no expected frame.
    return brightest;
}

TEST (LoadingAnimation, CyclesThroughItsFramesWhileItExists)
{
    Stack chat;
    chat.stack.showLoadingAnimation();
    auto& animation = *chat.stack.getLoadingAnimation();
    EXPECT_TRUE (animation.isAnimating());
    EXPECT_EQ (animation.getFrameWidth(), 80);
    EXPECT_EQ (animation.getFrameHeight(), 40);
    // The fourth value shows the wrap from the last frame to the first.
    for (const int expected : { 0, 1, 2, 0 })
    {
        EXPECT_EQ (animation.getCurrentFrame(), expected);
        EXPECT_EQ (brightDot (animation), expected);
        animation.timerCallback();
    }
}

TEST (LoadingAnimation, AMissingStripGivesAnEmptyIndicatorThatPaintsNothing)
{
    LoadingAnimation animation (CustomImageCache::getImage ("No_Such_Filmstrip.png"), 3);
    EXPECT_EQ (animation.getFrameWidth(), 0);
    EXPECT_EQ (animation.getFrameHeight(), 0);
    EXPECT_EQ (animation.getWidth(), 0);
    EXPECT_EQ (animation.getHeight(), 0);
    animation.timerCallback();

    juce::Image canvas (juce::Image::ARGB, 16, 16, true);
    {
        juce::Graphics g (canvas);
        // Given a real size so that zero bounds are not what leaves the canvas empty; the graphics
        // context ends with this scope, before the pixels are read.
        animation.setSize (16, 16);
        animation.paint (g);
    }
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ (canvas.getPixelAt (x, y).getAlpha(), 0);
}
} // namespace
