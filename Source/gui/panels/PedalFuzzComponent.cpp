#include "gui/panels/PedalFuzzComponent.h"

#include "common/core/ControlMap.h"

using namespace PedalPanelFrame;

// The captions' gold on the fuzz pedal's face.
const juce::Colour FuzzPanelTextColour (0xffe1bb53);

namespace
{
// The main knobs read 0 to 10 with one decimal.
constexpr NumericMapper tenths { 0, 1, "", 0, 10 };

// The footer knobs stand at a fixed x, independent of the pedal's width, their readouts 27 units up.
KnobRow footerKnob (int y, int parameter, NumericMapper mapper)
{
    return { .image = "KnobFooterDarkMode.png",
             .scale = 0.14f,
             .x = fixedAt (155),
             .y = y,
             .parameter = parameter,
             .mapper = mapper,
             .labelX = fixedAt (155),
             .labelY = y - 27 };
}

// Right-aligned, its right edge ten units left of its knob.
CaptionRow caption (const char* text, int y)
{
    return { .text = text,
             .width = 100,
             .height = 11,
             .x = fixedAt (95),
             .y = y,
             .justification = juce::Justification::centredRight,
             .colour = FuzzPanelTextColour.getARGB() };
}
} // namespace

// Knobs in member order: Loudness, Sustain, Scoop, Filter, Crunch, Clip, Voice, Impedance.
const PedalTable& fuzzPedalTable()
{
    static const PedalTable table {
        .background = "PedalFuzz.png",
        .statusIndex = ControlMap::hostIndex ("FuzzStatus"),
        // Right of the small knobs: left of the centre they would stand on the captions.
        .footswitchX = fromCentre (70),
        .ledX = fromCentre (105),
        .knobs = { knobBelowReadout (-38, 59, ControlMap::hostIndex ("FuzzLoudness"), tenths),
                   knobBelowReadout (38, 59, ControlMap::hostIndex ("FuzzSustain"), tenths),
                   knobBelowReadout (-38, 135, ControlMap::hostIndex ("FuzzScoop"), tenths),
                   smallKnobBelowReadout (0, 100, ControlMap::hostIndex ("FuzzFilter"), tenths),
                   knobBelowReadout (38, 135, ControlMap::hostIndex ("FuzzCrunch"), tenths),
                   footerKnob (210, ControlMap::hostIndex ("FuzzClip"), tenths),
                   footerKnob (234, ControlMap::hostIndex ("FuzzVoice"), tenths),
                   footerKnob (258, ControlMap::hostIndex ("FuzzImpedance"), { 0, 1, "%", 0, 100 }) },
        .captions = { caption ("CLIP", 210), caption ("VOICE", 234), caption ("IMPEDANCE", 258) },
        .layoutOrder = { 0, 1, 3, 2, 4, 5, 6, 7 },
    };
    return table;
}
