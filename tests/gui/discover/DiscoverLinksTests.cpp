/*
 * Checks how a clickable label answers the mouse and how a component finds the plugin processor
 * behind the editor it sits in. The label tests share a fixture that counts clicks: one goes
 * through a window's mouse, the other calls the label's handlers directly, so that a mouse-up can
 * arrive without an enter before it. The lookup test builds small component trees under editors on
 * the stack and compares the interface pointer that comes back.
 */
#include "gui/discover/DiscoverClickableLabel.h"
#include "gui/discover/PluginProcessorLookup.h"
#include "support/gui/PeerMouse.h"
#include "support/gui/SilentProcessor.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::PeerMouseWindow;

using corvane::test::SilentProcessor;

// Answers no and loads nothing, as the lookup compares only the interface's address.
// SilentProcessor alone does not offer that interface.
class OnlineProcessor : public SilentProcessor, public TavrelPluginInterface::PluginProcessorInterface
{
public:
    bool isPackPresetAvailable (const std::string&, const std::string&) override { return false; }
    bool isPackAvailable (const std::string&) override { return false; }
    void loadPackPresetByName (const std::string&, const std::string&, bool) override {}
};

struct Editor : juce::AudioProcessorEditor
{
    explicit Editor (juce::AudioProcessor& processor) : juce::AudioProcessorEditor (processor) {}
};

// A link of 100 x 20 in a window, recording its clicks.
class Link : public ::testing::Test
{
protected:
    Link()
    {
        label.normalFont = juce::Font (14.0f);
        label.pressedFont = juce::Font (14.0f, juce::Font::bold);
        label.setFont (label.normalFont);
        label.setBounds (0, 0, 100, 20);
        window.addAndMakeVisible (label);
        label.onClick = [this] { ++clicks; };
    }

    PeerMouseWindow window { { 100, 100, 200, 60 } };
    DiscoverClickableLabel label { "link", "Show all" };
    int clicks = 0;
};
} // namespace

TEST_F (Link, UnderlinedUnderTheMousePressedFontWhileHeld)
{
    EXPECT_FALSE (label.hovered);
    window.move ({ 10.0f, 10.0f });
    EXPECT_TRUE (label.hovered);
    EXPECT_EQ (label.getFont(), label.normalFont.withStyle (juce::Font::underlined));

    window.press ({ 10.0f, 10.0f }, juce::ModifierKeys::leftButtonModifier);
    // withStyle replaces the style flags instead of adding to them, so bold has to be named again
    // beside the underline.
    EXPECT_EQ (label.getFont(), label.pressedFont.withStyle (juce::Font::bold | juce::Font::underlined));
    EXPECT_EQ (clicks, 0);
    window.release ({ 10.0f, 10.0f });
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (label.getFont(), label.normalFont.withStyle (juce::Font::underlined));

    // Inside the 200 x 60 window but outside the 100 x 20 label, so the mouse leaves the label
    // without leaving the window.
    window.move ({ 150.0f, 40.0f });
    EXPECT_FALSE (label.hovered);
    EXPECT_EQ (label.getFont(), label.normalFont);
}

TEST_F (Link, MouseUpClicksOnlyWhileHovered)
{
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, &label, &label, juce::Time(), {}, juce::Time(), 1, false);
    label.mouseDown (event);
    // No enter has come yet, so the release counts no click, but it still has to put the normal
    // font back.
    label.mouseUp (event);
    EXPECT_EQ (clicks, 0);
    EXPECT_EQ (label.getFont(), label.normalFont);
    label.mouseEnter (event);
    label.mouseUp (event);
    EXPECT_EQ (clicks, 1);
    label.mouseExit (event);
    label.mouseUp (event);
    EXPECT_EQ (clicks, 1);
}

TEST (FindPluginProcessorInterface, ThroughTheFirstEditorAbove)
{
    OnlineProcessor online;
    SilentProcessor silent;
    EXPECT_EQ (findPluginProcessorInterface (nullptr), nullptr);

    juce::Component loose, looseChild;
    loose.addChildComponent (looseChild);
    EXPECT_EQ (findPluginProcessorInterface (&looseChild), nullptr);

    {
        Editor editor (online);
        juce::Component panel, card;
        editor.addChildComponent (panel);
        panel.addChildComponent (card);
        // The interface is the second base of OnlineProcessor, so this conversion picks the
        // address of that part, which can differ from the address of the processor itself.
        TavrelPluginInterface::PluginProcessorInterface* expected = &online;
        EXPECT_EQ (findPluginProcessorInterface (&card), expected);
        EXPECT_EQ (findPluginProcessorInterface (&editor), expected);

        // A panel that is itself an editor of the same processor answers for its children.
        Editor nested (online);
        juce::Component nestedCard;
        panel.addChildComponent (nested);
        nested.addChildComponent (nestedCard);
        EXPECT_EQ (findPluginProcessorInterface (&nestedCard), expected);
        panel.removeChildComponent (&nested);
        // A processor has to hear of an editor's end before the editor is destroyed. These editors
        // live on the stack, so the call is made by hand before the scope closes.
        online.editorBeingDeleted (&nested);
        online.editorBeingDeleted (&editor);
    }
    {
        // The first editor decides: one whose processor is not reachable gives null.
        Editor editor (silent);
        juce::Component card;
        editor.addChildComponent (card);
        EXPECT_EQ (findPluginProcessorInterface (&card), nullptr);
        silent.editorBeingDeleted (&editor);
    }
}
