#pragma once

#include "framework/core/String.h"
#include "gui/panels/CabinetMicPad.h"
#include "gui/panels/PedalPanelFrame.h"

// One of the stomp board's three tracer stomps: footswitch, lamp, Gain, Volume, Bass, Middle and
// Treble knobs on the five-knob face, and the name of the slot's trace in the middle. A click on the
// name opens the trace browser on the slot's trace; a right click offers to remove the trace.
class PedalNeuralTracerComponent : public Norvex::juce_ext::AudioApplicationEditor
{
public:
    // Slots 0 and 1 are tracer stomps 1 and 2; any other number is stomp 3.
    PedalNeuralTracerComponent (EditorHost& processor, int slot, const juce::String& componentName);
    ~PedalNeuralTracerComponent() override;

    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void refresh() override;
    void layoutComponents() override;

    // A click that ended on the name: the menu for a popup-menu click, else the trace browser.
    void onButtonTraceModelClick (const juce::MouseEvent& event);

    // The table of a slot: status, then Gain, Volume, Bass, Middle and Treble in member order.
    static const PedalPanelFrame::PedalTable& tableFor (int slot);
    // The program metadata key of a slot.
    static const Norvex::String& slotKeyFor (int slot);
    // The text the name shows for a trace of that name.
    static juce::String displayNameFor (const juce::String& traceName);
    // Shows a slot's trace on a name button: its name, or, when the trace the slot's stored entry
    // names is refused, "Error: selected trace cannot be played" with the reason as the tooltip.
    static void showSlotTrace (juce::Button& nameButton, const EditorHost& host, const Norvex::String& slotKey);

    PedalPanelFrame::Parts& getParts() noexcept { return parts; }
    juce::TextButton& getTraceNameButton() noexcept { return traceNameButton; }
    int getSlot() const noexcept { return slot; }

    // Shows the remove menu; JUCE's asynchronous menu unless a test replaces it.
    CabinetMicPad::MenuPresenter showMenu = CabinetMicPad::asynchronousMenus();

private:
    EditorHost& processor;
    PedalPanelFrame::Parts parts;
    juce::TextButton traceNameButton;
    int slot = 2;

    void removeTraceAfterConfirmation();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PedalNeuralTracerComponent)
};
