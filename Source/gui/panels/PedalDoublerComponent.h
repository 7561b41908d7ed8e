#pragma once

#include "gui/panels/PedalPanelComponent.h"

// The stereo doubler of the effects board, laid out as the compressor: status 156; Balance 159 and
// Tightness 157 above, Focus 160 and Stability 161 below, the small Spread knob 158 in the middle.
const PedalPanelFrame::PedalTable& doublerPedalTable();
using PedalDoublerComponent = PedalPanelComponent<&doublerPedalTable>;
