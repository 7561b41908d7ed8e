/*
 * Builds the six overdrive pedals' tables, which PedalPanelComponent takes as template arguments.
 * Each function fills a function-local static on its first call, looking up its parameter indices
 * by name through ControlMap, and later calls return that same table. The order lists hold
 * positions in the table's knobs list, so moving a knob row means renumbering them.
 */
#include "gui/panels/PedalOverdriveComponents.h"

#include "common/core/ControlMap.h"

using namespace PedalPanelFrame;

namespace
{
// An overdrive knob: the standard strip at 0.35, its readout 0 to 10 with one decimal, 40 design
// units above it.
KnobRow overdriveKnob (float offset, int y, int parameter)
{
    return knobBelowReadout (offset, y, parameter, { 0, 1, "", 0, 10 });
}

// Six positions, read 1 to 6.
juce::String attackText (float position)
{
    // The cast drops the fraction: position 0.4 gives 2.4, so step 2, read as 3. Only position 1.0
    // reaches step 6, which is shown as it is so that the readout never says 7.
    const auto step = static_cast<int> (6.0f * position);
    return juce::String (step < 6 ? step + 1 : step);
}

KnobRow attackKnob()
{
    // Starts as an ordinary overdrive knob; valueText then takes precedence over the 0 to 10
    // mapper when attachValueLabels runs.
    auto row = overdriveKnob (-38, 135, ControlMap::hostIndex ("Od4 Attack"));
    row.steps = 6;
    row.valueText = attackText;
    return row;
}
} // namespace

// Knobs in member order: Drive, Tone, Balance.
const PedalTable& overdrive1PedalTable()
{
    static const PedalTable table {
        .background = "PedalOD1.png",
        .statusIndex = ControlMap::hostIndex ("Od2 Status"),
        .knobs = { overdriveKnob (-38, 135, ControlMap::hostIndex ("Od2 Gain")),
                   overdriveKnob (0, 59, ControlMap::hostIndex ("Od2 Tone")),
                   overdriveKnob (38, 135, ControlMap::hostIndex ("Od2 Level")) },
        .bindOrder = { 1, 0, 2 },
    };
    return table;
}

// Knobs in member order: Gain, Bass, Treble, Volume.
const PedalTable& overdrive2PedalTable()
{
    // Binding and placing both run row by row from the top left: Gain, Treble, Volume, Bass.
    // Labels and MIDI learn have no list of their own and follow bindOrder.
    static const PedalTable table {
        .background = "PedalOD2.png",
        .statusIndex = ControlMap::hostIndex ("Od3 Status"),
        .knobs = { overdriveKnob (-38, 59, ControlMap::hostIndex ("Od3 Gain")),
                   overdriveKnob (38, 135, ControlMap::hostIndex ("Od3 Bass")),
                   overdriveKnob (38, 59, ControlMap::hostIndex ("Od3 Treble")),
                   overdriveKnob (-38, 135, ControlMap::hostIndex ("Od3 Level")) },
        .bindOrder = { 0, 2, 3, 1 },
        .layoutOrder = { 0, 2, 3, 1 },
    };
    return table;
}

// Knobs in member order: Distortion, Tone, Level.
const PedalTable& overdrive3PedalTable()
{
    static const PedalTable table {
        .background = "PedalOD3.png",
        .statusIndex = ControlMap::hostIndex ("Od1 Status"),
        .knobs = { overdriveKnob (38, 59, ControlMap::hostIndex ("Od1 Gain")),
                   overdriveKnob (-38, 59, ControlMap::hostIndex ("Od1 Tone")),
                   overdriveKnob (0, 135, ControlMap::hostIndex ("Od1 Level")) },
        .bindOrder = { 1, 0, 2 },
    };
    return table;
}

// One knob: Level.
const PedalTable& overdrive4PedalTable()
{
    static const PedalTable table {
        .background = "PedalOD4.png",
        .statusIndex = ControlMap::hostIndex ("Boost1 Status"),
        .knobs = { overdriveKnob (0, 108, ControlMap::hostIndex ("Boost1 Level")) },
    };
    return table;
}

// Knobs in member order: Drive, Bright, Attack, Vol.
const PedalTable& overdrive5PedalTable()
{
    // Binding runs Vol, Bright, Drive, Attack, while MIDI learn runs Drive, Attack, Vol, Bright.
    // Placing has no list and keeps member order.
    static const PedalTable table {
        .background = "PedalOD5.png",
        .statusIndex = ControlMap::hostIndex ("Od4 Status"),
        .knobs = { overdriveKnob (38, 135, ControlMap::hostIndex ("Od4 Gain")),
                   overdriveKnob (38, 59, ControlMap::hostIndex ("Od4 Bright")), attackKnob(),
                   overdriveKnob (-38, 59, ControlMap::hostIndex ("Od4 Level")) },
        .bindOrder = { 3, 1, 0, 2 },
        .midiOrder = { 0, 2, 3, 1 },
    };
    return table;
}

// Knobs in member order: Distortion, Low, High, Level.
const PedalTable& overdrive6PedalTable()
{
    // The midiOrder is plain member order but must be written out: left empty, learning() would
    // fall back to bindOrder and start with Low.
    static const PedalTable table {
        .background = "PedalOD6.png",
        .statusIndex = ControlMap::hostIndex ("Dist1 Status"),
        .knobs = { overdriveKnob (38, 135, ControlMap::hostIndex ("Dist1 Gain")),
                   overdriveKnob (-38, 59, ControlMap::hostIndex ("Dist1 Low")),
                   overdriveKnob (38, 59, ControlMap::hostIndex ("Dist1 High")),
                   overdriveKnob (-38, 135, ControlMap::hostIndex ("Dist1 Level")) },
        .bindOrder = { 1, 2, 3, 0 },
        .midiOrder = { 0, 1, 2, 3 },
        .layoutOrder = { 3, 1, 2, 0 },
    };
    return table;
}
