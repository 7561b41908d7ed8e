#pragma once

#include "gui/panels/PedalPanelComponent.h"

// The octaver of the stomp board: status 151, Dry 154 and Wet 155, and the shift 152 on one of two
// knobs in the same place, chosen by the mode switch 153: a continuous knob (-12 to 0) or, in
// semitone mode, a 13-step knob whose readout counts whole semitones.
const PedalPanelFrame::PedalTable& octaverPedalTable();

class PedalOctaverComponent : public PedalPanelComponent<&octaverPedalTable>
{
public:
    enum Knob
    {
        dry,
        wet,
        continuousShift,
        steppedShift
    };

    using PedalPanelComponent::PedalPanelComponent;

    FilmStripToggleButton& getModeSwitch() noexcept { return *parts.switches[0]; }
};
