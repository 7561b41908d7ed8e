#include "gui/editor/CorvaneProfilerAudioProcessorEditor.h"

#include "gui/host/EditorHost.h"
#include "gui/managers/ProgramManagerComponent.h"

// The window's word on what replaces or steps back through the sound: the question asked before
// something outside the window (a MIDI preset change) replaces an edited sound, and the undo keys.
// Message thread.

void CorvaneProfilerAudioProcessorEditor::askBeforeReplacingSound (std::function<void()> replace)
{
    // A question already open (or about to open) answers for the newest replacement too.
    const bool asking = waitingReplacement != nullptr;
    waitingReplacement = std::move (replace);
    if (asking)
        return;
    // From a message of its own: the caller may be inside a loop that must not wait for the answer.
    juce::Component::SafePointer<CorvaneProfilerAudioProcessorEditor> self (this);
    juce::MessageManager::callAsync (
        [self]
        {
            if (self == nullptr)
                return;
            const bool proceed =
                ProgramManagerComponent::confirmLeavingCurrentPreset (self->processor.library(), self.getComponent());
            if (self == nullptr)
                return;
            auto replacement = std::move (self->waitingReplacement);
            self->waitingReplacement = nullptr;
            if (proceed && replacement != nullptr)
                replacement();
        });
}

void CorvaneProfilerAudioProcessorEditor::runUndoCommand (UndoKeys::Command command)
{
    auto& history = processor.undoHistory();
    if (command == UndoKeys::Command::undo)
        history.undo();
    else if (command == UndoKeys::Command::redo)
        history.redo();
}
