#include "gui/panels/PedalFlangerPhaserComponents.h"

using namespace PedalPanelFrame;

namespace
{
// A knob with its readout 40 design units above it.
KnobRow modulationKnob (float offset, int y, int parameter, NumericMapper mapper)
{
    return { .x = fromCentre (offset),
             .y = y,
             .parameter = parameter,
             .mapper = mapper,
             .labelX = fromCentre (offset),
             .labelY = y - 40 };
}

constexpr NumericMapper percent { 0, 0, "%", 0, 100 };
} // namespace

// Knobs in member order: Rate, Depth, Feedback, Level.
const PedalTable& flangerPedalTable()
{
    static const PedalTable table {
        .background = "PedalFlanger.png",
        .statusIndex = 100,
        .knobs = { modulationKnob (-38, 59, 101, { 1, 2, "Hz", 0.01f, 10 }), modulationKnob (38, 59, 102, percent),
                   modulationKnob (-38, 135, 103, percent), modulationKnob (38, 135, 105, percent) },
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
        .knobs = { modulationKnob (-38, 59, 107, { 1, 2, "Hz", 0.01f, 20 }), modulationKnob (38, 59, 108, percent),
                   modulationKnob (0, 135, 109, percent) },
        .layoutOrder = { 1, 0, 2 },
    };
    return table;
}
