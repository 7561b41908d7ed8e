#include "gui/panels/PedalSpaceverbComponent.h"

#include "common/core/ControlMap.h"

using namespace PedalPanelFrame;

namespace
{
// A knob of the small shimmer row.
KnobRow shimmerKnob (float offset, int parameter)
{
    return smallKnobBelowReadout (offset, 105, parameter, { 0, 0, "%", 0, 100 });
}

std::vector<KnobRow> withShimmerRow (std::vector<KnobRow> knobs)
{
    knobs.push_back (shimmerKnob (-65, ControlMap::hostIndex ("Spaceverb Shimmer Level")));
    // Two frames: a switch that a 40-pixel drag flips.
    knobs.push_back ({ .image = "KnobPedal2StepsV3.png",
                       .frames = 2,
                       .scale = 0.19f,
                       .x = fromCentre (0),
                       .y = 105,
                       .parameter = ControlMap::hostIndex ("Spaceverb Shimmer Mode"),
                       .showsValue = false,
                       .dragPixels = 40 });
    knobs.push_back (shimmerKnob (65, ControlMap::hostIndex ("Spaceverb Shimmer Delay")));
    return knobs;
}
} // namespace

// Knobs in member order: wet, dry, pre-delay, time, modulation depth and rate, high-pass, low-pass,
// shimmer level, shimmer mode, shimmer delay.
const PedalTable& spaceverbPedalTable()
{
    static const PedalTable table {
        .background = "PedalSpaceverb.png",
        .statusIndex = ControlMap::hostIndex ("Spaceverb Status"),
        .knobs = withShimmerRow (wideReverbKnobs (
            ControlMap::hostIndex ("Spaceverb Wet Level"), ControlMap::hostIndex ("Spaceverb Dry Level"),
            ControlMap::hostIndex ("Spaceverb Pre Delay"), ControlMap::hostIndex ("Spaceverb Time"),
            ControlMap::hostIndex ("Spaceverb Mod Depth"), ControlMap::hostIndex ("Spaceverb Mod Rate"),
            ControlMap::hostIndex ("Spaceverb HPF"), ControlMap::hostIndex ("Spaceverb LPF"))),
        .bindOrder = { 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 10 },
        .labelOrder = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 10 },
        .layoutOrder = { 3, 0, 1, 2, 4, 5, 6, 7, 8, 9, 10 },
    };
    return table;
}
