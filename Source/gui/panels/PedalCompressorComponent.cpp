/*
 * Supplies the compressor pedal's face as one constant table, which the header passes to
 * PedalPanelComponent as a template argument, so the pedal needs no class code of its own.
 */
#include "gui/panels/PedalCompressorComponent.h"

#include "common/core/ControlMap.h"

using namespace PedalPanelFrame;

// Knobs in member order: Threshold, Ratio, Attack, Release, Makeup.
const PedalTable& compressorPedalTable()
{
    // The order lists hold positions in .knobs, so moving a knob means renumbering all three:
    // bindOrder 0, 4, 2, 3, 1 reads Threshold, Makeup, Attack, Release, Ratio.
    static const PedalTable table {
        .background = "PedalCompressor.png",
        .statusIndex = ControlMap::hostIndex ("Comp Status"),
        .knobs = { knobBelowReadout (-38, 59, ControlMap::hostIndex ("Comp Threshold"), { 0, 1, "dB", -24, 6 }),
                   smallKnobBelowReadout (0, 100, ControlMap::hostIndex ("Comp Ratio"), { 0, 1, ": 1", 1, 4 }),
                   knobBelowReadout (-38, 135, ControlMap::hostIndex ("Comp Attack"), { 0, 0, "ms", 1, 20 }),
                   knobBelowReadout (38, 135, ControlMap::hostIndex ("Comp Release"), { 0, 0, "ms", 50, 500 }),
                   knobBelowReadout (38, 59, ControlMap::hostIndex ("Comp MakeupGain"), { 0, 1, "dB", -18, 18 }) },
        .bindOrder = { 0, 4, 2, 3, 1 },
        .labelOrder = { 0, 4, 1, 2, 3 },
        .midiOrder = { 0, 4, 1, 2, 3 },
    };
    return table;
}
