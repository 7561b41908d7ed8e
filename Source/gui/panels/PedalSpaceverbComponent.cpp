#include "gui/panels/PedalSpaceverbComponent.h"

using namespace PedalPanelFrame;

namespace
{
// A knob of the small shimmer row, its readout 28 units above it.
KnobRow shimmerKnob (float offset, int parameter)
{
    return { .scale = 0.19f,
             .x = fromCentre (offset),
             .y = 105,
             .parameter = parameter,
             .mapper = { 0, 0, "%", 0, 100 },
             .labelX = fromCentre (offset),
             .labelY = 77 };
}

std::vector<KnobRow> withShimmerRow (std::vector<KnobRow> knobs)
{
    knobs.push_back (shimmerKnob (-65, 142));
    // Two frames: a switch that a 40-pixel drag flips.
    knobs.push_back ({ .image = "KnobPedal2StepsV3.png",
                       .frames = 2,
                       .scale = 0.19f,
                       .x = fromCentre (0),
                       .y = 105,
                       .parameter = 144,
                       .showsValue = false,
                       .dragPixels = 40 });
    knobs.push_back (shimmerKnob (65, 143));
    return knobs;
}
} // namespace

// Knobs in member order: wet, dry, pre-delay, time, modulation depth and rate, high-pass, low-pass,
// shimmer level, shimmer mode, shimmer delay.
const PedalTable& spaceverbPedalTable()
{
    static const PedalTable table {
        .background = "PedalSpaceverb.png",
        .statusIndex = 133,
        .knobs = withShimmerRow (wideReverbKnobs (134, 135, 136, 137, 141, 140, 138, 139)),
        .bindOrder = { 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 10 },
        .labelOrder = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 10 },
        .layoutOrder = { 3, 0, 1, 2, 4, 5, 6, 7, 8, 9, 10 },
    };
    return table;
}
