/*
 * Runs one tracer pedal, whose slot number selects its parameters, its metadata key and so its
 * trace. The constructor wires the controls from the slot's table, and refresh updates them
 * together with the name text. A mouse release on the name leads either to a removal menu and a
 * confirmation, or to the trace browser of the active library editor. The menu and the
 * confirmation can both outlast the panel, so each reaches it through a safe pointer. The slot
 * lookups and the name display are static and need no panel.
 */
#include "gui/panels/PedalNeuralTracerComponent.h"

#include "common/core/ControlMap.h"
#include "common/images/CorvaneResourceLoader.h"
#include "framework/juce_ext/JuceText.h"
#include "gui/host/EditorHost.h"
#include "gui/host/HostAdapter.h"
#include "gui/host/LibraryEditorInterface.h"
#include "gui/lookandfeel/CorvaneButtonStyles.h"

using namespace PedalPanelFrame;

namespace
{
// The three-knob face sets the design size; only the five-knob face is ever drawn.
constexpr const char* designFace = "PedalTracer3Knobs.png";

// Gain and Volume large with their readouts 40 units up; the small tone knobs' readouts 32 units up.
KnobRow tracerKnob (float offset, int y, int parameter, bool small)
{
    KnobRow row = knobBelowReadout (offset, y, parameter, { 0, 1, "", 0, 10 });
    if (small)
    {
        row.scale = 0.25f;
        // At y 142 the small knob's readout goes to 110, where the large knobs' distance would put
        // it at 102.
        row.labelY = y - 32;
    }
    return row;
}

// A slot's switch and knobs: its Tone1 to Tone3 are treble, bass and middle.
struct SlotControls
{
    // The rows below fill these by position, and all are plain ints, so a swapped pair would
    // compile and bind a knob to the wrong parameter. Treble comes before bass here, unlike in the
    // pedal's knob order.
    int status, gain, volume, treble, bass, middle;
};

constexpr SlotControls slotControls[] = {
    { ControlMap::hostIndex ("Tracer Stomp 1 Status"), ControlMap::hostIndex ("Tracer Stomp 1 Gain"),
      ControlMap::hostIndex ("Tracer Stomp 1 Volume"), ControlMap::hostIndex ("NeuralTracerStomp1Tone1"),
      ControlMap::hostIndex ("NeuralTracerStomp1Tone2"), ControlMap::hostIndex ("NeuralTracerStomp1Tone3") },
    { ControlMap::hostIndex ("Tracer Stomp 2 Status"), ControlMap::hostIndex ("Tracer Stomp 2 Gain"),
      ControlMap::hostIndex ("Tracer Stomp 2 Volume"), ControlMap::hostIndex ("NeuralTracerStomp2Tone1"),
      ControlMap::hostIndex ("NeuralTracerStomp2Tone2"), ControlMap::hostIndex ("NeuralTracerStomp2Tone3") },
    { ControlMap::hostIndex ("Tracer Stomp 3 Status"), ControlMap::hostIndex ("Tracer Stomp 3 Gain"),
      ControlMap::hostIndex ("Tracer Stomp 3 Volume"), ControlMap::hostIndex ("NeuralTracerStomp3Tone1"),
      ControlMap::hostIndex ("NeuralTracerStomp3Tone2"), ControlMap::hostIndex ("NeuralTracerStomp3Tone3") },
};

// Gain and Volume large at the top, Bass, Middle and Treble small below the name.
PedalTable slotTable (const SlotControls& slot)
{
    // The order of the knobs is the order in which the parts hold them, so it is more than a
    // matter of looks: Gain, Volume, Bass, Middle, Treble. The offset of each knob, not its place
    // in the list, decides where it is drawn.
    return { .background = "PedalTracer5Knobs.png",
             .statusIndex = slot.status,
             .knobs = { tracerKnob (38, 59, slot.gain, false), tracerKnob (-38, 59, slot.volume, false),
                        tracerKnob (-48, 142, slot.bass, true), tracerKnob (0, 142, slot.middle, true),
                        tracerKnob (48, 142, slot.treble, true) } };
}

int clampedSlot (int slot)
{
    // Negative numbers end up at 2 as well: -1 and 7 both give the third slot. The lookups below
    // index three-element arrays with this result, so they stay in range.
    return slot == 0 || slot == 1 ? slot : 2;
}

constexpr int nameWidth = 130;
constexpr int nameHeight = 17;
constexpr int nameY = 111;
constexpr int menuItemHeight = 22;
} // namespace

const PedalTable& PedalNeuralTracerComponent::tableFor (int slot)
{
    // The position in this array is the slot number, so it must keep the order of slotControls.
    // The tables live until the program ends, which keeps the returned reference valid.
    static const PedalTable tables[] = { slotTable (slotControls[0]), slotTable (slotControls[1]),
                                         slotTable (slotControls[2]) };
    return tables[clampedSlot (slot)];
}

const Norvex::String& PedalNeuralTracerComponent::slotKeyFor (int slot)
{
    // Same order as the tables. Stored programs hold their traces under these texts, so a changed
    // key would no longer find an entry saved under the old one.
    static const Norvex::String keys[] = { Norvex::String ("TracerStomp1Trace"), Norvex::String ("TracerStomp2Trace"),
                                           Norvex::String ("TracerStomp3Trace") };
    return keys[clampedSlot (slot)];
}

juce::String PedalNeuralTracerComponent::displayNameFor (const juce::String& traceName)
{
    // "Default" is the empty slot's template program.
    return traceName == "Default" ? juce::String ("<Empty>") : traceName;
}

void PedalNeuralTracerComponent::showSlotTrace (juce::Button& nameButton, const EditorHost& host,
                                                const Norvex::String& slotKey)
{
    // A stored trace that plays nothing here (a preset or session saved elsewhere or earlier) is
    // named as refused, with the reason, never as if it played; its entry stays.
    const Norvex::Result refusal = host.getTraceSlotRefusal (slotKey);
    const juce::String display =
        refusal.failed() ? juce::String ("Error: selected trace cannot be played")
                         : displayNameFor (Norvex::juce_ext::toJuce (host.getTraceProgram (slotKey).getName()));
    // On success the tooltip is empty, which clears the reason left by an earlier refusal.
    const juce::String tooltip = refusal.failed() ? Norvex::juce_ext::toJuce (refusal.getMessage()) : juce::String();
    // Both texts are compared before they are set, because this runs on each refresh and an
    // unchanged name should not cause a repaint.
    if (nameButton.getTooltip() != tooltip)
        nameButton.setTooltip (tooltip);
    if (nameButton.getButtonText() != display)
    {
        nameButton.setButtonText (display);
        nameButton.repaint();
    }
}

// The table is looked up with slotNumber rather than slot, because parts is declared before slot
// and is therefore initialised first. tableFor limits the number itself, so both end up on the
// same slot.
PedalNeuralTracerComponent::PedalNeuralTracerComponent (EditorHost& owner, int slotNumber,
                                                        const juce::String& componentName)
    : AudioApplicationEditor (applicationOf (owner), componentName), processor (owner), parts (tableFor (slotNumber)),
      slot (clampedSlot (slotNumber))
{
    MidiLearnListener& listener = owner.getLearnListener();
    addLed (*this, parts);
    bindFootswitch (*this, parts);
    bindKnobs (*this, parts);

    // The name only shows text: clicks pass through to the panel's mouseUp.
    traceNameButton.setVisible (true);
    addChildComponent (traceNameButton, -1);
    // The size is set once here; layoutComponents passes just a position for the name.
    traceNameButton.setSize (nameWidth, nameHeight);
    traceNameButton.setLookAndFeel (&CorvaneAltLargeTextButtonLookAndFeel::getInstance());
    traceNameButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffd0d0d0));
    traceNameButton.setColour (juce::ComboBox::outlineColourId, juce::Colour (0x00ffffff));
    traceNameButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff000000));
    traceNameButton.setInterceptsMouseClicks (false, false);

    attachValueLabels (parts);
    addValueLabels (*this, parts);
    learnFootswitch (parts, listener);
    learnKnobs (parts, listener);

    // The design size is 0.35 of this picture, cut to whole units: a picture 410 wide gives 143.
    // Taking it from the drawn five-knob face instead could change the pedal's proportions.
    const juce::Image face = CorvaneResourceLoader::getImage (designFace);
    const auto width = static_cast<int> (0.35f * static_cast<float> (face.getWidth()));
    const auto height = static_cast<int> (0.35f * static_cast<float> (face.getHeight()));
    // A picture that did not load gives a size of 0 by 0, so code that needs the design size asks
    // hasDesign first.
    enableResizing (face.isValid() ? width : 0, face.isValid() ? height : 0);
}

PedalNeuralTracerComponent::~PedalNeuralTracerComponent()
{
    // The look-and-feel is a shared instance that the button does not own, so it is detached here
    // and not deleted.
    traceNameButton.setLookAndFeel (nullptr);
}

void PedalNeuralTracerComponent::paint (juce::Graphics& g)
{
    PedalPanelFrame::paint (g, *this, parts);
}

void PedalNeuralTracerComponent::refresh()
{
    PedalPanelFrame::refresh (*this, parts);
    showSlotTrace (traceNameButton, processor, slotKeyFor (slot));
}

void PedalNeuralTracerComponent::layoutComponents()
{
    if (! hasDesign (*this))
        return;
    PedalPanelFrame::layout (*this, parts);
    placeAt (*this, traceNameButton, fromCentre (0.0f), nameY);
}

void PedalNeuralTracerComponent::mouseUp (const juce::MouseEvent& event)
{
    onButtonTraceModelClick (event);
}

void PedalNeuralTracerComponent::onButtonTraceModelClick (const juce::MouseEvent& event)
{
    // The place of the release counts, not that of the press: a press on the name that is dragged
    // off it does nothing. The position is converted to the panel's coordinates because the name's
    // bounds are in those.
    const auto local = event.getEventRelativeTo (this).getPosition();
    if (! traceNameButton.getBounds().contains (local))
        return;

    const auto& slotText = processor.programState().getProgramMetadata (slotKeyFor (slot)).getString();
    if (event.mods.isPopupMenu())
    {
        juce::PopupMenu menu;
        // Enabled by the stored text, not by whether the trace plays, so a refused trace can be
        // removed too.
        menu.addItem (1, "Remove Trace", ! slotText.isEmpty(), false);
        // Menu items grow with the pedal: at 1.5 times the design width an item is 33 high.
        // Without a design size the ratio is 1 and the item keeps its 22.
        const double r =
            hasDesign (*this) ? static_cast<double> (getWidth()) / getResizeHelper()->getOriginalWidth() : 1.0;
        const auto options = juce::PopupMenu::Options().withStandardItemHeight (static_cast<int> (menuItemHeight * r));
        // The host may close the editor while the menu is open.
        showMenu (menu, options,
                  [safeThis = juce::Component::SafePointer<PedalNeuralTracerComponent> (this)] (int result)
                  {
                      // JUCE reports 0 for a menu closed without a choice, so nothing happens
                      // unless the item's own id comes back.
                      if (result == 1 && safeThis != nullptr)
                          safeThis->removeTraceAfterConfirmation();
                  });
        return;
    }

    auto* editor = processor.library().getActiveLibraryEditor();
    if (editor == nullptr)
        return;
    // Slots count from 0 here, while the browser is given 1 to 3: slot 0 is passed as 1.
    editor->showNeuralTraceBrowser (true, slot + 1, false);
    juce::String uuid;
    if (! slotText.isEmpty())
    {
        const auto& trace = processor.getTraceProgram (slotKeyFor (slot));
        const Norvex::String uuidKey ("TraceUuid");
        if (trace.hasMetadata (uuidKey))
            uuid = Norvex::juce_ext::toJuce (trace.getMetadataEntry (uuidKey).value.getString());
    }
    // Called with an empty id too, when the slot is empty or its trace has no TraceUuid entry, and
    // after the browser has been shown.
    editor->showTraceById (uuid);
}

// Removal stores an empty text under the slot's key instead of erasing the entry. The click
// handler reads an empty text as an empty slot, and the name on the pedal follows at the next
// refresh.
void PedalNeuralTracerComponent::removeTraceAfterConfirmation()
{
    // If no enclosing component is a library editor, the cast of the null pointer gives null and
    // the box opens without an associated component.
    auto* owner = dynamic_cast<juce::Component*> (findParentComponentOfClass<LibraryEditorInterface>());
    const juce::Component::SafePointer<PedalNeuralTracerComponent> safeThis (this);
    // With a null callback JUCE runs the box modally and returns the answer itself, true for OK.
    // Messages are still handled meanwhile, so the panel can be deleted before this call returns.
    const bool confirmed = juce::AlertWindow::showOkCancelBox (
        juce::MessageBoxIconType::NoIcon, "Warning",
        "Are you sure you want to remove the current Trace from this Tracer Stomp?", {}, {}, owner, nullptr);
    // The modal loop may have outlived the panel.
    if (confirmed && safeThis != nullptr)
        processor.programState().setProgramMetadata (slotKeyFor (slot), Norvex::Variant (Norvex::String()));
}
