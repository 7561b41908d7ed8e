#pragma once

#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "support/MessageLoopWait.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>

namespace corvane::test
{
// A real top-level window at (100, 100) for a browser part; mouse events and keys go through the
// window's peer, as the system delivers them.
class BrowserWindow
{
public:
    explicit BrowserWindow (juce::Component& content, int width, int height)
    {
        window.setBounds (100, 100, width, height);
        window.addAndMakeVisible (content);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        window.toFront (true);
        pump();
    }

    ~BrowserWindow()
    {
        juce::ModifierKeys::currentModifiers = {};
        juce::PopupMenu::dismissAllActiveMenus();
        pump();
        window.removeFromDesktop();
    }

    static void pump (int milliseconds = 20)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    // Runs the message loop until the condition holds, for at most `milliseconds` (generous: on a
    // loaded machine the message loop may fall far behind).
    static bool pumpUntil (const std::function<bool()>& condition, int milliseconds = 30000)
    {
        return runMessageLoopUntil (condition, std::chrono::milliseconds (milliseconds), 20);
    }

    juce::ComponentPeer& peer() { return *window.getPeer(); }

    // Gives the component the keyboard focus, asking again while other windows of a parallel test
    // run hold the display's focus. Keys then reach it through the peer even if the window loses
    // the display's focus later.
    bool focus (juce::Component& target, int milliseconds = 30000)
    {
        const auto ask = [&]
        {
            window.toFront (true);
            target.grabKeyboardFocus();
        };
        ask();
        pump (10);
        return runMessageLoopUntil (
            [&]
            {
                if (target.hasKeyboardFocus (true))
                    return true;
                ask();
                return false;
            },
            std::chrono::milliseconds (milliseconds), 10);
    }

    // Positions in the window's coordinates. JUCE takes an event's keyboard modifiers from the
    // current modifier state and the buttons from the event.
    void move (juce::Point<float> at, juce::ModifierKeys mods = {})
    {
        juce::ModifierKeys::currentModifiers = mods;
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods, 0.0f, 0.0f, time += 20);
    }
    void press (juce::Point<float> at, int buttons = juce::ModifierKeys::leftButtonModifier, int keys = 0)
    {
        move (at, juce::ModifierKeys (keys));
        move (at, juce::ModifierKeys (buttons | keys));
    }
    void dragTo (juce::Point<float> at, int buttons = juce::ModifierKeys::leftButtonModifier)
    {
        move (at, juce::ModifierKeys (buttons));
    }
    void release (juce::Point<float> at, int keys = 0) { move (at, juce::ModifierKeys (keys)); }
    void click (juce::Point<float> at, int buttons = juce::ModifierKeys::leftButtonModifier, int keys = 0)
    {
        press (at, buttons, keys);
        release (at, keys);
        // Keeps the next click from counting as a double click.
        time += 1000;
    }
    void wheel (juce::Point<float> at, float deltaX, float deltaY, int keys = 0)
    {
        move (at, juce::ModifierKeys (keys));
        juce::MouseWheelDetails details { deltaX, deltaY, false, false, false };
        peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, at, time += 20, details);
    }
    bool key (const juce::KeyPress& keyPress) { return peer().handleKeyPress (keyPress); }

    // One pixel of the window as painted now.
    juce::Colour pixel (juce::Point<int> at)
    {
        return window.createComponentSnapshot ({ at.x, at.y, 1, 1 }).getPixelAt (0, 0);
    }

    juce::Component window;
    juce::int64 time = juce::Time::currentTimeMillis();
};

// Within a few steps per channel: vector icons drawn through a transform keep a trace of edge
// coverage even inside their shapes.
inline bool isNearColour (juce::Colour actual, juce::uint32 expected, int tolerance = 3)
{
    const juce::Colour e (expected);
    return std::abs (actual.getRed() - e.getRed()) <= tolerance
           && std::abs (actual.getGreen() - e.getGreen()) <= tolerance
           && std::abs (actual.getBlue() - e.getBlue()) <= tolerance;
}

// Sets the shared look-and-feel's colour scheme for a test and puts the dark one back afterwards.
struct ScopedColourScheme
{
    explicit ScopedColourScheme (int scheme) { CorvaneLookAndFeel::getInstance().setColourScheme (scheme); }
    ~ScopedColourScheme() { CorvaneLookAndFeel::getInstance().setColourScheme (0); }
};
} // namespace corvane::test
