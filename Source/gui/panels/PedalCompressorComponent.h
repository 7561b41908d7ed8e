#pragma once

#include "gui/panels/PedalPanelComponent.h"

// The compressor pedal of the stomp board: status 11, Threshold 12, Ratio 13 (the small middle
// knob), Attack 14, Release 15 and Makeup 16.
const PedalPanelFrame::PedalTable& compressorPedalTable();
using PedalCompressorComponent = PedalPanelComponent<&compressorPedalTable>;
