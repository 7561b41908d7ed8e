#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The undo keys of a window: Ctrl+Z (Cmd+Z on macOS) undoes, Ctrl+Shift+Z and Ctrl+Y redo. They are
// heard on the window's top-level component, so a key that no focused child took reaches them from
// anywhere in the window, and when nothing in it has the focus; while a text field has the focus the
// keys are its own, even with nothing of its own to undo. They follow the window into whatever
// top-level component holds it. Message thread.
class UndoKeys final : private juce::KeyListener, private juce::ComponentListener
{
public:
    enum class Command
    {
        none,
        undo,
        redo
    };
    // What a key press asks for while `focused` (null: nothing) has the keyboard focus.
    static Command commandFor (const juce::KeyPress& key, const juce::Component* focused);

    UndoKeys (juce::Component& window, std::function<void (Command)> run);
    ~UndoKeys() override;
    UndoKeys (const UndoKeys&) = delete;
    UndoKeys& operator= (const UndoKeys&) = delete;

private:
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    void componentParentHierarchyChanged (juce::Component&) override;
    void listenOnTopLevel();

    juce::Component& window;
    std::function<void (Command)> run;
    juce::Component::SafePointer<juce::Component> topLevel;
};
