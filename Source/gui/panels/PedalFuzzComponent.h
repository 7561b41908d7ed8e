#pragma once

#include "gui/panels/PedalPanelComponent.h"

// The fuzz pedal of the stomp board: status 192, five main knobs around the small Filter knob and
// three small footer knobs (Clip, Voice, Impedance) with printed captions. Filter (195) is the
// middle knob and Scoop (196) the lower left one.
const PedalPanelFrame::PedalTable& fuzzPedalTable();
using PedalFuzzComponent = PedalPanelComponent<&fuzzPedalTable>;
