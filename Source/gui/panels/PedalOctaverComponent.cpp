#include "gui/panels/PedalOctaverComponent.h"

#include "common/core/ControlMap.h"
#include "gui/host/EditorHost.h"

using namespace PedalPanelFrame;

namespace
{
constexpr int modeIndex = ControlMap::hostIndex ("Octaver Semitone Mode");

// The stepped knob's readout for a position from 0 to 1: -12 to 0 in 13 steps.
juce::String semitoneText (float position)
{
    auto step = static_cast<int> (position * 13.0f);
    if (step >= 13)
        step -= 1;
    return juce::String (step - 12);
}
} // namespace

const PedalTable& octaverPedalTable()
{
    using Knob = PedalOctaverComponent::Knob;
    constexpr NumericMapper percent { 0, 0, "%", 0, 100 };
    // Knobs in member order: Dry, Wet, continuous shift, stepped shift (the last two in one place, the
    // mode switch showing one of them).
    static const PedalTable table {
        .background = "PedalOctaver.png",
        .statusIndex = ControlMap::hostIndex ("Octaver Status"),
        .knobs = { knobBelowReadout (-38, 59, ControlMap::hostIndex ("Octaver Dry Level"), percent),
                   knobBelowReadout (38, 59, ControlMap::hostIndex ("Octaver Wet Level"), percent),
                   { .image = "KnobOctaverShiftContinuousV3.png",
                     .x = fromCentre (0),
                     .y = 135,
                     .parameter = ControlMap::hostIndex ("Octaver Shift"),
                     .mapper = { 0, 1, "", -12, 0 },
                     .labelX = fromCentre (0),
                     .labelY = 95,
                     .shownBy = modeIndex,
                     .shownWhenOn = false },
                   // The stepped readout keeps the readouts' own 0 to 1 reading for typed values, and its
                   // semitone text follows the shift even while the knob is not dragged.
                   { .image = "KnobOctaverShiftSteppedV3.png",
                     .frames = 13,
                     .x = fromCentre (0),
                     .y = 135,
                     .parameter = ControlMap::hostIndex ("Octaver Shift"),
                     .labelX = fromCentre (0),
                     .labelY = 95,
                     .valueText = semitoneText,
                     .shownBy = modeIndex,
                     .readoutFollowsValue = true } },
        .layoutOrder = { Knob::dry, Knob::wet, Knob::steppedShift, Knob::continuousShift },
        // The mode switch's upper frame is continuous (off), its lower one semitones (on).
        .switches = { { .image = "ButtonMetalToggleVertical.png",
                        .onFrameOnTop = false,
                        .scale = 0.42f,
                        .x = fromCentre (45),
                        .y = 139,
                        .parameter = modeIndex } },
        .switchesFirst = true,
    };
    return table;
}
