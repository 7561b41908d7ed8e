#pragma once

#include "gui/panels/PedalPanelComponent.h"

// The two treadle pedals of the stomp board, 0.285 of their tall pictures' pixel size and laid out
// from the pedal's middle in whole units: one treadle knob with a percent readout, and a footswitch,
// a red lamp (lit in its lower frame) and on the wah the automatic-bypass switch, in one column 73
// units right of the centre.
//   volume: status 145, level 146
//   wah: status 147, treadle 148, automatic bypass 149
const PedalPanelFrame::PedalTable& volumePedalTable();
const PedalPanelFrame::PedalTable& wahPedalTable();

using PedalVolumeComponent = PedalPanelComponent<&volumePedalTable>;
using PedalWahComponent = PedalPanelComponent<&wahPedalTable>;
