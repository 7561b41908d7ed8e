#pragma once

#include "framework/juce_ext/AudioApplicationEditor.h"
#include "gui/panels/PedalCompressorComponent.h"
#include "gui/panels/PedalFuzzComponent.h"
#include "gui/panels/PedalGraphicEqComponent.h"
#include "gui/panels/PedalNeuralTracerComponent.h"
#include "gui/panels/PedalOctaverComponent.h"
#include "gui/panels/PedalOverdriveComponents.h"
#include "gui/panels/PedalTreadleComponents.h"

#include <array>

class EditorHost;

// The stomp board (main view 0): the fifteen pedals before the amplifier in a fixed grid of four
// columns and four rows on a black ground, 1089 x 1236 at the Medium window size (taller than the
// main area, whose viewport scrolls it). The board binds nothing and takes no input of its own: it
// places and scales the pedals and passes the editor's ticks on to those that are showing. The
// arrangement is for display only; it says nothing about the order in which the pedals play.
class StompsComponent : public Norvex::juce_ext::AudioApplicationEditor
{
public:
    static constexpr int designWidth = 1089;
    static constexpr int designHeight = 1236;
    static constexpr int pedalCount = 15;

    StompsComponent (EditorHost& processor, const juce::String& componentName = "StompsView");
    ~StompsComponent() override;

    void paint (juce::Graphics& g) override;
    void refresh() override;
    void layoutComponents() override;

    // The pedals in declaration order, with the design centres they are placed on.
    struct Placement
    {
        Norvex::juce_ext::AudioApplicationEditor* pedal;
        int x;
        int y;
    };
    std::array<Placement, pedalCount> placements();

    PedalCompressorComponent pedalCompressor;
    PedalNeuralTracerComponent pedalNeuralTracer1;
    PedalNeuralTracerComponent pedalNeuralTracer2;
    PedalNeuralTracerComponent pedalNeuralTracer3;
    PedalOd1Component pedalOd1;
    PedalOd2Component pedalOd2;
    PedalOd3Component pedalOd3;
    PedalOd4Component pedalOd4;
    PedalOd5Component pedalOd5;
    PedalOd6Component pedalOd6;
    PedalFuzzComponent pedalFuzz;
    PedalGraphicEqComponent pedalGraphicEq;
    PedalOctaverComponent pedalOctaver;
    PedalVolumeComponent pedalVolume;
    PedalWahComponent pedalWah;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StompsComponent)
};
