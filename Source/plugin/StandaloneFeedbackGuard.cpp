/*
 * Shares one mute value with the holder, so clearing it here, by the button or on a JACK start,
 * unmutes the holder's input. The banner is altered in place: its settings button is hidden but
 * still laid out by JUCE, and a listener on it carries each new position over to the unmute
 * button.
 */
#include "plugin/StandaloneFeedbackGuard.h"

#include "plugin/StandaloneAudioDevices.h"

const char* const StandaloneFeedbackGuard::mutedSentence =
    "Audio input is muted: a microphone that hears the speakers would feed back. Unmute to play.";

StandaloneFeedbackGuard::StandaloneFeedbackGuard (juce::Value inputMuted)
{
    muted.referTo (inputMuted);
    unmute.onClick = [this] { muted.setValue (false); };
}

StandaloneFeedbackGuard::~StandaloneFeedbackGuard()
{
    forgetSettingsButton();
}

bool StandaloneFeedbackGuard::playInputOnJack (const juce::AudioDeviceManager& devices, bool hasSavedSettings)
{
    if (! hasSavedSettings && devices.getCurrentAudioDevice() != nullptr
        && devices.getCurrentAudioDeviceType() == StandaloneAudioDevices::jackTypeName)
        muted.setValue (false);
    return static_cast<bool> (muted.getValue());
}

bool StandaloneFeedbackGuard::mendBanner (juce::Component& windowContent)
{
    // JUCE's banner: a component holding the label named "notification" and a text button.
    for (auto* banner : windowContent.getChildren())
    {
        juce::Label* label = nullptr;
        juce::TextButton* settings = nullptr;
        for (auto* child : banner->getChildren())
        {
            // When the same banner is mended twice, the unmute button is already a child of it and
            // must not be taken for the settings button.
            if (auto* found = dynamic_cast<juce::Label*> (child);
                found != nullptr && found->getName() == "notification")
                label = found;
            else if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button != &unmute)
                settings = button;
        }
        if (label == nullptr || settings == nullptr)
            continue;
        // Leaves the listener on one button at a time.
        forgetSettingsButton();
        label->setText (mutedSentence, juce::dontSendNotification);
        settings->setVisible (false);
        settingsButton = settings;
        settings->addComponentListener (this);
        banner->addAndMakeVisible (unmute);
        // The listener reports later moves only, so the first position is copied here.
        unmute.setBounds (settings->getBounds());
        return true;
    }
    return false;
}

void StandaloneFeedbackGuard::componentMovedOrResized (juce::Component& component, bool, bool)
{
    unmute.setBounds (component.getBounds());
}

void StandaloneFeedbackGuard::forgetSettingsButton()
{
    // The safe pointer is null once JUCE has deleted the button with its old content.
    if (settingsButton != nullptr)
        settingsButton->removeComponentListener (this);
    settingsButton = nullptr;
}
