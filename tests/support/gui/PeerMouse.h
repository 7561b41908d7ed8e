#pragma once

#include "support/MessageLoopWait.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane::test
{
// A top-level window on the desktop whose mouse events go through its peer, as the system delivers
// them. Coordinates are the window's own.
class PeerMouseWindow : public juce::Component
{
public:
    explicit PeerMouseWindow (juce::Rectangle<int> bounds)
    {
        setBounds (bounds);
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        setVisible (true);
        pump();
    }

    ~PeerMouseWindow() override
    {
        juce::ModifierKeys::currentModifiers = {};
        juce::PopupMenu::dismissAllActiveMenus();
        pump();
        removeFromDesktop();
    }

    static void pump (int milliseconds = 30)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    // JUCE takes an event's keyboard modifiers from its current modifier state and the buttons from the event.
    void move (juce::Point<float> at, juce::ModifierKeys mods = {})
    {
        juce::ModifierKeys::currentModifiers = mods;
        getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods, 0.0f, 0.0f, time += 20);
    }
    // A move for hover checks, which ask the system for the pointer: the pointer is moved there first.
    void hover (juce::Point<float> at)
    {
        juce::Desktop::setMousePosition (localPointToGlobal (at.roundToInt()));
        move (at);
    }
    void press (juce::Point<float> at, int buttons, int keys = 0)
    {
        move (at, juce::ModifierKeys (keys));
        move (at, juce::ModifierKeys (buttons | keys));
    }
    void release (juce::Point<float> at, int keys = 0) { move (at, juce::ModifierKeys (keys)); }
    void click (juce::Point<float> at, int buttons = juce::ModifierKeys::leftButtonModifier, int keys = 0)
    {
        press (at, buttons, keys);
        release (at, keys);
    }
    // Clicks far enough apart not to count as a double click.
    void separateClick (juce::Point<float> at, int buttons = juce::ModifierKeys::leftButtonModifier)
    {
        time += 1000;
        click (at, buttons);
    }

    // Gives the component the keyboard focus, waiting while another program on the same display holds it.
    bool focus (juce::Component& component, int milliseconds = 30000)
    {
        int attempt = 0;
        return runMessageLoopUntil (
            [&]
            {
                if (component.hasKeyboardFocus (false))
                    return true;
                if (attempt++ % 25 == 0)
                    component.grabKeyboardFocus();
                return false;
            },
            std::chrono::milliseconds (milliseconds), 20);
    }

    juce::int64 time = juce::Time::currentTimeMillis();
};
} // namespace corvane::test
