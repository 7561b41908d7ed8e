#pragma once

#include "gui/panels/PedalPanelComponent.h"

// The six overdrive pedals of the stomp board. Panel N edits the parameters the host names
// "Overdrive N ..."; their indices follow the processor's own pedal names, not the panel numbers:
//   1: status 21; Drive 22, Tone 23, Balance 24
//   2: status 25; Gain 26, Bass 27, Treble 28, Volume 29
//   3: status 17; Distortion 18, Tone 19, Level 20
//   4: status 114; Level 115
//   5: status 123; Drive 124, Bright 125, Attack 126 (six positions, read 1 to 6), Vol 127
//   6: status 128; Distortion 129, Low 130, High 131, Level 132
const PedalPanelFrame::PedalTable& overdrive1PedalTable();
const PedalPanelFrame::PedalTable& overdrive2PedalTable();
const PedalPanelFrame::PedalTable& overdrive3PedalTable();
const PedalPanelFrame::PedalTable& overdrive4PedalTable();
const PedalPanelFrame::PedalTable& overdrive5PedalTable();
const PedalPanelFrame::PedalTable& overdrive6PedalTable();

using PedalOd1Component = PedalPanelComponent<&overdrive1PedalTable>;
using PedalOd2Component = PedalPanelComponent<&overdrive2PedalTable>;
using PedalOd3Component = PedalPanelComponent<&overdrive3PedalTable>;
using PedalOd4Component = PedalPanelComponent<&overdrive4PedalTable>;
using PedalOd5Component = PedalPanelComponent<&overdrive5PedalTable>;
using PedalOd6Component = PedalPanelComponent<&overdrive6PedalTable>;
