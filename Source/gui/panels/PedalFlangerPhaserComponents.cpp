/*
 * Holds the constant tables of two similar pedals, flanger and phaser, each built on its first
 * call and turned into a component by the template aliases in the header.
 */
#include "gui/panels/PedalFlangerPhaserComponents.h"

#include "common/core/ControlMap.h"

using namespace PedalPanelFrame;

namespace
{
// Shared by five knobs across both tables, so a change here alters the readouts of both pedals.
constexpr NumericMapper percent { 0, 0, "%", 0, 100 };
} // namespace

// Knobs in member order: Rate, Depth, Feedback, Level.
const PedalTable& flangerPedalTable()
{
    // layoutOrder counts positions in .knobs, so 1, 0, 2, 3 takes Depth before Rate.
    static const PedalTable table {
        .background = "PedalFlanger.png",
        .statusIndex = ControlMap::hostIndex ("Flanger Status"),
        .knobs = { knobBelowReadout (-38, 59, ControlMap::hostIndex ("Flanger Rate"), { 1, 2, "Hz", 0.01f, 10 }),
                   knobBelowReadout (38, 59, ControlMap::hostIndex ("Flanger Depth"), percent),
                   knobBelowReadout (-38, 135, ControlMap::hostIndex ("Flanger Feedback"), percent),
                   knobBelowReadout (38, 135, ControlMap::hostIndex ("Flanger Level"), percent) },
        .layoutOrder = { 1, 0, 2, 3 },
    };
    return table;
}

// Knobs in member order: Rate, Depth, Level.
const PedalTable& phaserPedalTable()
{
    // Rate tops out at 20 Hz here against the flanger's 10. With three knobs, layoutOrder must
    // stay within 0 to 2.
    static const PedalTable table {
        .background = "PedalPhaser.png",
        .statusIndex = ControlMap::hostIndex ("Phaser Status"),
        .knobs = { knobBelowReadout (-38, 59, ControlMap::hostIndex ("Phaser Rate"), { 1, 2, "Hz", 0.01f, 20 }),
                   knobBelowReadout (38, 59, ControlMap::hostIndex ("Phaser Depth"), percent),
                   knobBelowReadout (0, 135, ControlMap::hostIndex ("Phaser Level"), percent) },
        .layoutOrder = { 1, 0, 2 },
    };
    return table;
}
