/*
 * Gives wizard pages their link to the host's tracing session, a plain black page and a search for
 * the enclosing plug-in editor.
 */
#include "gui/tracer/NeuralTracerPageBase.h"

#include "gui/host/EditorHost.h"
#include "gui/host/HostAdapter.h"
#include "gui/host/TracingSession.h"

NeuralTracerPageBase::NeuralTracerPageBase (EditorHost& owner, DisplayMode mode)
    : AudioApplicationEditor (applicationOf (owner), "NeuralTracerPageBase"), displayMode (mode), processor (owner),
      tracingManager (*owner.library().getTracingSession())
{
}

NeuralTracerPageBase::~NeuralTracerPageBase() = default;

// The walk continues to the top instead of stopping at the first match, so the outermost editor
// wins. The view itself is not tested, and null means no ancestor is an editor.
juce::Component* findPluginWindow (juce::Component& view)
{
    juce::Component* window = nullptr;
    for (auto* parent = view.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (dynamic_cast<juce::AudioProcessorEditor*> (parent) != nullptr)
            window = parent;
    return window;
}

NeuralTracerBlankPage::NeuralTracerBlankPage (EditorHost& owner, DisplayMode mode) : NeuralTracerPageBase (owner, mode)
{
    // Opaque promises that paint() covers every pixel, which its black fill does.
    setOpaque (true);
    enableResizing (NeuralTracerComponentCommons::pageDesignWidth, NeuralTracerComponentCommons::pageDesignHeight);
}

void NeuralTracerBlankPage::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}
