#pragma once

#include "gui/panels/PedalPanelComponent.h"

// The shimmer reverb of the effects board on its wide body: status 133; wet 134, dry 135, pre-delay
// 136 and time 137 above, modulation depth 141 and rate 140, high-pass 138 and low-pass 139 below,
// and between them the small shimmer row: level 142, the two-position mode knob 144 (no readout,
// flipped by a short drag) and delay 143.
const PedalPanelFrame::PedalTable& spaceverbPedalTable();

using PedalSpaceverbComponent = PedalPanelComponent<&spaceverbPedalTable>;
