#include "gui/panels/PedalOverdriveComponents.h"

using namespace PedalPanelFrame;

namespace
{
// An overdrive knob: the standard strip at 0.35, its readout 0 to 10 with one decimal, 40 design
// units above it.
KnobRow overdriveKnob (float offset, int y, int parameter)
{
    return { .x = fromCentre (offset),
             .y = y,
             .parameter = parameter,
             .mapper = { 0, 1, "", 0, 10 },
             .labelX = fromCentre (offset),
             .labelY = y - 40 };
}

// Six positions, read 1 to 6.
juce::String attackText (float position)
{
    const auto step = static_cast<int> (6.0f * position);
    return juce::String (step < 6 ? step + 1 : step);
}

KnobRow attackKnob()
{
    auto row = overdriveKnob (-38, 135, 126);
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
        .statusIndex = 21,
        .knobs = { overdriveKnob (-38, 135, 22), overdriveKnob (0, 59, 23), overdriveKnob (38, 135, 24) },
        .bindOrder = { 1, 0, 2 },
    };
    return table;
}

// Knobs in member order: Gain, Bass, Treble, Volume.
const PedalTable& overdrive2PedalTable()
{
    static const PedalTable table {
        .background = "PedalOD2.png",
        .statusIndex = 25,
        .knobs = { overdriveKnob (-38, 59, 26), overdriveKnob (38, 135, 27), overdriveKnob (38, 59, 28),
                   overdriveKnob (-38, 135, 29) },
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
        .statusIndex = 17,
        .knobs = { overdriveKnob (38, 59, 18), overdriveKnob (-38, 59, 19), overdriveKnob (0, 135, 20) },
        .bindOrder = { 1, 0, 2 },
    };
    return table;
}

// One knob: Level.
const PedalTable& overdrive4PedalTable()
{
    static const PedalTable table {
        .background = "PedalOD4.png",
        .statusIndex = 114,
        .knobs = { overdriveKnob (0, 108, 115) },
    };
    return table;
}

// Knobs in member order: Drive, Bright, Attack, Vol.
const PedalTable& overdrive5PedalTable()
{
    static const PedalTable table {
        .background = "PedalOD5.png",
        .statusIndex = 123,
        .knobs = { overdriveKnob (38, 135, 124), overdriveKnob (38, 59, 125), attackKnob(),
                   overdriveKnob (-38, 59, 127) },
        .bindOrder = { 3, 1, 0, 2 },
        .midiOrder = { 0, 2, 3, 1 },
    };
    return table;
}

// Knobs in member order: Distortion, Low, High, Level.
const PedalTable& overdrive6PedalTable()
{
    static const PedalTable table {
        .background = "PedalOD6.png",
        .statusIndex = 128,
        .knobs = { overdriveKnob (38, 135, 129), overdriveKnob (-38, 59, 130), overdriveKnob (38, 59, 131),
                   overdriveKnob (-38, 135, 132) },
        .bindOrder = { 1, 2, 3, 0 },
        .midiOrder = { 0, 1, 2, 3 },
        .layoutOrder = { 3, 1, 2, 0 },
    };
    return table;
}
