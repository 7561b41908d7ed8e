#include "gui/panels/PedalFlangerPhaserComponents.h"

using namespace PedalPanelFrame;

namespace
{
constexpr NumericMapper percent { 0, 0, "%", 0, 100 };
} // namespace

// Knobs in member order: Rate, Depth, Feedback, Level.
const PedalTable& flangerPedalTable()
{
    static const PedalTable table {
        .background = "PedalFlanger.png",
        .statusIndex = 100,
        .knobs = { knobBelowReadout (-38, 59, 101, { 1, 2, "Hz", 0.01f, 10 }), knobBelowReadout (38, 59, 102, percent),
                   knobBelowReadout (-38, 135, 103, percent), knobBelowReadout (38, 135, 105, percent) },
        .layoutOrder = { 1, 0, 2, 3 },
    };
    return table;
}

// Knobs in member order: Rate, Depth, Level.
const PedalTable& phaserPedalTable()
{
    static const PedalTable table {
        .background = "PedalPhaser.png",
        .statusIndex = 106,
        .knobs = { knobBelowReadout (-38, 59, 107, { 1, 2, "Hz", 0.01f, 20 }), knobBelowReadout (38, 59, 108, percent),
                   knobBelowReadout (0, 135, 109, percent) },
        .layoutOrder = { 1, 0, 2 },
    };
    return table;
}
