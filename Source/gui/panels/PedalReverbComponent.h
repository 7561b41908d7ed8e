#pragma once

#include "gui/panels/PedalPanelComponent.h"

// The multi-algorithm reverb of the effects board: status 86, wet 87, dry 88, pre-delay 89, time 90,
// high-pass 91, low-pass 92, modulation rate 93 and depth 94, the position switch 95, and the
// two-position algorithm knob, which stores "LongPlate" or "Hall" in the program ("ReverbAlgorithm")
// instead of a parameter.
class PedalReverbComponent : public PedalPanel
{
public:
    PedalReverbComponent (CorvaneProfilerAudioProcessor& processor, const juce::String& componentName);
    ~PedalReverbComponent() override;

    void sliderValueChanged (juce::Slider* slider) override;
    void refresh() override;
    void layoutComponents() override;

    static const PedalPanelFrame::PedalTable& getTable();
    FilmStripToggleButton& getPositionSwitch() noexcept { return positionSwitch; }
    FilmStripKnob& getAlgorithmKnob() noexcept { return algorithmKnob; }

private:
    Norvex::juce_ext::AudioApplication& application;
    FilmStripToggleButton positionSwitch;
    FilmStripKnob algorithmKnob;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PedalReverbComponent)
};
