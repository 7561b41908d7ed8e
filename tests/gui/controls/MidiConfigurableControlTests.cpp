/*
 * Checks the context menu that MIDI-aware controls carry: how its items are built, when a click
 * counts as a menu click, and what a chosen item sends to the listener. No popup is shown: the
 * tests walk the menu's items and run their actions directly, and the probe buttons count
 * openings. Setting a listener is what adds the learn items, so most tests do this before they
 * look at the menu. The last tests run for both button classes and hand mouse events straight to
 * their handlers, to see which clicks go to the menu and which stay the button's own.
 */
#include "gui/controls/MidiAwareButtons.h"
#include "gui/controls/MidiConfigurableControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Mods = juce::ModifierKeys;

// Keeps a copy of each request, so that a test can check how many arrived and what they held.
struct RecordingListener : MidiLearnListener
{
    void midiLearnRequested (const MidiLearnRequest& request) override { requests.push_back (request); }
    std::vector<MidiLearnRequest> requests;
};

// The parts of a menu item the tests compare, copied out of the menu. A list taken earlier does
// not follow later changes, so it has to be fetched again after an update.
struct ItemView
{
    std::string text;
    bool separator;
    bool enabled;
    bool ticked;
};

std::vector<ItemView> itemsOf (const ConfigurableControl& control)
{
    std::vector<ItemView> items;
    // The iterator stands before the first item, so next() must succeed before getItem() may be
    // called.
    for (juce::PopupMenu::MenuItemIterator it (control.getMenu()); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back ({ item.text.toStdString(), item.isSeparator, item.isEnabled, item.isTicked });
    }
    return items;
}

// Chooses the item as the popup would: runs its action.
bool choose (ConfigurableControl& control, const juce::String& text)
{
    // Runs the first item with this text that has an action. False means there is none, so callers
    // assert on the result before they look at the requests. The enabled state is not considered:
    // a disabled item would run here too.
    for (juce::PopupMenu::MenuItemIterator it (control.getMenu()); it.next();)
        if (it.getItem().text == text && it.getItem().action != nullptr)
        {
            it.getItem().action();
            return true;
        }
    return false;
}

// Minimum, maximum and tap all differ from the defaults of 0, 1 and false, so a field that gets
// lost on the way to the listener shows up.
MidiLearnTarget delayTapTarget()
{
    MidiLearnTarget target;
    target.target = 76;
    target.min = 1.0f;
    target.max = 2000.0f;
    target.tap = true;
    return target;
}

// Sets the index alone and leaves the other fields at their defaults, for tests that need only to
// tell targets apart.
MidiLearnTarget parameterTarget (int index)
{
    MidiLearnTarget target;
    target.target = index;
    return target;
}

// A plain control, as the concrete knobs and switches hold it.
struct PlainControl : MidiConfigurableControl
{
};

// Records menu openings instead of showing a popup.
template <typename Button>
struct ProbeButton : Button
{
    using Button::Button;
    void showMenu() override { ++menusShown; }
    int menusShown = 0;
};

// Builds an event for a direct call of a mouse handler. The modifiers come from the argument
// alone, and the event says nothing to the desktop: as far as JUCE knows, the real mouse has not
// moved or been pressed.
juce::MouseEvent mouseEvent (juce::Component& component, Mods mods)
{
    const juce::Point<float> position (5.0f, 5.0f);
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f, 0.0f,
                             0.0f, &component, &component, now, position, now, 1, false);
}
} // namespace

TEST (MidiConfigurableControl, StartsWithAnEmptyMenuAndNoTarget)
{
    PlainControl control;
    // 32 is the value of juce::ModifierKeys::rightButtonModifier, so a plain right click is the
    // default trigger.
    EXPECT_EQ (32, control.getMenuTriggerModifiers());
    EXPECT_TRUE (itemsOf (control).empty());
    EXPECT_EQ (nullptr, control.getMenuItemStatusChecker());
    EXPECT_EQ (nullptr, control.getMidiLearnListener());
    const auto& target = control.getMidiLearnTarget();
    EXPECT_EQ (-1, target.target);
    EXPECT_EQ (0.0f, target.min);
    EXPECT_EQ (1.0f, target.max);
    EXPECT_TRUE (target.data.isNull());
    EXPECT_FALSE (target.tap);
    // The click matches the trigger, but an empty menu is not worth opening.
    EXPECT_FALSE (control.shouldShowMenu (Mods (Mods::rightButtonModifier)));
}

TEST (MidiConfigurableControl, FirstListenerBuildsTheLearnItemsOnce)
{
    PlainControl control;
    RecordingListener first, second;
    control.setMidiLearnListener (&first, parameterTarget (3));
    // Replaces the listener and the target but must not add the items a second time: three are
    // expected below, not six.
    control.setMidiLearnListener (&second, delayTapTarget());

    const auto items = itemsOf (control);
    ASSERT_EQ (3u, items.size());
    EXPECT_EQ ("MIDI Learn - Preset", items[0].text);
    EXPECT_EQ ("MIDI Learn - Global", items[1].text);
    EXPECT_TRUE (items[2].separator);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_FALSE (items[i].separator);
        EXPECT_TRUE (items[i].enabled);
        EXPECT_FALSE (items[i].ticked);
    }

    // The second listener and target are the ones used.
    ASSERT_TRUE (choose (control, "MIDI Learn - Preset"));
    // The item was built while the first listener was set, so this shows that the action looks up
    // the listener when it runs and does not keep the one it was built with.
    EXPECT_TRUE (first.requests.empty());
    ASSERT_EQ (1u, second.requests.size());
    EXPECT_EQ (76, second.requests[0].target);
}

TEST (MidiConfigurableControl, EachItemSendsItsScopeWithTheTarget)
{
    // The two items differ in the scope they send: 0 for the preset, 1 for the global one.
    struct Case
    {
        const char* item;
        int scope;
    };
    for (const Case c : { Case { "MIDI Learn - Preset", 0 }, Case { "MIDI Learn - Global", 1 } })
    {
        SCOPED_TRACE (c.item);
        // A new control and listener for each case, so that the single request found belongs to
        // this item.
        PlainControl footswitch;
        RecordingListener listener;
        footswitch.setMidiLearnListener (&listener, delayTapTarget());
        ASSERT_TRUE (choose (footswitch, c.item));
        ASSERT_EQ (1u, listener.requests.size());
        const auto& request = listener.requests[0];
        EXPECT_EQ (c.scope, request.scope);
        EXPECT_EQ (76, request.target);
        EXPECT_EQ (1.0f, request.min);
        EXPECT_EQ (2000.0f, request.max);
        EXPECT_TRUE (request.data.isNull());
        EXPECT_TRUE (request.tap);
    }
}

TEST (MidiConfigurableControl, ItemsSendTheTargetCurrentAtTheClick)
{
    PlainControl control;
    RecordingListener listener;
    control.setMidiLearnListener (&listener, parameterTarget (10));

    MidiLearnTarget later;
    later.target = 0x10003;
    later.min = 0.25f;
    later.max = 0.75f;
    later.data = Norvex::Variant (7);
    // The items exist already since the call above. All fields of the target change here, so one
    // remembered from the first call would be noticed.
    control.setMidiLearnListener (&listener, later);

    ASSERT_TRUE (choose (control, "MIDI Learn - Global"));
    ASSERT_EQ (1u, listener.requests.size());
    const auto& request = listener.requests[0];
    EXPECT_EQ (1, request.scope);
    EXPECT_EQ (0x10003, request.target);
    EXPECT_EQ (0.25f, request.min);
    EXPECT_EQ (0.75f, request.max);
    EXPECT_EQ (Norvex::Variant (7), request.data);
    EXPECT_FALSE (request.tap);
}

TEST (MidiConfigurableControl, WithoutAListenerTheItemsDoNothingAndAreNotDuplicated)
{
    PlainControl control;
    // The items are built even without a listener. Setting a real one later must then reuse them,
    // and the request carries the target given last.
    control.setMidiLearnListener (nullptr, parameterTarget (5));
    EXPECT_EQ (3u, itemsOf (control).size());
    EXPECT_TRUE (choose (control, "MIDI Learn - Preset")); // runs, sends nowhere

    RecordingListener listener;
    control.setMidiLearnListener (&listener, parameterTarget (6));
    EXPECT_EQ (3u, itemsOf (control).size());
    ASSERT_TRUE (choose (control, "MIDI Learn - Preset"));
    ASSERT_EQ (1u, listener.requests.size());
    EXPECT_EQ (6, listener.requests[0].target);
}

TEST (MidiConfigurableControl, ItemChosenAfterTheControlIsGoneDoesNothing)
{
    // Lives outside the control's scope, so that a request sent by mistake after the control is
    // gone would still be recorded.
    RecordingListener listener;
    // A copy of the item's action that outlives the control. A popup can deliver its choice after
    // the control was deleted, so the action must notice this and must not touch the control's
    // memory.
    std::function<void()> action;
    {
        PlainControl control;
        control.setMidiLearnListener (&listener, parameterTarget (1));
        for (juce::PopupMenu::MenuItemIterator it (control.getMenu()); it.next();)
            if (it.getItem().text == "MIDI Learn - Global")
                action = it.getItem().action;
    }
    ASSERT_TRUE (action != nullptr);
    action();
    EXPECT_TRUE (listener.requests.empty());
}

// The flags have to equal the trigger as a whole; it is not enough that the right button is among
// them. Any extra key or button makes the click an ordinary one, which leaves such combinations
// free for other uses.
TEST (ConfigurableControl, OnlyTheExactTriggerIsAMenuClick)
{
    PlainControl control;
    RecordingListener listener;
    control.setMidiLearnListener (&listener, parameterTarget (0));

    struct Case
    {
        int flags;
        bool menu;
    };
    const int right = Mods::rightButtonModifier;
    const Case cases[] = {
        { right, true },
        { right | Mods::shiftModifier, false },
        { right | Mods::ctrlModifier, false },
        { right | Mods::altModifier, false },
        { right | Mods::commandModifier, false },
        { right | Mods::leftButtonModifier, false },
        { right | Mods::middleButtonModifier, false },
        { Mods::leftButtonModifier, false },
        { Mods::middleButtonModifier, false },
        { 0, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.flags);
        EXPECT_EQ (c.menu, control.shouldShowMenu (Mods (c.flags)));
    }

    // Replaces the old trigger instead of adding to it: the plain right click stops being a menu
    // click.
    control.setMenuTriggerModifiers (Mods (Mods::leftButtonModifier | Mods::ctrlModifier));
    EXPECT_EQ (Mods::leftButtonModifier | Mods::ctrlModifier, control.getMenuTriggerModifiers());
    EXPECT_TRUE (control.shouldShowMenu (Mods (Mods::leftButtonModifier | Mods::ctrlModifier)));
    EXPECT_FALSE (control.shouldShowMenu (Mods (right)));
}

TEST (ConfigurableControl, SeparatorsAloneAreNotAMenu)
{
    PlainControl control;
    // JUCE adds a separator only after an item that is not one itself. At the start of a menu it
    // is dropped, and of the two added in a row further down one remains.
    control.addMenuSeparator();
    EXPECT_TRUE (itemsOf (control).empty());
    EXPECT_FALSE (control.shouldShowMenu (Mods (Mods::rightButtonModifier)));

    int runs = 0;
    control.addMenuItem ("Reset", [&runs] { ++runs; });
    control.addMenuSeparator();
    control.addMenuSeparator();
    const auto items = itemsOf (control);
    ASSERT_EQ (2u, items.size());
    EXPECT_EQ ("Reset", items[0].text);
    EXPECT_TRUE (items[0].enabled);
    EXPECT_FALSE (items[0].ticked);
    EXPECT_TRUE (items[1].separator);
    // One real item is enough to turn the right click into a menu click.
    EXPECT_TRUE (control.shouldShowMenu (Mods (Mods::rightButtonModifier)));
    ASSERT_TRUE (choose (control, "Reset"));
    EXPECT_EQ (1, runs);
}

TEST (ConfigurableControl, GlobalOnlyCheckerDisablesThePresetItem)
{
    MenuItemStatusChecker* checker = MidiConfigurableControl::getGlobalOnlyMenuItemStatusChecker();
    ASSERT_NE (nullptr, checker);
    // Each call returns the same checker, so controls can share it and tests can compare the
    // pointers.
    EXPECT_EQ (checker, MidiConfigurableControl::getGlobalOnlyMenuItemStatusChecker());
    EXPECT_TRUE (checker->isItemEnabled != nullptr);
    // An empty function stands for no opinion: without a tick function the items are left
    // unticked.
    EXPECT_TRUE (checker->isItemTicked == nullptr);

    // Checker set before the items exist: it is consulted when the states are brought up to date.
    PlainControl tunerButton;
    tunerButton.setMenuItemStatusChecker (checker);
    RecordingListener listener;
    tunerButton.setMidiLearnListener (&listener, parameterTarget (0x10003));
    // The items are added as enabled. The checker takes effect with this call, so it has to run
    // after the items exist and before the states are read.
    tunerButton.updateMenuItemsStatus();

    const auto items = itemsOf (tunerButton);
    ASSERT_EQ (3u, items.size());
    EXPECT_FALSE (items[0].enabled);
    EXPECT_TRUE (items[1].enabled);
    EXPECT_FALSE (items[0].ticked);
    EXPECT_FALSE (items[1].ticked);
}

TEST (ConfigurableControl, CheckerDecidesEnabledAndTickedOnEveryUpdate)
{
    PlainControl control;
    control.addMenuItem ("Fine", [] {});
    control.addMenuItem ("Coarse", [] {});

    // No checker: states stay as added.
    control.updateMenuItemsStatus();
    for (const auto& item : itemsOf (control))
    {
        EXPECT_TRUE (item.enabled);
        EXPECT_FALSE (item.ticked);
    }

    // Records which items the checker is asked about and in which order.
    std::vector<std::pair<int, std::string>> asked;
    MenuItemStatusChecker checker;
    checker.isItemEnabled = [&asked] (int id, const juce::String& text)
    {
        asked.emplace_back (id, text.toStdString());
        return text != "Coarse";
    };
    // Ticks the one item and leaves the other disabled, so that a mix-up of the two states or of
    // the two items would show.
    checker.isItemTicked = [] (int, const juce::String& text) { return text == "Fine"; };
    control.setMenuItemStatusChecker (&checker);
    control.updateMenuItemsStatus();
    auto items = itemsOf (control);
    EXPECT_TRUE (items[0].enabled);
    EXPECT_TRUE (items[0].ticked);
    EXPECT_FALSE (items[1].enabled);
    EXPECT_FALSE (items[1].ticked);
    // One question per item for this update, in menu order.
    ASSERT_EQ (2u, asked.size());
    EXPECT_EQ ("Fine", asked[0].second);
    EXPECT_EQ ("Coarse", asked[1].second);
    EXPECT_EQ (asked[0].first, asked[1].first); // action items share the one id they are given

    // Empty functions: enabled again, ticks cleared.
    MenuItemStatusChecker empty;
    // The first checker left "Fine" ticked and "Coarse" disabled, so this also shows that an
    // update resets both states and does not just leave them alone.
    control.setMenuItemStatusChecker (&empty);
    control.updateMenuItemsStatus();
    items = itemsOf (control);
    for (const auto& item : items)
    {
        EXPECT_TRUE (item.enabled);
        EXPECT_FALSE (item.ticked);
    }
}

// Carries no state. It is there because a typed test needs a fixture template; each test below
// runs once for every type in ButtonTypes.
template <typename Button>
class MidiAwareButtonRouting : public ::testing::Test
{
};

using ButtonTypes = ::testing::Types<ProbeButton<TextButtonMidiAware>, ProbeButton<DrawableButtonMidiAware>>;
TYPED_TEST_SUITE (MidiAwareButtonRouting, ButtonTypes);

// Has no general definition, as the buttons take different constructor arguments. A type added to
// ButtonTypes needs its own specialisation, or the tests fail to link.
template <typename Button>
std::unique_ptr<Button> makeButton();

template <>
std::unique_ptr<ProbeButton<TextButtonMidiAware>> makeButton()
{
    return std::make_unique<ProbeButton<TextButtonMidiAware>> ("Boost");
}

template <>
std::unique_ptr<ProbeButton<DrawableButtonMidiAware>> makeButton()
{
    return std::make_unique<ProbeButton<DrawableButtonMidiAware>> ("buttonNeuralTracerAmpStatus",
                                                                   juce::DrawableButton::ImageFitted);
}

TYPED_TEST (MidiAwareButtonRouting, MenuClicksOpenTheMenuOnReleaseAndNeverClick)
{
    // withMenu decides whether a listener adds the learn items, and menuClick is the outcome
    // expected from the flags and the menu together.
    struct Case
    {
        int flags;
        bool withMenu;
        bool menuClick;
    };
    const int right = Mods::rightButtonModifier;
    const Case cases[] = {
        { right, true, true },
        { right, false, false }, // no items yet: the button's own click
        { right | Mods::shiftModifier, true, false },
        { right | Mods::ctrlModifier, true, false },
        { right | Mods::altModifier, true, false },
        { right | Mods::leftButtonModifier, true, false },
        { Mods::leftButtonModifier, true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.flags) + (c.withMenu ? " with menu" : " without menu"));
        auto button = makeButton<TypeParam>();
        button->setBounds (0, 0, 80, 24);
        // A JUCE button does not go into its down state while it is invisible, so without this the
        // ordinary clicks would fail too.
        button->setVisible (true);
        RecordingListener listener;
        if (c.withMenu)
            button->setMidiLearnListener (&listener, parameterTarget (12));
        int clicks = 0;
        button->onClick = [&clicks] { ++clicks; };

        button->mouseDown (mouseEvent (*button, Mods (c.flags)));
        // Checked between press and release: a menu click must not even make the button look
        // pressed, or it would be ready to click on release.
        EXPECT_EQ (c.menuClick ? juce::Button::buttonNormal : juce::Button::buttonDown, button->getState());
        button->mouseUp (mouseEvent (*button, Mods (c.flags)));
        EXPECT_EQ (c.menuClick ? 1 : 0, button->menusShown);
        // Exactly one of the two happens on release, the menu or the click. The right click
        // without items shows that the button keeps its own behaviour until there is a menu.
        EXPECT_EQ (c.menuClick ? 0 : 1, clicks);
        // Opening the menu sends nothing; a request needs a chosen item.
        EXPECT_TRUE (listener.requests.empty());
    }
}

TYPED_TEST (MidiAwareButtonRouting, MenuDragIsConsumed)
{
    auto button = makeButton<TypeParam>();
    button->setBounds (0, 0, 80, 24);
    button->setVisible (true);
    RecordingListener listener;
    // Without the items a right-button drag would not count as a menu drag and would go to the
    // button.
    button->setMidiLearnListener (&listener, parameterTarget (12));

    button->mouseDown (mouseEvent (*button, Mods (Mods::leftButtonModifier)));
    // The button has to be down first, since the drags below are told apart by whether they change
    // this state.
    ASSERT_EQ (juce::Button::buttonDown, button->getState());
    // The button's own drag would re-check whether the mouse is over it (it is not).
    button->mouseDrag (mouseEvent (*button, Mods (Mods::rightButtonModifier)));
    EXPECT_EQ (juce::Button::buttonDown, button->getState());
    // The counter-check: an ordinary drag does reach the button, which finds the mouse elsewhere
    // and goes back to normal.
    button->mouseDrag (mouseEvent (*button, Mods (Mods::leftButtonModifier)));
    EXPECT_EQ (juce::Button::buttonNormal, button->getState());
    // Dragging opens no menu; that is left to the release.
    EXPECT_EQ (0, button->menusShown);
}
