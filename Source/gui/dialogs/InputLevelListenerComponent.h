#pragma once

#include "framework/juce_ext/AudioApplicationEditor.h"
#include "gui/controls/FilmStripKnob.h"
#include "gui/controls/Meters.h"
#include "gui/dialogs/InputLevelSource.h"

// The input-level calibration view: the user picks the pickup type and plays; whenever a new highest
// input peak arrives while the view is shown, the session value "InputLevel" (the input gain, 0 to 1
// for -24 to +24 dB) is set so that the peak lands at the pickup's reference level. Each opening and
// each pickup change start the measurement afresh. Reads the measurements through the given
// InputLevelSource or the application's own (none: silence). Message thread only.
class InputLevelListenerComponent : public Norvex::juce_ext::AudioApplicationEditor
{
public:
    static constexpr int designWidth = 798;
    static constexpr int designHeight = 360;

    // Without a source the application itself is asked for one.
    explicit InputLevelListenerComponent (Norvex::juce_ext::AudioApplication& application,
                                          InputLevelSource* source = nullptr);

    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override {}
    void comboBoxChanged (juce::ComboBox*) override;
    void refresh() override;
    void layoutComponents() override;

    // The linear amplitude at which a peak of the pickup type should land: 0.5 low, 1 medium, 2 high.
    static float referenceLevel (int pickupTypeId);

    VectorVerticalMeter meter;
    FilmStripKnob levelKnob;
    juce::ComboBox pickupTypeBox;
    juce::Label gainLabel;
    juce::Label instructionsLabel;
    juce::Label pickupTypeTitle;

private:
    int referenceIndex = 2;
    float highestPeak = 0.0f;
    float shownGainDb = -200.0f;
    InputLevelSource* levels;

    float readInputLevelSetting();
    void restartMeasurement();
};
