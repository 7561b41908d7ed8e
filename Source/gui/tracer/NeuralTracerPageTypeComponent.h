#pragma once

#include "gui/controls/ValueLabels.h"
#include "gui/tracer/NeuralTracerGraphicComponent.h"
#include "gui/tracer/NeuralTracerPageBase.h"

#include <functional>

class TraceLibrary;

namespace Norvex
{
class Program;
}

// The trace type page: what the trace captures (an amplifier, an amplifier with its cabinet, stomp
// boxes, stomp boxes before an amplifier, or a whole rig). A click writes "TraceType" and the type's
// generic tone stack into the traced program at once; the buttons show that entry whenever the page
// is shown. Below them a formatted description of the type and, in a new session, a routing diagram
// of how to connect the gear.
class NeuralTracerPageTypeComponent : public NeuralTracerPageBase
{
public:
    // One trace type, by index (the order of the buttons' lists, not of the screen).
    struct TraceTypeRow
    {
        const char* buttonName;
        const char* icon;
        const char* caption;
        const char* traceType;
        const char* tonestackModel;
        const char* diagram;
        const char* diagramTitle;
        int centreX;
    };
    static constexpr int typeCount = 5;
    static const TraceTypeRow traceTypes[typeCount];

    NeuralTracerPageTypeComponent (EditorHost& processor, DisplayMode mode);
    ~NeuralTracerPageTypeComponent() override;

    void paint (juce::Graphics& g) override;
    void layoutComponents() override;
    void refresh() override {}
    void onVisibilityChanged() override;
    void buttonClicked (juce::Button* button) override;
    // A type has been chosen.
    bool canProceed() override;
    void resetPage() override {}

    // Rebuilds the description of the selected type at 0.028 of the page's height, and shows the
    // diagram button for it in a new session.
    void updateDescription();
    // Shows the routing diagram of the stored type over the wizard.
    void showRoutingDiagram();

    AutoResizableLabel titleLabel;
    AutoResizableLabel subtitleLabel;
    juce::OwnedArray<juce::DrawableButton> traceTypeButtons;
    juce::OwnedArray<AutoResizableLabel> traceTypeLabels;
    juce::TextEditor descriptionEditor;
    juce::TextButton hardwareSetupButton { "Hardware Setup Example" };
    NeuralTracerGraphicComponent routingDiagramPopup;
    std::function<void (const juce::String& title)> runMatchJob;

private:
    TraceLibrary& traceManager;
    Norvex::Program& tracedProgram;

    // The stored "TraceType", empty when missing.
    juce::String storedTraceType() const;
    void storeEntry (const char* key, const char* value);
    void highlightCaption (int index);
};
