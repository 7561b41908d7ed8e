/*
 * Runs the assistant popup with a scripted chat reply and checks its overlay, layout, painting and
 * repaints. The fixture stores a configuration, builds the popup at a base size of 900 by 720 and
 * pumps messages until the chatbot has left state 0, because the tests need it started. They then
 * act on the popup's own members and compare visibility, bounds, pixels or recorded repaint areas.
 */
#include "AssistantViewFixture.h"
#include "gui/assistant/MixAssistantPopup.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "support/gui/HeadlessPeer.h"

#include <gtest/gtest.h>

using namespace corvane::test;

namespace
{
class AssistantPopupTest : public AssistantViewTest
{
protected:
    AssistantPopupTest()
    {
        // Stored before the popup is built, so that the chatbot finds a configuration when it
        // starts.
        storeConfiguration (configuration());
        popup = std::make_unique<MixAssistantPopup> (processor, overlay, *manager);
        popup->baseWidth = 900;
        popup->baseHeight = 720;
        popup->setSizeFromBase();
        pumpMessagesUntil ([this] { return popup->chatbot.getState() != 0; }, 10000);
    }

    ~AssistantPopupTest() override
    {
        // The popup goes first, while the overlay it refers to still exists. The look and feel is
        // shared by the whole process, so its scheme is put back for the tests that follow.
        popup.reset();
        CorvaneLookAndFeel::getInstance().setColourScheme (0);
    }

    ModalOverlayComponent overlay;
    std::unique_ptr<MixAssistantPopup> popup;
};
} // namespace

TEST_F (AssistantPopupTest, TheOverlayFollowsThePopupAndTheConversationStays)
{
    ASSERT_EQ (popup->chatbot.getState(), 1);
    EXPECT_FALSE (popup->isVisible());
    EXPECT_FALSE (overlay.isVisible());

    popup->setVisible (true);
    EXPECT_TRUE (overlay.isVisible());
    server.reply (chatPath, StandInReply (200, R"({"text": "Use the gate."})"));
    popup->chatbot.inputEditor.setText ("Too much hum?", true);
    settle();
    popup->chatbot.inputEditor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The reply arrives asynchronously. Waiting for the third bubble alone could stop while the
    // loading animation is still showing, so both conditions are needed.
    ASSERT_TRUE (pumpMessagesUntil (
        [this]
        {
            return popup->chatbot.getChatStack().getNumBubbles() == 3
                   && ! popup->chatbot.getChatStack().isShowingLoadingAnimation();
        },
        15000));
    auto& stack = popup->chatbot.getChatStack();
    const auto conversation = stack.getBubble (2);

    EXPECT_EQ (popup->closeButton->getName(), "Exit Settings");
    popup->closeButton->triggerClick();
    settle();
    EXPECT_FALSE (popup->isVisible());
    EXPECT_FALSE (overlay.isVisible());

    popup->setVisible (true);
    EXPECT_TRUE (overlay.isVisible());
    ASSERT_EQ (stack.getNumBubbles(), 3);
    // The very same bubble object is expected, which shows that closing and reopening neither
    // rebuilt nor cleared the conversation.
    EXPECT_EQ (stack.getBubble (2), conversation);
    EXPECT_EQ (stack.getBubble (2)->getFormattedText().getText(), "Pell\nUse the gate.");

    // Toggled twice from hidden: hidden again, and so is the dimming.
    popup->setVisible (false);
    for (int i = 0; i < 2; ++i)
        popup->setVisible (! popup->isVisible());
    EXPECT_FALSE (popup->isVisible());
    EXPECT_FALSE (overlay.isVisible());
    // Hiding a popup that is already hidden must not bring the dimming back.
    popup->setVisible (false);
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (AssistantPopupTest, LayoutAtEachScale)
{
    struct Case
    {
        double scale;
        juce::Rectangle<int> popup, chat, close;
    };
    // Scaled values are cut down to whole pixels, not rounded: at 0.75 the chat's left edge is 50
    // * 0.75 = 37.5, giving 37, and the close button's is 865 * 0.75 = 648.75, giving 648.
    const Case cases[] = {
        { 0.75, { 0, 0, 675, 540 }, { 37, 15, 600, 510 }, { 648, 11, 15, 15 } },
        { 1.0, { 0, 0, 900, 720 }, { 50, 20, 800, 680 }, { 865, 15, 21, 21 } },
        { 1.25, { 0, 0, 1125, 900 }, { 62, 25, 1000, 850 }, { 1081, 18, 26, 26 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        popup->scale = c.scale;
        popup->setSizeFromBase();
        EXPECT_EQ (popup->getBounds(), c.popup);
        EXPECT_EQ (popup->chatbot.getBounds(), c.chat);
        EXPECT_EQ (popup->chatbot.scale, c.scale);
        EXPECT_EQ (popup->closeButton->getBounds(), c.close);
    }
}

TEST_F (AssistantPopupTest, ItsColoursAreItsOwnInEitherScheme)
{
    popup->setLookAndFeel (&CorvaneLookAndFeel::getInstance());
    for (const int scheme : { 0, 1 })
    {
        SCOPED_TRACE (scheme);
        CorvaneLookAndFeel::getInstance().setColourScheme (scheme);
        settle();
        // At scale 1 an image pixel matches a component coordinate, so the checks below can
        // address the border by its position.
        const auto image = popup->createComponentSnapshot (popup->getLocalBounds(), true, 1.0f);
        const int middle = popup->getHeight() / 2;
        // The 1-pixel border lies inside the fill; the panel is black inside it.
        EXPECT_EQ (image.getPixelAt (0, middle), juce::Colour (0xff292929));
        EXPECT_EQ (image.getPixelAt (1, middle), juce::Colours::black);
        // The corner outside the rounded fill stays clear.
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    }
    // Detached before the fixture destroys the popup, since the look and feel was set only for
    // this test.
    popup->setLookAndFeel (nullptr);
}

TEST_F (AssistantPopupTest, EachTickOfTheWaitingAnimationRepaintsOnlyItsBounds)
{
    HeadlessWindow window ({ 0, 0, 1308, 843 });
    window.addAndMakeVisible (*popup);
    // Centres the popup in the window: (1308 - 900) / 2 = 204 and (843 - 720) / 2 = 61 in whole
    // pixels. The offset also separates window coordinates from the popup's own.
    popup->setTopLeftPosition (204, 61);
    auto& stack = popup->chatbot.getChatStack();
    stack.showLoadingAnimation();
    auto* animation = stack.getLoadingAnimation();
    ASSERT_NE (animation, nullptr);
    ASSERT_FALSE (animation->getLocalBounds().isEmpty());
    const auto bounds = window.getLocalArea (animation, animation->getLocalBounds());
    for (int tick = 0; tick < 3; ++tick)
    {
        // Emptied before each tick, so the comparison sees the repaints of that tick alone;
        // calling the timer callback directly avoids waiting for real time.
        window.peer().repaints.clear();
        animation->timerCallback();
        EXPECT_EQ (window.peer().repaints, std::vector<juce::Rectangle<int>> { bounds }) << tick;
    }
    // The fixture owns the popup and it outlives this local window, so it is taken out first.
    window.removeChildComponent (popup.get());
}
