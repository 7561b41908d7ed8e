#include "TestApplication.h"
#include "framework/program/MidiLearnHandler.h"
#include "framework/program/ParameterTextToValueMapper.h"
#include "gui/controls/FilmStripKnob.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using juce::ModifierKeys;

// A real top-level window holding a knob (100 x 100 at (50, 50)) and its readout; mouse events go
// through the window's peer, as the system delivers them.
class KnobWindow : public ::testing::Test
{
protected:
    juce::Component window;
    SliderMidiAware knob { juce::Slider::RotaryVerticalDrag, "knob" };
    KnobListeningValueLabel label;
    juce::int64 time = juce::Time::currentTimeMillis();

    void SetUp() override
    {
        window.setBounds (100, 100, 300, 300);
        window.addAndMakeVisible (knob);
        knob.setBounds (50, 50, 100, 100);
        window.addChildComponent (label);
        label.setBounds (70, 160, 60, 20);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        pump();
    }

    void TearDown() override
    {
        ModifierKeys::currentModifiers = {};
        juce::PopupMenu::dismissAllActiveMenus();
        pump();
        window.removeFromDesktop();
    }

    static void pump (int milliseconds = 30)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    juce::ComponentPeer& peer() { return *window.getPeer(); }

    // Mouse events in the window's coordinates. JUCE takes the keyboard modifiers of an event from
    // its current modifier state, the buttons from the event.
    void move (juce::Point<float> at, ModifierKeys mods = {})
    {
        ModifierKeys::currentModifiers = mods;
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods, 0.0f, 0.0f, time += 20);
    }
    void press (juce::Point<float> at, int buttons, int keys = 0)
    {
        move (at, ModifierKeys (keys));
        move (at, ModifierKeys (buttons | keys));
    }
    void release (juce::Point<float> at, int keys = 0) { move (at, ModifierKeys (keys)); }
    void click (juce::Point<float> at, int buttons, int keys = 0)
    {
        press (at, buttons, keys);
        release (at, keys);
    }
    void doubleClick (juce::Point<float> at, int buttons)
    {
        click (at, buttons);
        click (at, buttons);
    }

    const juce::Point<float> centre { 100.0f, 100.0f };
    const juce::Point<float> outside { 250.0f, 250.0f };
};
} // namespace

TEST_F (KnobWindow, DragsCoverTheRangeInTwoHundredFiftyPixels)
{
    knob.setValue (0.0, juce::dontSendNotification);
    press (centre, ModifierKeys::leftButtonModifier);
    move (centre.translated (0.0f, -125.0f), ModifierKeys (ModifierKeys::leftButtonModifier));
    EXPECT_NEAR (knob.getValue(), 0.5, 0.01);
    move (centre.translated (0.0f, -250.0f), ModifierKeys (ModifierKeys::leftButtonModifier));
    EXPECT_NEAR (knob.getValue(), 1.0, 1e-9);
    release (centre.translated (0.0f, -250.0f));
}

TEST_F (KnobWindow, DoubleClicksAndAltClicksReturnToTheMiddle)
{
    knob.setValue (0.9, juce::dontSendNotification);
    doubleClick (centre, ModifierKeys::rightButtonModifier);
    pump();
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.9);

    doubleClick (centre, ModifierKeys::leftButtonModifier);
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.5);

    knob.setValue (0.1, juce::dontSendNotification);
    time += 1000;
    click (centre, ModifierKeys::leftButtonModifier, ModifierKeys::altModifier);
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.5);
}

TEST_F (KnobWindow, CtrlRightClickOpensTheReadoutEditor)
{
    // Without a readout: no value change, no drag, no menu.
    knob.setValue (0.3, juce::dontSendNotification);
    const int windowsBefore = juce::Desktop::getInstance().getNumComponents();
    press (centre, ModifierKeys::rightButtonModifier, ModifierKeys::ctrlModifier);
    move (centre.translated (0.0f, -100.0f),
          ModifierKeys (ModifierKeys::rightButtonModifier | ModifierKeys::ctrlModifier));
    release (centre.translated (0.0f, -100.0f), ModifierKeys::ctrlModifier);
    pump();
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.3);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore);

    knob.setValueLabel (&label, Norvex::ParameterTextToValueMapper (0, 0, Norvex::String ("%"), 0.0f, 100.0f));
    time += 1000;
    click (centre, ModifierKeys::rightButtonModifier, ModifierKeys::ctrlModifier);
    EXPECT_TRUE (label.isVisible());
    EXPECT_TRUE (label.isBeingEdited());
    EXPECT_EQ (label.getCurrentTextEditor()->getText(), "30");
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.3);

    // Leaving the knob while editing keeps the readout.
    move (outside);
    EXPECT_TRUE (label.isVisible());
    label.hideEditor (true);
}

TEST_F (KnobWindow, TheWheelShowsTheReadoutAndLeavingHidesIt)
{
    knob.setValueLabel (&label, Norvex::ParameterTextToValueMapper (0, 0, Norvex::String ("%"), 0.0f, 100.0f));
    label.setVisible (false);
    knob.setValue (0.5, juce::dontSendNotification);
    move (centre);
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.1f;
    peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, centre, time += 20, wheel);
    EXPECT_TRUE (label.isVisible());
    EXPECT_GT (knob.getValue(), 0.5);

    move (outside);
    EXPECT_FALSE (label.isVisible());

    label.alwaysVisible = true;
    label.setVisible (true);
    move (centre);
    move (outside);
    EXPECT_TRUE (label.isVisible());
}

namespace
{
// The learn menu through the real popup: a right click opens it, keys choose an item.
class KnobLearnMenu : public KnobWindow
{
protected:
    corvane::test::TempHome home;
    corvane::test::TestApplication application;
    Norvex::MidiLearnHandler* handler = nullptr;

    void SetUp() override
    {
        KnobWindow::SetUp();
        auto owned = std::make_unique<Norvex::MidiLearnHandler> (
            application.templateProgram,
            Norvex::File (Norvex::String ((home.path().string() + "/bindings.cvmb").c_str())), "MIDI Bindings");
        handler = owned.get();
        application.setMidiLearnHandler (std::move (owned));
        MidiLearnTarget target;
        target.target = 2;
        knob.setMidiLearnListener (&application, target);
    }

    // The menu window that a plain right click on the knob opens. The menu closes itself when no
    // window of the process holds the system's focus, which parallel tests on one display cannot
    // promise: it is used at once, before the message loop runs again, and a click whose menu was
    // already closed is repeated.
    juce::Component* rightClickMenu()
    {
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            click (centre, ModifierKeys::rightButtonModifier);
            // The menu is the modal window on the desktop (its shadows are windows too).
            if (auto* menu = juce::Component::getCurrentlyModalComponent(); menu != nullptr && menu->isOnDesktop())
                return menu;
            pump (50);
            time += 1000;
        }
        return nullptr;
    }

    static void choose (juce::Component& menu, int downPresses)
    {
        auto* menuPeer = menu.getPeer();
        ASSERT_NE (menuPeer, nullptr);
        for (int i = 0; i < downPresses; ++i)
            menuPeer->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
        menuPeer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        pump (100);
    }
};
} // namespace

TEST_F (KnobLearnMenu, ChoosingAnItemArmsLearningInTheApplication)
{
    for (const auto& [downPresses, scope] : { std::pair { 1, 0 }, std::pair { 2, 1 } })
    {
        handler->learning = false;
        auto* menu = rightClickMenu();
        ASSERT_NE (menu, nullptr);
        choose (*menu, downPresses);
        EXPECT_TRUE (handler->learning) << "scope " << scope;
        EXPECT_EQ (handler->learnBinding.scope, scope);
        EXPECT_EQ (handler->learnBinding.target, 2);
        time += 1000;
    }
}

TEST_F (KnobLearnMenu, GlobalOnlyControlsOfferOnlyTheGlobalItem)
{
    knob.setMenuItemStatusChecker (MidiConfigurableControl::getGlobalOnlyMenuItemStatusChecker());
    auto* menu = rightClickMenu();
    ASSERT_NE (menu, nullptr);
    std::vector<std::pair<juce::String, bool>> items;
    for (juce::PopupMenu::MenuItemIterator it (knob.getMenu()); it.next();)
        if (! it.getItem().isSeparator)
            items.emplace_back (it.getItem().text, it.getItem().isEnabled);
    ASSERT_EQ (items.size(), 2u);
    EXPECT_EQ (items[0], std::make_pair (juce::String ("MIDI Learn - Preset"), false));
    EXPECT_EQ (items[1], std::make_pair (juce::String ("MIDI Learn - Global"), true));
    // The first selectable item is the global one.
    choose (*menu, 1);
    EXPECT_TRUE (handler->learning);
    EXPECT_EQ (handler->learnBinding.scope, 1);
}

namespace
{
// The knob on a tall board inside a viewport that can scroll, in a real window.
class KnobOnScrolledBoard : public ::testing::Test
{
protected:
    juce::Viewport viewport;
    juce::Component board;
    SliderMidiAware knob { juce::Slider::RotaryVerticalDrag, "knob" };
    juce::uint32 now = 100000;
    juce::int64 time = juce::Time::currentTimeMillis();
    const juce::Point<float> centre { 100.0f, 100.0f };

    void SetUp() override
    {
        knob.clock = [this] { return now; };
        board.setSize (300, 1200);
        board.addAndMakeVisible (knob);
        knob.setBounds (50, 50, 100, 100);
        viewport.setViewedComponent (&board, false);
        viewport.setBounds (100, 100, 300, 300);
        viewport.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        viewport.setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    }

    void TearDown() override { viewport.removeFromDesktop(); }

    void wheel (float deltaY)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        viewport.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, centre, time += 20,
                                              details);
    }
};
} // namespace

TEST_F (KnobOnScrolledBoard, TheWheelScrollsUntilThePointerHasRestedOnTheKnob)
{
    knob.setValue (0.5, juce::dontSendNotification);
    viewport.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, centre, {}, 0.0f, 0.0f,
                                          time += 20);
    // Just arrived: the board scrolls and the knob keeps its value.
    wheel (-0.2f);
    EXPECT_EQ (knob.getValue(), 0.5);
    EXPECT_GT (viewport.getViewPositionY(), 0);

    // Rested on the knob (now under the pointer again after scrolling back): the wheel turns it.
    viewport.setViewPosition (0, 0);
    viewport.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, centre.translated (1, 0), {},
                                          0.0f, 0.0f, time += 20);
    now += SliderMidiAware::restMs;
    wheel (0.2f);
    EXPECT_GT (knob.getValue(), 0.5);
    EXPECT_EQ (viewport.getViewPositionY(), 0);
}

TEST_F (KnobOnScrolledBoard, AKnobScrolledUnderARestingPointerNeverTakesTheWheel)
{
    // The pointer rests on the board's ground above the knob; the wheel brings the knob under it,
    // then wheels on to the end and back, each notch long after the one before.
    knob.setValue (0.5, juce::dontSendNotification);
    knob.setBounds (50, 400, 100, 100);
    const juce::Point<float> ground { 100.0f, 50.0f };
    viewport.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, ground, {}, 0.0f, 0.0f,
                                          time += 20);
    bool knobPassed = false;
    for (float delta : { -0.2f, 0.2f })
        for (int notch = 0; notch < 80; ++notch)
        {
            now += 10 * SliderMidiAware::restMs;
            juce::MouseWheelDetails details {};
            details.deltaY = delta;
            viewport.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, ground, time += 20,
                                                  details);
            // The moves JUCE repeats at the resting pointer after the board moved.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            knobPassed = knobPassed || knob.getScreenBounds().contains (viewport.localPointToGlobal (ground.toInt()));
            ASSERT_EQ (knob.getValue(), 0.5) << "notch " << notch << " of " << delta;
        }
    EXPECT_TRUE (knobPassed);
    EXPECT_EQ (viewport.getViewPositionY(), 0);

    // Moved on the knob (now under the pointer at the top) and rested: the wheel turns it.
    knob.setBounds (50, 0, 100, 100);
    for (float dx : { 1.0f, 2.0f })
        viewport.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, ground.translated (dx, 0),
                                              {}, 0.0f, 0.0f, time += 20);
    now += SliderMidiAware::restMs;
    juce::MouseWheelDetails up {};
    up.deltaY = 0.2f;
    viewport.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, ground.translated (2, 0),
                                          time += 20, up);
    EXPECT_GT (knob.getValue(), 0.5);
}
