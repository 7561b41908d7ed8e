#include "gui/tracer/NeuralTracerPageBase.h"

#include "plugin/ProcessorAccess.h"

NeuralTracerPageBase::NeuralTracerPageBase (CorvaneProfilerAudioProcessor& owner, DisplayMode mode)
    : AudioApplicationEditor (ProcessorAccess::application (owner), "NeuralTracerPageBase"), displayMode (mode),
      processor (owner), tracingManager (ProcessorAccess::tracingManager (owner))
{
}

NeuralTracerPageBase::~NeuralTracerPageBase() = default;

juce::Component* findPluginWindow (juce::Component& view)
{
    juce::Component* window = nullptr;
    for (auto* parent = view.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (dynamic_cast<juce::AudioProcessorEditor*> (parent) != nullptr)
            window = parent;
    return window;
}

NeuralTracerBlankPage::NeuralTracerBlankPage (CorvaneProfilerAudioProcessor& owner, DisplayMode mode)
    : NeuralTracerPageBase (owner, mode)
{
    setOpaque (true);
    enableResizing (NeuralTracerComponentCommons::pageDesignWidth, NeuralTracerComponentCommons::pageDesignHeight);
}

void NeuralTracerBlankPage::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}
