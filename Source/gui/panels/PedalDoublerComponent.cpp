/*
 * Describes the doubler pedal as data: five percentage knobs, a background and a status parameter,
 * in a table built on the first call and returned by reference from then on.
 */
#include "gui/panels/PedalDoublerComponent.h"

#include "common/core/ControlMap.h"

using namespace PedalPanelFrame;

// Knobs in member order: Balance, Tightness, Focus, Stability, Spread.
const PedalTable& doublerPedalTable()
{
    const NumericMapper percent { 0, 0, "%", 0, 100 };
    // Each order list names every knob once by its position in .knobs: 0, 2, 4, 3, 1 means
    // Balance, Focus, Spread, Stability, Tightness.
    static const PedalTable table {
        .background = "PedalDoubler.png",
        .statusIndex = ControlMap::hostIndex ("Doubler Status"),
        .knobs = { knobBelowReadout (-38, 59, ControlMap::hostIndex ("Doubler Balance"), percent),
                   knobBelowReadout (38, 59, ControlMap::hostIndex ("Doubler Tightness"), percent),
                   knobBelowReadout (-38, 135, ControlMap::hostIndex ("Doubler Focus"), percent),
                   knobBelowReadout (38, 135, ControlMap::hostIndex ("Doubler Stability"), percent),
                   smallKnobBelowReadout (0, 100, ControlMap::hostIndex ("Doubler Spread"), percent) },
        .bindOrder = { 0, 2, 3, 1, 4 },
        .labelOrder = { 0, 2, 4, 3, 1 },
        .midiOrder = { 0, 2, 4, 3, 1 },
        .layoutOrder = { 0, 2, 4, 3, 1 },
    };
    return table;
}
