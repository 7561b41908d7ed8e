#include "gui/panels/PedalReverbComponent.h"

#include "common/core/ControlMap.h"
#include "common/images/CorvaneResourceLoader.h"
#include "framework/core/Variant.h"
#include "framework/juce_ext/AudioApplication.h"
#include "gui/host/EditorHost.h"

using namespace PedalPanelFrame;

const PedalTable& reverbPedalTable()
{
    // Knobs in member order: wet, dry, pre-delay, time, modulation depth and rate, high-pass, low-pass.
    static const PedalTable table {
        .background = "PedalReverb.png",
        .statusIndex = ControlMap::hostIndex ("Reverb Status"),
        .knobs =
            wideReverbKnobs (ControlMap::hostIndex ("Reverb Wet Level"), ControlMap::hostIndex ("Reverb Dry Level"),
                             ControlMap::hostIndex ("Reverb Pre Delay"), ControlMap::hostIndex ("Reverb Time"),
                             ControlMap::hostIndex ("Reverb Mod Depth"), ControlMap::hostIndex ("Reverb Mod Rate"),
                             ControlMap::hostIndex ("Reverb HPF"), ControlMap::hostIndex ("Reverb LPF")),
        .layoutOrder = { 3, 0, 1, 2, 4, 5, 6, 7 },
        .switches = { { .image = "ButtonMetalToggleHorizontal.png",
                        .x = fromCentre (-2),
                        .y = 52,
                        .parameter = ControlMap::hostIndex ("Reverb Position") } },
        // The algorithm is program metadata, not a parameter; "Plate", which the pedal does not offer,
        // and other stored texts leave the knob where it is.
        .choiceKnobs = { { .image = "KnobPedal2StepsV3.png",
                           .x = fromCentre (0),
                           .y = 118,
                           .key = "ReverbAlgorithm",
                           .choices = { "LongPlate", "Hall" },
                           .dragPixels = 40 } },
        .switchesFirst = true,
    };
    return table;
}
