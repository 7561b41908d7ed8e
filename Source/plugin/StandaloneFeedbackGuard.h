#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The standalone window's guard against a feedback loop. JUCE's standalone holder plays silence in
// place of the audio input until the input is unmuted, and its window shows a banner meanwhile: a
// laptop's microphone beside its speakers would howl. On JACK the user connects the ports, so
// nothing reaches the input that they did not route there: the input plays from the first start.
// Elsewhere the guard stays, and the banner says why and unmutes with one click. Message thread only.
class StandaloneFeedbackGuard final : private juce::ComponentListener
{
public:
    // The banner's sentence.
    static const char* const mutedSentence;

    // `inputMuted` is the holder's value of the guard (ticked: muted).
    explicit StandaloneFeedbackGuard (juce::Value inputMuted);
    ~StandaloneFeedbackGuard() override;

    // On a start without saved audio settings (the user's own choice, which stays), while the
    // device is a JACK client: the input plays. Returns whether it is muted now.
    bool playInputOnJack (const juce::AudioDeviceManager& devices, bool hasSavedSettings);

    // Finds JUCE's banner among the children of the window's content and gives it the sentence and
    // the one-click unmute in place of its settings button; again after the content was remade.
    // Returns whether it found the banner.
    bool mendBanner (juce::Component& windowContent);

    juce::Button& getUnmuteButton() noexcept { return unmute; }

private:
    // The unmute button stays where JUCE's banner places its own (hidden) button.
    void componentMovedOrResized (juce::Component& component, bool moved, bool resized) override;
    void forgetSettingsButton();

    juce::Value muted;
    juce::TextButton unmute { "Unmute" };
    juce::Component::SafePointer<juce::Component> settingsButton;
};
