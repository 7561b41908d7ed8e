/*
 * Tests the effects view: where its pedals and options button sit, how the button's icon is
 * painted, and what its menu does to the spillover parameter. The fixture replaces the rack's
 * showMenu hook, so a menu request lands in a vector and a test plays the user by calling the
 * recorded choice. The outcome is then read from the parameter's value and from the recorded host
 * traffic, which a test clears after its own setup writes.
 */
#include "gui/editor/EffectsComponent.h"

#include "../panels/PanelMenus.h"
#include "../panels/StandInPanelFixture.h"

#include <vector>

namespace corvane::test
{
namespace
{
constexpr int spillover = EffectsComponent::tailSpilloverIndex;

// Whether the drawable is filled with exactly that colour (and no longer with black).
bool drawnIn (const juce::Drawable* image, juce::Colour colour)
{
    if (image == nullptr)
        return false;
    // replaceColour edits the drawable and reports whether it found the first colour, so the check
    // works on a copy. Finding black makes the result false; replacing the colour by itself
    // changes nothing and only asks whether it is present.
    auto copy = image->createCopy();
    return ! copy->replaceColour (juce::Colour (0xff000000), colour) && copy->replaceColour (colour, colour);
}

// The alpha of the button's middle pixel as drawn.
juce::uint8 middleAlpha (juce::DrawableButton& button)
{
    const auto image = button.createComponentSnapshot (button.getLocalBounds(), true, 1.0f);
    return image.getPixelAt (button.getWidth() / 2, button.getHeight() / 2).getAlpha();
}
} // namespace

class EffectsRack : public StandInPanelFixture
{
protected:
    std::unique_ptr<EffectsComponent> rack;
    std::vector<ShownMenu> menus;

    void SetUp() override
    {
        StandInPanelFixture::SetUp();
        rack = std::make_unique<EffectsComponent> (processor);
        rack->showMenu = recordMenusInto (menus);
    }

    void TearDown() override
    {
        // The rack was built on the fixture's processor, so it goes before the base class tears
        // down. After a test that has already reset it, this does nothing.
        rack.reset();
        StandInPanelFixture::TearDown();
    }

    // A click on the drop-down icon, as the button delivers it.
    ShownMenu& openMenu()
    {
        rack->buttonOptions.triggerClick();
        // triggerClick only posts a message, so the request arrives while the message loop runs.
        // The returned reference points into the vector and may dangle once another menu is
        // recorded.
        PeerMouseWindow::pump (5);
        EXPECT_FALSE (menus.empty());
        return menus.back();
    }
};

TEST_F (EffectsRack, PlacesPedalsByCentreAndTheButtonByItsCorner)
{
    EXPECT_EQ (rack->getName(), "EffectsView");
    EXPECT_EQ (rack->getWidth(), 1089);
    EXPECT_EQ (rack->getHeight(), 927);
    EXPECT_TRUE (rack->isOpaque());
    // The pedals in member order, then the button.
    const juce::StringArray children { "PedalDelayComponent",     "PedalReverbComponent",  "PedalChorusComponent",
                                       "PedalFlangerComponent",   "PedalPhaserComponent",  "PedalTremoloComponent",
                                       "PedalSpaceverbComponent", "PedalDoublerComponent", "buttonOptions" };
    ASSERT_EQ (rack->getNumChildComponents(), children.size());
    for (int i = 0; i < children.size(); ++i)
        EXPECT_EQ (rack->getChildComponent (i)->getName(), children[i]) << i;

    EXPECT_EQ (rack->pedalTremolo.getBounds().getCentre(), juce::Point<int> (952, 462));
    EXPECT_EQ (rack->pedalSpaceverb.getBounds().getCentre(), juce::Point<int> (272, 770));
    EXPECT_EQ (rack->pedalDelay.getBounds().getCentre(), juce::Point<int> (272, 154));
    EXPECT_EQ (rack->pedalDoubler.getBounds().getCentre(), juce::Point<int> (816, 770));
    EXPECT_EQ (rack->buttonOptions.getBounds(), juce::Rectangle<int> (8, 8, 16, 16));

    // The Small window: the corner follows each axis, the size the width.
    rack->setSize (817, 695);
    // Fractions are cut off, not rounded: 8 * 817 / 1089 = 6.002 gives x = 6, but 8 * 695 / 927 =
    // 5.998 gives y = 5.
    EXPECT_EQ (rack->buttonOptions.getBounds(), juce::Rectangle<int> (6, 5, 12, 12));
    EXPECT_EQ (rack->pedalTremolo.getBounds().getCentre(), juce::Point<int> (714, 347));
    // Going back must restore the exact corner, so the layout has to start from the design values.
    // Scaling the previous bounds would turn y = 5 into 6.
    rack->setSize (1089, 927);
    EXPECT_EQ (rack->buttonOptions.getBounds(), juce::Rectangle<int> (8, 8, 16, 16));
}

TEST_F (EffectsRack, GroundIsBlackAndTheIconLightensUnderTheMouse)
{
    EXPECT_EQ (snapshotOf (*rack).getPixelAt (544, 462), juce::Colour (0xff000000));
    EXPECT_TRUE (drawnIn (rack->buttonOptions.getNormalImage(), juce::Colour (0xccffffff)));
    EXPECT_TRUE (drawnIn (rack->buttonOptions.getOverImage(), juce::Colour (0xffffffff)));
    // 0xcc is 204 of 255, so the icon is 80 % opaque at rest. The drawn pixel has to carry the
    // same alpha as the artwork, with nothing painted behind it.
    EXPECT_EQ (middleAlpha (rack->buttonOptions), 0xcc);
    rack->buttonOptions.setState (juce::Button::buttonOver);
    EXPECT_EQ (middleAlpha (rack->buttonOptions), 0xff);
    // The icon has no caption: its tooltip names what it opens.
    EXPECT_EQ (rack->buttonOptions.getTooltip(), "Effects options: FX Tail Spillover");
}

TEST_F (EffectsRack, TheMenuSwitchesTheSpilloverTheOtherWayInOneGesture)
{
    struct Case
    {
        float value;
        bool ticked;
        float written;
    };
    // The values sit on both sides of the threshold: 0.5 already counts as on and is switched to
    // 0, while 0.49 counts as off and is switched to 1.
    for (const auto& c : { Case { 0.5f, true, 0.0f }, Case { 0.49f, false, 1.0f }, Case { 1.0f, true, 0.0f },
                           Case { 0.0f, false, 1.0f } })
    {
        SCOPED_TRACE (c.value);
        parameter (spillover).setValueNotifyingHost (c.value);
        traffic.clear();
        auto& shown = openMenu();
        ASSERT_EQ (itemsOf (shown.menu), (std::vector<MenuItemView> { { 1, "FX Tail Spillover", true } }));
        juce::PopupMenu::MenuItemIterator item (shown.menu);
        ASSERT_TRUE (item.next());
        EXPECT_EQ (item.getItem().isTicked, c.ticked);
        EXPECT_EQ (shown.options.getTargetComponent(), &rack->buttonOptions);
        shown.choose (1);
        EXPECT_FLOAT_EQ (value (spillover), c.written);
        EXPECT_EQ (traffic.gestureBegins, 1);
        EXPECT_EQ (traffic.gestureEnds, 1);
        for (const auto& change : traffic.changes)
            EXPECT_EQ (change.index, spillover);
    }
}

TEST_F (EffectsRack, ADismissedMenuWritesNothingAndAHostChangeMeanwhileIsOverruled)
{
    parameter (spillover).setValueNotifyingHost (1.0f);
    traffic.clear();
    // JUCE reports a menu closed without a choice as result 0, so 0 must not begin a gesture.
    openMenu().choose (0);
    EXPECT_EQ (traffic.gestureBegins, 0);
    EXPECT_TRUE (traffic.changes.empty());
    EXPECT_FLOAT_EQ (value (spillover), 1.0f);

    // Opened while on; the host switches it off meanwhile; the choice still writes off.
    auto choose = openMenu().choose;
    // The value to write is settled when the menu opens. Reading the parameter at choice time
    // would find 0 here and switch the spillover back on.
    parameter (spillover).setValueNotifyingHost (0.0f);
    choose (1);
    EXPECT_FLOAT_EQ (value (spillover), 0.0f);

    // The choice holds no reference to the rack.
    parameter (spillover).setValueNotifyingHost (0.0f);
    choose = openMenu().choose;
    // A menu can outlive the view that opened it, so the copied callback is run after the rack is
    // gone. The spillover was off at opening, hence the 1 that is written.
    rack.reset();
    choose (1);
    EXPECT_FLOAT_EQ (value (spillover), 1.0f);
}

TEST_F (EffectsRack, MenuItemsScaleWithTheRackWidth)
{
    // Heights are cut to whole pixels too: from 22 at the design width, 22 * 817 / 1089 = 16.5
    // gives 16 and 22 * 1361 / 1089 = 27.5 gives 27.
    for (const auto& [width, height] : { std::pair { 817, 16 }, std::pair { 1089, 22 }, std::pair { 1361, 27 } })
    {
        rack->setSize (width, juce::roundToInt (width * 927.0 / 1089.0));
        EXPECT_EQ (openMenu().options.getStandardItemHeight(), height) << width;
    }
}
} // namespace corvane::test
