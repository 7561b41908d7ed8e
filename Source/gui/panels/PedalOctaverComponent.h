#pragma once

#include "gui/panels/PedalPanelComponent.h"

// The octaver of the stomp board: status 151, Dry 154 and Wet 155, and the shift 152 on one of two
// knobs in the same place, chosen by the mode switch 153: a continuous knob (-12 to 0) or, in
// semitone mode, a 13-step knob whose readout counts whole semitones.
class PedalOctaverComponent : public PedalPanel
{
public:
    enum Knob
    {
        dry,
        wet,
        continuousShift,
        steppedShift
    };

    PedalOctaverComponent (CorvaneProfilerAudioProcessor& processor, const juce::String& componentName);
    ~PedalOctaverComponent() override;

    void refresh() override;

    static const PedalPanelFrame::PedalTable& getTable();
    FilmStripToggleButton& getModeSwitch() noexcept { return *parts.switches[0]; }

    // The stepped knob's readout for a position from 0 to 1: -12 to 0 in 13 steps.
    static juce::String semitoneText (float position);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PedalOctaverComponent)
};
