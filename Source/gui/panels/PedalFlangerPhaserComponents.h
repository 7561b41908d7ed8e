#pragma once

#include "gui/panels/PedalPanelComponent.h"

// The flanger and phaser pedals of the effects board.
//   flanger: status 100; Rate 101, Depth 102, Feedback 103, Level 105 (its Delay, 104, has no knob)
//   phaser: status 106; Rate 107, Depth 108, Level 109 (alone and centred in the lower row)
const PedalPanelFrame::PedalTable& flangerPedalTable();
const PedalPanelFrame::PedalTable& phaserPedalTable();

using PedalFlangerComponent = PedalPanelComponent<&flangerPedalTable>;
using PedalPhaserComponent = PedalPanelComponent<&phaserPedalTable>;
