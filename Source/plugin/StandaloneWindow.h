#pragma once

#include "plugin/StandaloneFeedbackGuard.h"

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <functional>

// JUCE's standalone window, which asks before it drops an edited sound: its close button asks about
// unsaved edits (whatever the answer, nothing is lost that a session keeps: the rig, the preset it
// names and the window's size are stored with the window's properties on the way out and restored at
// the next start, as a host restores a session), and so does Options > "Reset to default state". While a
// trace is trained it asks too (also through the tracer's modal state), then stops the training. Its
// feedback guard's banner says why the input is muted and unmutes with one click. Message thread only.
class CorvaneStandaloneWindow final : public juce::StandaloneFilterWindow
{
public:
    CorvaneStandaloneWindow (const juce::String& title, juce::Colour background, juce::PropertySet* settings);
    ~CorvaneStandaloneWindow() override;

    void closeButtonPressed() override;
    void resized() override;
    // JUCE disables the title bar's buttons while the window is not the active one; the close button
    // stays live, so that a press asks whatever holds the focus (which comes late on a busy machine and
    // may not come back to the window after a question of its own closes).
    void activeWindowStatusChanged() override;

    // The Options menu's items, as JUCE's window numbers them.
    enum OptionsItem
    {
        audioSettingsItem = 1,
        saveStateItem,
        loadStateItem,
        resetItem
    };
    // What a choice in the Options menu does; a reset over an edited sound asks first.
    void chooseOption (int item);

    StandaloneFeedbackGuard feedbackGuard;
    // What closing ends once the state is saved: the application. A test puts its own in place.
    std::function<void()> quit = [] { juce::JUCEApplicationBase::quit(); };

    static const juce::String tracingQuitQuestion;

private:
    void showOptionsMenu();
    void resetNow();
    // Whether a trace is being trained (one recording or a batch).
    bool isTracing();
    // Stops the training and waits for its threads: the batch's, then the trainer's after its batch in flight.
    void stopTracing();
    // Saves the window's state and quits, as JUCE's window does.
    void closeNow();

    // JUCE's own Options button (hidden: its menu resets without asking) and the one shown in its place.
    juce::Component::SafePointer<juce::Component> juceOptionsButton;
    juce::TextButton optionsButton { "Options" };
    bool asking = false;
};
