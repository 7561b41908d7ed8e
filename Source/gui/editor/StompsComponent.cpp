#include "gui/editor/StompsComponent.h"

#include "plugin/ProcessorAccess.h"

StompsComponent::StompsComponent (CorvaneProfilerAudioProcessor& processor, const juce::String& componentName)
    : AudioApplicationEditor (ProcessorAccess::application (processor), componentName),
      pedalCompressor (processor, "PedalCompressorView"), pedalNeuralTracer1 (processor, 0, "pedalNeuralTracer1View"),
      pedalNeuralTracer2 (processor, 1, "pedalNeuralTracer2View"),
      pedalNeuralTracer3 (processor, 2, "pedalNeuralTracer3View"), pedalOd1 (processor, "PedalOd1Component"),
      pedalOd2 (processor, "PedalOd2Component"), pedalOd3 (processor, "PedalOd3Component"),
      pedalOd4 (processor, "PedalOd4Component"), pedalOd5 (processor, "PedalOd5Component"),
      pedalOd6 (processor, "PedalOd6Component"), pedalFuzz (processor, "PedalFuzzComponent"),
      pedalGraphicEq (processor, "PedalGraphicEqComponent"), pedalOctaver (processor, "PedalOctaverComponent"),
      pedalVolume (processor, "PedalVolumeComponent"), pedalWah (processor, "PedalWahComponent")
{
    // Later children lie on top where two pedals overlap: the treadles go underneath.
    for (auto* pedal : std::initializer_list<juce::Component*> {
             &pedalWah, &pedalVolume, &pedalCompressor, &pedalNeuralTracer1, &pedalNeuralTracer2, &pedalNeuralTracer3,
             &pedalOd1, &pedalOd2, &pedalOd3, &pedalOd4, &pedalOd5, &pedalOd6, &pedalFuzz, &pedalGraphicEq,
             &pedalOctaver })
        addAndMakeVisible (pedal);
    setOpaque (true);
    // The pedals have their design sizes now; the helper remembers them at the first placement.
    enableResizing (designWidth, designHeight);
    layoutComponents();
}

StompsComponent::~StompsComponent() = default;

std::array<StompsComponent::Placement, StompsComponent::pedalCount> StompsComponent::placements()
{
    // Columns 136, 408, 680, 952 and rows 154, 462, 770, 1078; the treadles sit off the grid.
    return { { { &pedalCompressor, 136, 154 },
               { &pedalNeuralTracer1, 408, 154 },
               { &pedalNeuralTracer2, 680, 154 },
               { &pedalNeuralTracer3, 952, 154 },
               { &pedalOd1, 136, 462 },
               { &pedalOd2, 408, 462 },
               { &pedalOd3, 680, 462 },
               { &pedalOd4, 952, 462 },
               { &pedalOd5, 136, 770 },
               { &pedalOd6, 408, 770 },
               { &pedalFuzz, 680, 770 },
               { &pedalGraphicEq, 952, 770 },
               { &pedalOctaver, 136, 1078 },
               { &pedalVolume, 387, 1077 },
               { &pedalWah, 659, 1077 } } };
}

void StompsComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void StompsComponent::refresh()
{
    // The pedals run no timers: the board ticks those that show.
    for (const auto& placement : placements())
        placement.pedal->relayTick (false);
}

void StompsComponent::layoutComponents()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    for (const auto& placement : placements())
        helper->setScaledCentre (placement.pedal, placement.x, placement.y);
}
