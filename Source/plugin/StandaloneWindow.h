#pragma once

#include "plugin/StandaloneFeedbackGuard.h"

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

// JUCE's standalone window, which asks before it drops an edited sound: its close button asks about
// unsaved edits (whatever the answer, nothing is lost that a session keeps: the rig, the preset it
// names and the window's size are stored with the window's properties on the way out and restored at
// the next start, as a host restores a session), and so does Options > "Reset to default state". Its
// feedback guard's banner says why the input is muted and unmutes with one click. Message thread only.
class CorvaneStandaloneWindow final : public juce::StandaloneFilterWindow
{
public:
    CorvaneStandaloneWindow (const juce::String& title, juce::Colour background, juce::PropertySet* settings);
    ~CorvaneStandaloneWindow() override;

    void closeButtonPressed() override;
    void resized() override;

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

private:
    void showOptionsMenu();
    void resetNow();

    // JUCE's own Options button (hidden: its menu resets without asking) and the one shown in its place.
    juce::Component::SafePointer<juce::Component> juceOptionsButton;
    juce::TextButton optionsButton { "Options" };
    bool asking = false;
};
