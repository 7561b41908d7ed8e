/*
 * Keeps the chosen trace type in the traced program's metadata and derives the page from it. Two
 * tables share one index: row i of traceTypes, entry i of descriptions, and button and caption i
 * belong to the same type, so a new type goes at the same place in both. A click passes through
 * storeEntry to the program and the tracing manager, then the caption and description are redrawn.
 * Showing the page runs the other way: the stored type is read and its button lit without
 * notification. The description follows the lit button, while canProceed and the routing diagram
 * follow the stored entry.
 */
#include "gui/tracer/NeuralTracerPageTypeComponent.h"

#include "common/images/CorvaneResourceLoader.h"
#include "framework/juce_ext/JuceText.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/host/EditorHost.h"
#include "gui/host/TraceLibrary.h"
#include "gui/host/TracingSession.h"
#include "gui/lookandfeel/CorvaneButtonStyles.h"
#include "gui/tracer/TracerPageStyle.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

#include <vector>

namespace
{
using TracerPageStyle::accent;

// A run of the description in one font and colour.
struct Segment
{
    bool bold;
    // Drawn in the accent colour when set, in white otherwise; it is independent of bold, so
    // "Please note: " can be bold and white.
    bool green;
    const char* text;
};

// Indexed like traceTypes, not by screen position. The segments of an entry are inserted one after
// another with nothing between them, so spaces and line breaks at the joins must be part of the
// texts.
const std::vector<Segment> descriptions[NeuralTracerPageTypeComponent::typeCount] = {
    { { false, false,
        "Model an amp head, or the amp section of a combo, only.\n\nThis type of Trace will be loaded by the " },
      { true, true, "Corvane Tracing Amp" },
      { false, false, " providing controls for the amp parameters, as well as providing a " },
      { true, true, "cabinet simulator" },
      { false, false, "." } },
    { { false, false,
        "Model an amp head and cabinet setup, or a combo amp.\n\nThis type of Trace will be loaded by the " },
      { true, true, "Corvane Tracing Amp & Cab" },
      { false, false, " providing controls for the amp and cab parameters." } },
    { { false, false, "Model one or more stomp boxes.\n\nThis type of Trace will be loaded by a single " },
      { true, true, "Corvane Tracer Stomp" },
      { false, false, " providing controls for the stomp parameters.\n\n" },
      { true, false, "Please note: " },
      { false, false,
        "if the Trace contains multiple stomp boxes but you want independent control of each stomp box, please trace "
        "each stomp box individually instead." } },
    { { false, false,
        "Model one or more stomp boxes connected to an amp head or the amp section of a combo.\n\nThis type of Trace "
        "will be loaded by the " },
      { true, true, "Corvane Tracing Amp" },
      { false, false, " providing controls for the amp parameters, as well as providing a " },
      { true, true, "cabinet simulator" },
      { false, false, ".\n\n" },
      { true, false, "Please note: " },
      { false, false,
        "if you want independent control of each stomp box, please trace each stomp box individually using the Stomp "
        "Trace type instead." } },
    { { false, false,
        "Model one or more stomp boxes connected to an amp head and cabinet setup or combo amp.\n\nThis type of Trace "
        "will be loaded by the " },
      { true, true, "Corvane Tracing Amp & Cab" },
      { false, false, " providing controls for the amp and cab parameters.\n\n" },
      { true, false, "Please note: " },
      { false, false,
        "if you want independent control of each stomp box, please trace each stomp box individually using the Stomp "
        "Trace type instead." } },
};

} // namespace

// The last column is the centre of the button and its caption in design units, 110 apart, which
// makes the screen order differ from the row order: Amp + Cab 324, Rig 434, Amp 544, Stomp + Amp
// 654, Stomp 764. Caption and stored type are separate columns because they can differ: the row
// captioned "Rig" is stored as "Stomp + Amp + Cab".
const NeuralTracerPageTypeComponent::TraceTypeRow NeuralTracerPageTypeComponent::traceTypes[typeCount] = {
    { "buttonTraceTypeAmp", "IconTraceTypeAmp.svg", "Amp", "Amp", "TonestackModelGenericAmp",
      "TracerHardwareSetupAmp.png", "Amp Routing Diagram", 544 },
    { "buttonTraceTypeAmpCab", "IconTraceTypeAmpCab.svg", "Amp + Cab", "Amp + Cab", "TonestackModelGenericAmp",
      "TracerHardwareSetupAmpCab.png", "Amp + Cab Routing Diagram", 324 },
    { "buttonTraceTypeStomp", "IconTraceTypeStomp.svg", "Stomp", "Stomp", "TonestackModelGenericStomp",
      "TracerHardwareSetupStomp.png", "Stomp Routing Diagram", 764 },
    { "buttonTraceTypeStompAmp", "IconTraceTypeStompAmp.svg", "Stomp + Amp", "Stomp + Amp", "TonestackModelGenericAmp",
      "TracerHardwareSetupStompAmp.png", "Stomp + Amp Routing Diagram", 654 },
    { "buttonTraceTypeStompAmpCab", "IconTraceTypeStompAmpCab.svg", "Rig", "Stomp + Amp + Cab",
      "TonestackModelGenericAmp", "TracerHardwareSetupStompAmpCab.png", "Rig Routing Diagram", 434 },
};

NeuralTracerPageTypeComponent::NeuralTracerPageTypeComponent (EditorHost& owner, DisplayMode mode)
    : NeuralTracerPageBase (owner, mode), routingDiagramPopup (owner, "routingDiagramPopup"),
      traceManager (*owner.library().getTraceLibrary()),
      tracedProgram (owner.library().getTracingSession()->tracingProgram())
{
    const auto centred = juce::Justification::centred;
    TracerPageStyle::styleLabel (titleLabel, "Trace Type", 400, 30, true, 24.0f, centred);
    addAndMakeVisible (titleLabel);
    TracerPageStyle::styleLabel (subtitleLabel, "Select the Trace type:", 400, 30, true, 18.0f, centred);
    addAndMakeVisible (subtitleLabel);

    for (const auto& row : traceTypes)
    {
        // The array owns the button, and its position there is the type's index, which
        // buttonClicked later gets back with indexOf.
        auto* button =
            traceTypeButtons.add (new juce::DrawableButton (row.buttonName, juce::DrawableButton::ImageFitted));
        TracerPageStyle::setToggleIcon (*button, row.icon);
        addAndMakeVisibleAndListen (button, -1);
        button->setSize (65, 65);
        button->setClickingTogglesState (true);
        // Buttons with the same parent and group id exclude each other, so at most one type is
        // lit. The button that goes dark also reports a click, which buttonClicked filters out.
        button->setRadioGroupId (2);
        button->setEdgeIndent (0);
        // Without this a lit DrawableButton paints a background behind its icon; here only the
        // icon's own colour shows the selection.
        button->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    }
    for (const auto& row : traceTypes)
    {
        auto* caption = traceTypeLabels.add (new AutoResizableLabel());
        TracerPageStyle::styleLabel (*caption, row.caption, 200, 25, true, 15.0f, centred);
        caption->setColour (juce::Label::textColourId, juce::Colours::white);
        addAndMakeVisible (caption);
    }

    addAndMakeVisible (descriptionEditor);
    TracerPageStyle::styleDescription (descriptionEditor, 580, 120);

    addAndMakeVisible (hardwareSetupButton);
    hardwareSetupButton.setSize (180, 36);
    hardwareSetupButton.setLookAndFeel (&CorvaneBoldTextButtonLookAndFeel::getInstance());
    hardwareSetupButton.onClick = [this] { showRoutingDiagram(); };

    // Added hidden; showRoutingDiagram fills it and makes it visible.
    addChildComponent (routingDiagramPopup);
    routingDiagramPopup.setAlwaysOnTop (true);

    setOpaque (true);
    enableResizing (NeuralTracerComponentCommons::pageDesignWidth, NeuralTracerComponentCommons::pageDesignHeight);
}

NeuralTracerPageTypeComponent::~NeuralTracerPageTypeComponent()
{
    // Dropped first, so that whatever the callback captured is released before the controls go.
    runMatchJob = nullptr;
    // The look-and-feel is a shared instance that the button does not own, so the button lets go
    // of it before it is destroyed.
    hardwareSetupButton.setLookAndFeel (nullptr);
    traceTypeLabels.clear (true);
    traceTypeButtons.clear (true);
}

void NeuralTracerPageTypeComponent::paint (juce::Graphics& g)
{
    TracerPageStyle::paintPanels (g, *this, { { 0.0f, 0.075f }, { 0.1f, 0.9f } });
}

void NeuralTracerPageTypeComponent::layoutComponents()
{
    auto* helper = getResizeHelper();
    // Without a helper there is no scale to place anything by, so the layout is skipped.
    if (helper == nullptr)
        return;
    helper->setScaledCentre (&titleLabel, 544, 17);
    helper->setScaledCentre (&subtitleLabel, 544, 70);
    for (int i = 0; i < typeCount; ++i)
    {
        // In design units a 65 high button centred at 135 ends at 167.5, exactly where the 25 high
        // caption centred at 180 begins.
        helper->setScaledCentre (traceTypeButtons[i], traceTypes[i].centreX, 135);
        helper->setScaledCentre (traceTypeLabels[i], traceTypes[i].centreX, 180);
    }
    helper->setScaledCentre (&descriptionEditor, 544, 265);
    helper->setScaledCentre (&hardwareSetupButton, 544, 400);
    helper->setScaledBoundsStretched (&routingDiagramPopup, 0, 0);
    // The description's font height is taken from the page height when the text is inserted, so a
    // new size needs the text built again.
    updateDescription();
}

juce::String NeuralTracerPageTypeComponent::storedTraceType() const
{
    const Norvex::String key ("TraceType");
    // Checked before reading because the program has no such entry until a type is first stored;
    // the caller then gets an empty string.
    if (! tracedProgram.hasMetadata (key))
        return {};
    return Norvex::juce_ext::toJuce (tracedProgram.getMetadataEntry (key).value.getString());
}

void NeuralTracerPageTypeComponent::highlightCaption (int index)
{
    for (auto* caption : traceTypeLabels)
        caption->setColour (juce::Label::textColourId, juce::Colours::white);
    // OwnedArray returns null for an index outside its range, so -1 simply leaves each caption
    // white.
    if (auto* caption = traceTypeLabels[index])
        caption->setColour (juce::Label::textColourId, accent);
}

void NeuralTracerPageTypeComponent::onVisibilityChanged()
{
    if (! isVisible())
        return;
    // The buttons are cleared first so that an absent or unknown stored type leaves none lit. No
    // notification is sent, since otherwise showing the page would run buttonClicked and write the
    // entries again.
    for (auto* button : traceTypeButtons)
        button->setToggleState (false, juce::dontSendNotification);
    const auto stored = storedTraceType();
    int selected = -1;
    // Compares with the stored text, not the caption: "Stomp + Amp + Cab" selects index 4, whose
    // caption reads "Rig".
    for (int i = 0; i < typeCount; ++i)
        if (stored == traceTypes[i].traceType)
            selected = i;
    if (selected >= 0)
        traceTypeButtons[selected]->setToggleState (true, juce::dontSendNotification);
    highlightCaption (selected);
    updateDescription();
}

void NeuralTracerPageTypeComponent::storeEntry (const char* key, const char* value)
{
    const Norvex::String name (key);
    const Norvex::Variant text { Norvex::String (value) };
    // A missing entry is first added as empty text, so setMetadata works on an existing entry in
    // either case. The tracing manager is then told the same name and value.
    if (! tracedProgram.hasMetadata (name))
        tracedProgram.addMetadata (name, Norvex::Variant (Norvex::String()));
    tracedProgram.setMetadata (name, text);
    tracingManager.reportMetadata (name, text);
}

void NeuralTracerPageTypeComponent::buttonClicked (juce::Button* button)
{
    const int index = traceTypeButtons.indexOf (dynamic_cast<juce::DrawableButton*> (button));
    // An index of -1 means the click came from some other button. A dark button is the one the
    // radio group has just switched off; handling it would store the type being left.
    if (index < 0 || ! button->getToggleState())
        return;
    const auto& row = traceTypes[index];
    storeEntry ("TraceType", row.traceType);
    // Written together with the type so the two entries stay in step: "Stomp" gets the generic
    // stomp model, the other four types the generic amp model.
    storeEntry ("TonestackModel", row.tonestackModel);
    highlightCaption (index);

    const auto& compensation = Norvex::TracePlayerKeys::CompensationSpectrum;
    // True only for a non-empty compensation text; a missing entry and an empty one are treated
    // alike.
    const bool matched = tracedProgram.hasMetadata (compensation)
                         && ! tracedProgram.getMetadataEntry (compensation).value.getString().isEmpty();
    // For example, changing to "Amp" with a compensation text present runs the job, while changing
    // to "Stomp" does not. An unset callback skips the job too.
    if (matched && juce::String (row.traceType) != "Stomp" && runMatchJob)
    {
        // The page may be deleted while the job runs. The safe pointer then turns null and the
        // method returns without touching a member again.
        juce::Component::SafePointer<NeuralTracerPageTypeComponent> self (this);
        runMatchJob ("Configuring Trace type - please wait...");
        if (self == nullptr)
            return;
    }
    updateDescription();
}

bool NeuralTracerPageTypeComponent::canProceed()
{
    // Asks the program rather than the buttons, so a type stored earlier counts before anything is
    // clicked.
    return storedTraceType().isNotEmpty();
}

void NeuralTracerPageTypeComponent::updateDescription()
{
    descriptionEditor.clear();
    // Measured in real pixels: a page 500 high gives a 14 pixel font.
    const float height = 0.028f * static_cast<float> (getHeight());
    for (int i = 0; i < typeCount; ++i)
    {
        if (! traceTypeButtons[i]->getToggleState())
            continue;
        for (const auto& segment : descriptions[i])
        {
            const auto typeface =
                segment.bold ? CorvaneFonts::getInterBoldTypeface() : CorvaneFonts::getInterRegularTypeface();
            // Font and colour apply to text inserted from now on, so each segment sets both before
            // its insertion and earlier segments keep theirs. The caret goes to the end to keep
            // the segments in order.
            descriptionEditor.moveCaretToEnd();
            descriptionEditor.setFont (juce::Font (typeface).withHeight (height));
            descriptionEditor.setColour (juce::TextEditor::textColourId, segment.green ? accent : juce::Colours::white);
            descriptionEditor.insertTextAtCaret (juce::String::fromUTF8 (segment.text));
        }
        break;
    }
    // Evaluated after the loop, when an empty editor means that no type is lit; there is then no
    // diagram to offer.
    hardwareSetupButton.setVisible (! descriptionEditor.isEmpty()
                                    && displayMode == NeuralTracerComponentCommons::newTracingSession);
}

void NeuralTracerPageTypeComponent::showRoutingDiagram()
{
    const auto stored = storedTraceType();
    for (const auto& row : traceTypes)
    {
        // With no stored type, or one that matches no row, the loop runs out and the popup stays
        // hidden.
        if (stored != row.traceType)
            continue;
        routingDiagramPopup.image = CorvaneResourceLoader::getImage (row.diagram);
        routingDiagramPopup.titleLabel.setText (row.diagramTitle, juce::dontSendNotification);
        // Looked up at each opening, because the page has no parent yet while it is being
        // constructed.
        routingDiagramPopup.componentToDim = getParentComponent();
        // Shown last, once the image, the title and the component to dim are in place.
        routingDiagramPopup.setVisible (true);
        return;
    }
}
