#pragma once

#include "gui/panels/PedalPanelComponent.h"

// The multi-algorithm reverb of the effects board: status 86, wet 87, dry 88, pre-delay 89, time 90,
// high-pass 91, low-pass 92, modulation rate 93 and depth 94, the position switch 95, and the
// two-position algorithm knob, which stores "LongPlate" or "Hall" in the program ("ReverbAlgorithm")
// instead of a parameter.
const PedalPanelFrame::PedalTable& reverbPedalTable();

class PedalReverbComponent : public PedalPanelComponent<&reverbPedalTable>
{
public:
    using PedalPanelComponent::PedalPanelComponent;

    FilmStripToggleButton& getPositionSwitch() noexcept { return *parts.switches[0]; }
    FilmStripKnob& getAlgorithmKnob() noexcept { return *parts.choiceKnobs[0]; }
};
