/*
 * Turns key presses into commands and hands them to a callback. commandFor decides from the key
 * and the focused component alone and keeps no state. keyPressed claims a press only when it has
 * run a command, so that other keys travel on to whoever else listens.
 */
#include "gui/editor/UndoKeys.h"

UndoKeys::Command UndoKeys::commandFor (const juce::KeyPress& key, const juce::Component* focused)
{
    // The walk covers the ancestors too, because the focus may sit on a child inside the text
    // editor.
    for (auto* c = focused; c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<const juce::TextEditor*> (c) != nullptr)
            return Command::none;
    const auto mods = key.getModifiers();
    if (! mods.isCommandDown() || mods.isAltDown())
        return Command::none;
    const auto letter = juce::CharacterFunctions::toLowerCase (static_cast<juce::juce_wchar> (key.getKeyCode()));
    if (letter == 'z')
        return mods.isShiftDown() ? Command::redo : Command::undo;
    if (letter == 'y' && ! mods.isShiftDown())
        return Command::redo;
    return Command::none;
}

UndoKeys::UndoKeys (juce::Component& windowToServe, std::function<void (Command)> toRun)
    : window (windowToServe), run (std::move (toRun))
{
    window.addComponentListener (this);
    listenOnTopLevel();
}

UndoKeys::~UndoKeys()
{
    window.removeComponentListener (this);
    if (topLevel != nullptr)
        topLevel->removeKeyListener (this);
}

bool UndoKeys::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto command = commandFor (key, juce::Component::getCurrentlyFocusedComponent());
    if (command == Command::none || run == nullptr)
        return false;
    run (command);
    return true;
}

void UndoKeys::componentParentHierarchyChanged (juce::Component&)
{
    listenOnTopLevel();
}

void UndoKeys::listenOnTopLevel()
{
    auto* top = window.getTopLevelComponent();
    if (top == topLevel.getComponent())
        return;
    // The old component may already be deleted; the safe pointer then reads null and there is
    // nothing to unregister.
    if (topLevel != nullptr)
        topLevel->removeKeyListener (this);
    topLevel = top;
    if (top != nullptr)
        top->addKeyListener (this);
}
