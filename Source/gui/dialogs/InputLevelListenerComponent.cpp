/*
 * Derives an input level setting from the loudest peak heard and keeps it in the application's
 * session metadata. Each refresh reads the setting back for the knob and the gain text, feeds the
 * meter, and computes a new setting when the peak rises above the highest so far. A pickup choice
 * or a new parent restarts the measurement, so a lower peak can count again.
 */
#include "gui/dialogs/InputLevelListenerComponent.h"

#include "common/images/CorvaneResourceLoader.h"
#include "framework/juce_ext/AudioApplication.h"
#include "framework/juce_ext/ComponentResizeHelper.h"
#include "gui/fonts/CorvaneFonts.h"

#include <cmath>

namespace
{
const char* const inputLevelKey = "InputLevel";
} // namespace

// Without a given source the application itself is tried. The cast yields null when it is not a
// source, so the uses of levels check for null and read 0 instead.
InputLevelListenerComponent::InputLevelListenerComponent (Norvex::juce_ext::AudioApplication& application,
                                                          InputLevelSource* source)
    : Norvex::juce_ext::AudioApplicationEditor (application, "InputLevelListenerView"),
      levelKnob (CorvaneResourceLoader::getImage ("KnobFooterDarkMode.png"), 111, false, {}),
      levels (source != nullptr ? source : dynamic_cast<InputLevelSource*> (&application))
{
    pickupTypeBox.addItem ("Low Output", 1);
    pickupTypeBox.addItem ("Medium Output", 2);
    pickupTypeBox.addItem ("High Output", 3);
    pickupTypeBox.setSelectedId (referenceIndex, juce::dontSendNotification);

    gainLabel.setJustificationType (juce::Justification::centred);
    instructionsLabel.setJustificationType (juce::Justification::topLeft);
    instructionsLabel.setFont (CorvaneFonts::interRegular (14.0f));
    instructionsLabel.setText ("1. Select your pickup type\n\n2. Set your guitar volume potentiometer to max\n\n"
                               "3. Adjust your soundcard input level to peak around -6dB\n\n"
                               "4. Play a few chords (5-10 seconds), the software will automatically adjust the Input "
                               "Level for best performances",
                               juce::dontSendNotification);
    pickupTypeTitle.setText ("PICKUP TYPE", juce::dontSendNotification);
    pickupTypeTitle.setJustificationType (juce::Justification::centred);
    pickupTypeTitle.setFont (CorvaneFonts::interRegular (12.0f));

    // The knob only displays the setting; its value comes from refresh, not from the user.
    levelKnob.setEnabled (false);
    meter.setEnabled (false);
    meter.setOpaque (true);
    addAndMakeVisible (meter);
    addAndMakeVisible (levelKnob);
    addAndMakeVisibleAndListen (pickupTypeBox);
    addAndMakeVisible (gainLabel);
    addAndMakeVisible (instructionsLabel);
    addAndMakeVisible (pickupTypeTitle);
    levelKnob.setValue (readInputLevelSetting(), juce::sendNotificationAsync);
    enableResizing (designWidth, designHeight);
}

float InputLevelListenerComponent::referenceLevel (int pickupTypeId)
{
    switch (pickupTypeId)
    {
        case 1: return 0.5f;
        case 3: return 2.0f;
        default: return 1.0f;
    }
}

float InputLevelListenerComponent::readInputLevelSetting()
{
    const auto& value = getApplication().getSessionMetadata (inputLevelKey);
    // A setting that is not a number counts as 0, which refresh shows as -24.0 dB.
    return value.isNumber() ? static_cast<float> (value.getDouble()) : 0.0f;
}

void InputLevelListenerComponent::restartMeasurement()
{
    // The source's peak must be cleared along with highestPeak, or the old peak would exceed 0 at
    // the next refresh and count as new.
    if (levels != nullptr)
        levels->resetInputPeak();
    highestPeak = 0.0f;
}

void InputLevelListenerComponent::parentHierarchyChanged()
{
    Norvex::juce_ext::AudioApplicationEditor::parentHierarchyChanged();
    // JUCE also calls this on removal from a parent, which must not restart anything.
    if (getParentComponent() != nullptr)
        restartMeasurement();
}

void InputLevelListenerComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &pickupTypeBox)
        return;
    referenceIndex = pickupTypeBox.getSelectedId();
    restartMeasurement();
}

void InputLevelListenerComponent::refresh()
{
    const float setting = readInputLevelSetting();
    // Maps 0 to 1 onto -24 to 24 dB, so 0.5 is 0 dB.
    const float gainDb = 48.0f * setting - 24.0f;

    const float level = levels != nullptr ? levels->getInputLevel() : 0.0f;
    // Levels from 0 to 3 fill the meter along a curve that lifts quiet input: level 0.3 gives x =
    // 0.1 and 0.9 / 1.8 = 0.5, while level 3 gives 1.
    const float x = juce::jlimit (0.0f, 1.0f, level / 3.0f);
    meter.setLevel (9.0f * x / (8.0f * x + 1.0f));
    levelKnob.setValue (setting, juce::dontSendNotification);

    if (gainDb != shownGainDb)
    {
        gainLabel.setText (juce::String (gainDb, 1) + " dB", juce::dontSendNotification);
        shownGainDb = gainDb;
    }

    const float peak = levels != nullptr ? levels->getInputPeak() : 0.0f;
    // As highestPeak starts at 0, a peak of 0 never reaches the division below. A hidden view
    // leaves the setting alone.
    if (peak > highestPeak && isVisible())
    {
        highestPeak = peak;
        // With reference 1 and peak 0.25, g is 12.04 - 6 = 6.04 dB and the setting (6.04 + 24) /
        // 48, about 0.626. Louder peaks give lower settings, limited to 0 and 1.
        const double g = 20.0 * std::log10 (referenceLevel (referenceIndex) / peak) - 6.0;
        const double normalised = g >= 24.0 ? 1.0 : (g <= -24.0 ? 0.0 : (g + 24.0) / 48.0);
        // The knob and the text show this value at the next refresh, since the setting was read at
        // the top.
        getApplication().setSessionMetadata (inputLevelKey, Norvex::Variant (normalised));
    }

    // Set without notification, so this does not restart the measurement through comboBoxChanged.
    if (pickupTypeBox.getSelectedId() == 0)
        pickupTypeBox.setSelectedId (referenceIndex, juce::dontSendNotification);
}

void InputLevelListenerComponent::layoutComponents()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    levelKnob.setTransform (juce::AffineTransform::scale (0.75f));
    // The design sizes are set again on each layout, so scaling starts from them and not from the
    // previous result.
    meter.setSize (24, 280);
    pickupTypeBox.setSize (200, 36);
    gainLabel.setSize (128, 36);
    instructionsLabel.setSize (512, 280);
    pickupTypeTitle.setSize (200, 16);
    // The helper sizes each child by the width ratio; the design point is the child's centre.
    const double ratio = static_cast<double> (getWidth()) / designWidth;
    const auto place = [helper, ratio] (juce::Component& child, int x, int y)
    {
        helper->setScaledBounds (&child, x, y);
        // Must follow setScaledBounds, because it replaces the position set there: at ratio 1.5 a
        // design x of 160 becomes a centre at 240.
        child.setCentrePosition (juce::roundToInt (x * ratio), juce::roundToInt (y * ratio));
    };
    place (meter, 36, 182);
    place (levelKnob, 160, 158);
    place (gainLabel, 160, 74);
    place (pickupTypeBox, 160, 302);
    place (pickupTypeTitle, 160, 266);
    place (instructionsLabel, 532, 168);
}
