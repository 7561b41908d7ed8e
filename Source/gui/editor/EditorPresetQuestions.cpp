#include "gui/editor/CorvaneProfilerAudioProcessorEditor.h"

// The window's word on what replaces or steps back through the sound: the question asked before
// something outside the window (a MIDI preset change) replaces an edited sound, and the undo keys.
// Message thread.

void CorvaneProfilerAudioProcessorEditor::askBeforeReplacingSound (std::function<void()> replace)
{
    waitingReplacement = std::move (replace);
    if (askingBeforeReplacing)
        return;
    askingBeforeReplacing = true;
    // From a message of its own: the caller may be inside a loop that must not wait for the answer.
    juce::Component::SafePointer<CorvaneProfilerAudioProcessorEditor> self (this);
    juce::MessageManager::callAsync (
        [self]
        {
            if (self == nullptr)
                return;
            const bool proceed = self->presetInfo.confirmLeavingCurrentPreset();
            if (self == nullptr)
                return;
            self->askingBeforeReplacing = false;
            auto replacement = std::move (self->waitingReplacement);
            self->waitingReplacement = nullptr;
            if (proceed && replacement != nullptr)
                replacement();
        });
}

void CorvaneProfilerAudioProcessorEditor::runUndoCommand (UndoKeys::Command command)
{
    auto& history = processor.application().getUndoHandler();
    if (command == UndoKeys::Command::undo)
        history.undo();
    else if (command == UndoKeys::Command::redo)
        history.redo();
}
