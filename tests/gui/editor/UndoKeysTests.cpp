/*
 * Checks the undo and redo shortcuts at two levels: first the pure mapping from a key press and
 * the focused component to a command, then real key presses sent through a window's peer to the
 * processor's undo history. The window tests put one action into the history and follow it back
 * and forth with canUndo and canRedo. They cover an editor with its own window and one held inside
 * a frame.
 */
#include "EditorFixture.h"
#include "gui/editor/UndoKeys.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Command = UndoKeys::Command;

// JUCE's command modifier is Ctrl on Windows and Linux and the Command key on macOS.
constexpr int ctrl = juce::ModifierKeys::commandModifier;
constexpr int shift = juce::ModifierKeys::shiftModifier;
constexpr int alt = juce::ModifierKeys::altModifier;

TEST (UndoKeys, CtrlZUndoesCtrlShiftZAndCtrlYRedoAndNothingElseCounts)
{
    juce::TextButton button;
    juce::TextEditor field;
    // A plain component placed in the field: it is no text editor itself, so the mapping has to
    // look at its parents to recognise it.
    juce::Component insideField;
    field.addAndMakeVisible (insideField);
    struct Case
    {
        int key;
        int modifiers;
        Command expected;
    };
    // Both letter cases are listed because a key code may arrive either way. The modifiers have to
    // match exactly: an added Alt, or Shift with Y, gives no command.
    for (const auto& c : { Case { 'z', ctrl, Command::undo }, Case { 'Z', ctrl, Command::undo },
                           Case { 'z', ctrl | shift, Command::redo }, Case { 'Z', ctrl | shift, Command::redo },
                           Case { 'y', ctrl, Command::redo }, Case { 'y', ctrl | shift, Command::none },
                           Case { 'z', ctrl | alt, Command::none }, Case { 'z', 0, Command::none },
                           Case { 'y', 0, Command::none }, Case { 'x', ctrl, Command::none } })
    {
        const juce::KeyPress key (c.key, juce::ModifierKeys (c.modifiers), 0);
        EXPECT_EQ (UndoKeys::commandFor (key, nullptr), c.expected) << static_cast<char> (c.key) << " " << c.modifiers;
        EXPECT_EQ (UndoKeys::commandFor (key, &button), c.expected) << static_cast<char> (c.key) << " " << c.modifiers;
        // A text field, or a part of one, keeps the keys.
        EXPECT_EQ (UndoKeys::commandFor (key, &field), Command::none);
        EXPECT_EQ (UndoKeys::commandFor (key, &insideField), Command::none);
    }
}

// Searches depth first and tests each child before its descendants. Returns null when no button is
// showing.
juce::Button* findShowingButton (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->isShowing())
            return button;
        if (auto* found = findShowingButton (*child))
            return found;
    }
    return nullptr;
}

// The keys reach the history as the window's own key presses do (through its peer), whichever part
// of the window has the focus.
TEST_F (EditorWindow, TheUndoKeysDoWhatTheUndoAndRedoButtonsDoWhereverTheWindowHasTheFocus)
{
    auto& editor = open();
    auto& history = processor.getUndoHandler();
    auto* peer = editor.getPeer();
    ASSERT_NE (peer, nullptr);
    // Returns whether something in the window consumed the key.
    const auto press = [peer] (int key, int modifiers)
    { return peer->handleKeyPress (juce::KeyPress (key, juce::ModifierKeys (modifiers), 0)); };

    auto* button = findShowingButton (editor);
    ASSERT_NE (button, nullptr);
    // Makes sure the button accepts the focus when grabKeyboardFocus() is called on it.
    button->setWantsKeyboardFocus (true);
    // Two lambdas have different types, so both are stored as std::function to fit in one list.
    const std::function<void()> nothingFocused = [] { juce::Component::unfocusAllComponents(); };
    const std::function<void()> aButtonFocused = [button] { button->grabKeyboardFocus(); };
    for (const auto& focus : { nothingFocused, aButtonFocused })
    {
        // Each round starts from a single fresh action, so nothing is left to redo from the round
        // before.
        history.clear();
        history.addAction (
            { Norvex::Variant ("Parameter"), Norvex::Variant (0), Norvex::Variant (0.0), Norvex::Variant (0.5) });
        focus();
        ASSERT_TRUE (history.canUndo());
        EXPECT_TRUE (press ('z', ctrl));
        EXPECT_FALSE (history.canUndo());
        EXPECT_TRUE (history.canRedo());
        EXPECT_TRUE (press ('z', ctrl | shift));
        EXPECT_TRUE (history.canUndo());
        EXPECT_FALSE (history.canRedo());
        // Undone once more so that Ctrl+Y has something to redo.
        press ('z', ctrl);
        EXPECT_TRUE (press ('y', ctrl));
        EXPECT_TRUE (history.canUndo());
        EXPECT_FALSE (history.canRedo());
        // Other keys leave the history alone.
        press ('z', 0);
        press ('x', ctrl);
        EXPECT_TRUE (history.canUndo());
    }
}

// The keys follow the window into a frame, as a host or the standalone holds it.
TEST_F (EditorWindow, TheUndoKeysWorkInsideAFrame)
{
    auto& editor = open();
    // The editor leaves its own desktop window before it becomes the frame's content.
    editor.removeFromDesktop();
    juce::DocumentWindow frame ("frame", juce::Colours::black, 0, true);
    // The frame does not own the editor and so will not delete it; true sizes the frame to fit the
    // editor.
    frame.setContentNonOwned (&editor, true);
    frame.setVisible (true);
    auto& history = processor.getUndoHandler();
    history.addAction (
        { Norvex::Variant ("Parameter"), Norvex::Variant (0), Norvex::Variant (0.0), Norvex::Variant (0.5) });
    // With nothing focused, JUCE offers the key to the peer's own component, here the frame, and
    // not to the editor inside it. The shortcuts therefore have to be listening at the frame.
    juce::Component::unfocusAllComponents();
    auto* peer = frame.getPeer();
    ASSERT_NE (peer, nullptr);
    EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress ('z', juce::ModifierKeys (ctrl), 0)));
    EXPECT_FALSE (history.canUndo());
    // Detaches the editor before the frame goes out of scope.
    frame.clearContentComponent();
}
} // namespace
