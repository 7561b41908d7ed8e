#pragma once

#include "framework/juce_ext/AudioApplicationEditor.h"
#include "gui/tracer/NeuralTracerComponentCommons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class EditorHost;
class TracingSession;

// The plug-in window a wizard view is shown in (the outermost processor editor above it, the parent
// of the wizard's alerts), or null when it is in none.
juce::Component* findPluginWindow (juce::Component& view);

// One page of the tracer wizard. The host owns the pages, shows one at a time and relays its ticks
// to the showing one; a page tells the host about a change of its page list through its action
// broadcaster. Pages keep no tracing state: they read the tracing manager when shown and on their
// refresh, and write every edit into it at once. Message thread only.
class NeuralTracerPageBase : public Norvex::juce_ext::AudioApplicationEditor, public juce::ActionBroadcaster
{
public:
    using DisplayMode = NeuralTracerComponentCommons::DisplayMode;

    NeuralTracerPageBase (EditorHost& processor, DisplayMode mode);
    ~NeuralTracerPageBase() override;

    // Whether the host may go forward from this page (asked only in a new tracing session). Cheap,
    // and changes nothing.
    virtual bool canProceed() = 0;
    // Back to a fresh session's state, read from the tracing manager just reset.
    virtual void resetPage() = 0;

    const DisplayMode displayMode;

protected:
    EditorHost& processor;
    TracingSession& tracingManager;
};

// A page that has nothing to ask: always lets the host go on and has nothing to reset. It paints
// the wizard's black background.
class NeuralTracerBlankPage : public NeuralTracerPageBase
{
public:
    NeuralTracerBlankPage (EditorHost& processor, DisplayMode mode);

    bool canProceed() override { return true; }
    void resetPage() override {}
    void paint (juce::Graphics& g) override;

    // The host's tone-stack matching, for the pages that match (type and settings).
    std::function<void (const juce::String& title)> runMatchJob;
    // The tracing pages' open confirmation, during which the host keeps its modal state.
    virtual bool isShowingAlert() const { return false; }
};
