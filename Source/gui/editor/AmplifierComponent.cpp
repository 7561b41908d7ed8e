/*
 * Shows the amplifier panel and keeps its controls in step with the processor's program. One table
 * drives the knobs throughout: the constructor binds them to host parameters from it, refresh
 * reads their values back through it and layoutComponents places them by it. Whether the amplifier
 * is a trace, and whether the current trace is of a type other than amp, decides the background
 * image, the visible controls and which of the two cabinet views shows. A click on the trace name
 * opens the trace browser.
 */
#include "gui/editor/AmplifierComponent.h"

#include "common/ProcessorStateKeys.h"
#include "common/TraceVocabulary.h"
#include "common/core/ControlMap.h"
#include "common/images/CorvaneResourceLoader.h"
#include "framework/juce_ext/JuceText.h"
#include "framework/juce_ext/MidiLearnListener.h"
#include "framework/program/ParameterTextToValueMapper.h"
#include "gui/host/EditorHost.h"
#include "gui/host/LibraryEditorInterface.h"
#include "gui/lookandfeel/CorvaneButtonStyles.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "gui/panels/PedalNeuralTracerComponent.h"
#include "gui/panels/PedalPanelFrame.h"

namespace
{
// Positions and sizes are in design units. The button row is given by its centre: a power button
// 18 high at 19 spans 10 to 28.
constexpr int labelY = 144;
constexpr int buttonRowY = 19;
constexpr int powerButtonSize = 18;
constexpr int traceNameWidth = 300;
constexpr int traceNameHeight = 18;
// The trace browser's mode for the amplifier (the tracer stomps use 1 to 3).
constexpr int ampBrowserMode = 4;
constexpr float disabledAlpha = 0.3f;

// Gives an empty string both for a missing key and for a value that is not a string, so callers
// need no check of their own.
juce::String textOf (const Norvex::Program& program, const Norvex::String& key)
{
    if (! program.hasMetadata (key))
        return {};
    const auto& value = program.getMetadataEntry (key).value;
    return value.isString() ? Norvex::juce_ext::toJuce (value.getString()) : juce::String();
}
} // namespace

// A row's position is the knob's index in knobs and labels, and refresh picks single knobs by
// constants such as bassKnob and sagKnob, so rows must not be reordered on their own. The table is
// built on the first call, which looks up the host indices once.
const std::array<AmplifierComponent::KnobPlace, AmplifierComponent::knobCount>& AmplifierComponent::getKnobPlaces()
{
    // Left to right the large knobs read Gain, Bass, Mids, Treble, Presence, Resonance, Master and
    // Level; Bias sits above Sag in the last column.
    static const std::array<KnobPlace, knobCount> places { {
        { "KnobAmpGainV2.png", ControlMap::hostIndex ("Preamp Gain"), 261, 194, 0.46f, 0.5, "", 10.0f },
        { "KnobAmpBassV2.png", ControlMap::hostIndex ("Preamp Bass"), 341, 194, 0.46f, 0.5, "", 10.0f },
        { "KnobAmpMidsV2.png", ControlMap::hostIndex ("Preamp Mids"), 422, 194, 0.46f, 0.5, "", 10.0f },
        { "KnobAmpTrebleV2.png", ControlMap::hostIndex ("Preamp Treble"), 503, 194, 0.46f, 0.5, "", 10.0f },
        { "KnobAmpMasterV2.png", ControlMap::hostIndex ("Preamp Volume"), 747, 194, 0.46f, 0.5, "", 10.0f },
        { "KnobAmpResonanceV2.png", ControlMap::hostIndex ("Poweramp Resonance"), 666, 194, 0.46f, 0.5, "", 10.0f },
        { "KnobAmpPresenceV2.png", ControlMap::hostIndex ("Poweramp Presence"), 584, 194, 0.46f, 0.5, "", 10.0f },
        { "KnobAmpLevelV2.png", ControlMap::hostIndex ("Poweramp Level"), 828, 194, 0.46f, 0.5, "", 10.0f },
        { "KnobAmpBiasV2.png", ControlMap::hostIndex ("Poweramp Bias"), 895, 176, 0.26f, 0.5, "%", 100.0f },
        { "KnobAmpSagV2.png", ControlMap::hostIndex ("Poweramp Sag"), 895, 223, 0.26f, 0.0, "%", 100.0f },
    } };
    return places;
}

AmplifierComponent::AmplifierComponent (EditorHost& owner, const juce::String& name)
    : EditorPanel (owner, name, designWidth, designHeight, true), singleCabinet (owner), dualCabinet (owner)
{
    const auto& places = getKnobPlaces();
    for (size_t k = 0; k < knobs.size(); ++k)
        knobs[k] = std::make_unique<FilmStripKnob> (CorvaneResourceLoader::getImage (places[k].image), 129, false,
                                                    juce::String());

    // The cabinet views fill the panel behind the amplifier's controls, the dual one at the very back.
    singleCabinet.setOpaque (false);
    singleCabinet.enableResizing (designWidth, designHeight);
    addAndMakeVisible (singleCabinet);
    // Each call puts its view behind all the others, so the order of the two calls leaves the dual
    // view behind the single one.
    singleCabinet.toBack();
    addAndMakeVisible (dualCabinet);
    dualCabinet.toBack();

    for (size_t k = 0; k < knobs.size(); ++k)
        knobs[k]->setValueLabel (&labels[k], Norvex::ParameterTextToValueMapper (0, 1, Norvex::String (places[k].unit),
                                                                                 0.0f, places[k].maximum));
    for (size_t k = 0; k < knobs.size(); ++k)
        addMakeVisibleAndBind (*knobs[k], places[k].parameter, -1);
    addMakeVisibleAndBind (powerButton, statusIndex, -1);

    powerButton.setEdgeIndent (0);
    powerButton.setClickingTogglesState (true);
    powerButton.setSize (powerButtonSize, powerButtonSize);
    powerButton.setLookAndFeel (&CorvaneAltTextButtonLookAndFeel::getInstance());

    addAndMakeVisibleAndListen (traceNameButton, -1);
    traceNameButton.setVisible (false);

    // Set after binding, which gave each knob its parameter's default.
    for (size_t k = 0; k < knobs.size(); ++k)
        knobs[k]->setDoubleClickReturnValue (true, places[k].doubleClickValue);
    // Unlike the knobs, the readouts are added without being made visible.
    for (auto& label : labels)
        addChildComponent (label, -1);
    traceNameButton.setLookAndFeel (&CorvaneAltLargeTextButtonLookAndFeel::getInstance());

    // The learn targets come from the same parameter indices as the bindings above, so a learned
    // controller and the control on screen stay on one parameter.
    MidiLearnListener& listener = processor.getLearnListener();
    for (size_t k = 0; k < knobs.size(); ++k)
        knobs[k]->setMidiLearnListener (&listener, PedalPanelFrame::learnTargetFor (places[k].parameter));
    powerButton.setMidiLearnListener (&listener, PedalPanelFrame::learnTargetFor (statusIndex));

    // An opaque component tells JUCE not to paint what lies behind it, so paint has to cover the
    // whole bounds.
    setOpaque (true);
    enableResizing (designWidth, designHeight);
    applyColourScheme();
}

AmplifierComponent::~AmplifierComponent()
{
    // The look-and-feel objects are shared instances that the buttons do not own, so the buttons
    // let go of them before they are destroyed.
    powerButton.setLookAndFeel (nullptr);
    traceNameButton.setLookAndFeel (nullptr);
}

float AmplifierComponent::valueOf (int index) const
{
    return PedalPanelFrame::valueOf (*this, index);
}

// Missing or non-string metadata counts as not being a trace.
bool AmplifierComponent::ampIsTrace() const
{
    const auto& ampType = processor.programState().getProgramMetadata (ampTypeKey);
    return ampType.isString() && ampType.getString() == ampTypeTracerAmp;
}

// The other trace type is tested first and so wins over a traced amplifier. In the dark scheme a
// traced amplifier gives "Amp&CabViewDarkModeNeuralTracer.png"; without a trace the light scheme
// gives "Amp&CabViewLightMode.png".
juce::String AmplifierComponent::backgroundName() const
{
    const bool dark = CorvaneLookAndFeel::getInstance().getColourScheme() == 0;
    const char* amplifier = "";
    if (processor.isCurrentTraceTypeOtherThanAmp())
        amplifier = "NeuralTracer2";
    else if (ampIsTrace())
        amplifier = "NeuralTracer";
    return juce::String ("Amp&CabView") + (dark ? "DarkMode" : "LightMode") + amplifier + ".png";
}

void AmplifierComponent::paint (juce::Graphics& g)
{
    // The name is worked out on every paint, so a new scheme or trace needs only a repaint.
    background.draw (g, getLocalBounds(), backgroundName(), false);
}

// Carries state one way, from the program to the controls. Values are set without notification,
// since a notified change would be handled like a user's edit and could be written back.
void AmplifierComponent::refresh()
{
    const bool trace = ampIsTrace();
    const bool on = PedalPanelFrame::isOn (valueOf (statusIndex));

    const auto& places = getKnobPlaces();
    for (size_t k = 0; k < knobs.size(); ++k)
        knobs[k]->setValue (valueOf (places[k].parameter), juce::dontSendNotification);
    // A trace has no power amplifier to bias or sag.
    knobs[biasKnob]->setVisible (! trace);
    knobs[sagKnob]->setVisible (! trace);

    // A pack preset's traced amplifier is part of the preset: no switch, no other trace to pick.
    const bool traceControls = trace && processor.getProfileAmpKind() != 1;
    powerButton.setVisible (traceControls);
    traceNameButton.setVisible (traceControls);
    powerButton.setToggleState (on, juce::dontSendNotification);

    const Norvex::Program& ampTrace = processor.getTraceProgram (tracerAmpTraceKey);
    PedalNeuralTracerComponent::showSlotTrace (traceNameButton, processor, tracerAmpTraceKey);
    traceNameButton.setEnabled (on);

    // A trace's tone stack may lack the bass and middle controls.
    if (trace)
    {
        // A value of 1 enables the bass knob only, 2 enables bass and middle, and any other value
        // disables both.
        const int extra = getTonestackModelInfo (ampTrace).extraToneControls;
        knobs[bassKnob]->setEnabled (extra == 1 || extra == 2);
        knobs[midsKnob]->setEnabled (extra == 2);
    }
    else
    {
        // Needed because an earlier trace may have left these two disabled.
        knobs[bassKnob]->setEnabled (true);
        knobs[midsKnob]->setEnabled (true);
    }
    // In JUCE isEnabled is also false when a parent is disabled, so the knobs are dimmed in that
    // case too.
    for (auto k : { bassKnob, midsKnob })
        knobs[k]->setAlpha (knobs[k]->isEnabled() ? 1.0f : disabledAlpha);

    // One flag sets both views, so exactly one of them is visible in the panel.
    const bool alone = processor.isCurrentTraceTypeOtherThanAmp();
    singleCabinet.setVisible (! alone);
    dualCabinet.setVisible (alone);
    // This panel refreshes only while it shows, so its cabinet shows when visible in it.
    singleCabinet.relayTickWithin (*this);
    dualCabinet.relayTickWithin (*this);
}

void AmplifierComponent::layoutComponents()
{
    // Without a helper or a positive original width there is no scale to apply, so the controls
    // keep their present places.
    auto* helper = getResizeHelper();
    if (helper == nullptr || helper->getOriginalWidth() <= 0)
        return;
    const auto& places = getKnobPlaces();
    for (size_t k = 0; k < knobs.size(); ++k)
        knobs[k]->setTransform (juce::AffineTransform::scale (places[k].scale));
    for (size_t k = 0; k < knobs.size(); ++k)
        helper->setScaledCentre (knobs[k].get(), places[k].x, places[k].y);
    // All readouts share one height. Bias and Sag have the same x of 895, so their readouts are
    // centred on the same point.
    for (size_t k = 0; k < knobs.size(); ++k)
        PedalPanelFrame::centreReadout (*this, labels[k], places[k].x, labelY);

    const int centre = designWidth / 2;
    // At design size the power button's right edge lies 163 - 9 = 154 left of the centre and the
    // name's left edge 150, which leaves a gap of 4.
    helper->setScaledCentre (&powerButton, centre - 163, buttonRowY);
    helper->setDesignSize (&traceNameButton, traceNameWidth, traceNameHeight);
    helper->setScaledCentre (&traceNameButton, centre, buttonRowY);

    singleCabinet.setBounds (getLocalBounds());
    dualCabinet.setBounds (getLocalBounds());
}

// The test reads the dual view's own flag, which refresh sets, not whether the view is on screen.
// The change is passed on in either case.
void AmplifierComponent::onVisibilityChanged()
{
    if (dualCabinet.isVisible())
        dualCabinet.refresh();
    dualCabinet.onVisibilityChanged();
}

// The power button needs no case here, because it is bound to its parameter in the constructor.
void AmplifierComponent::buttonClicked (juce::Button* button)
{
    if (button == &traceNameButton)
        openTraceBrowser();
}

void AmplifierComponent::openTraceBrowser()
{
    auto* editor = processor.library().getActiveLibraryEditor();
    if (editor == nullptr)
        return;
    // Opening the browser may wait modally for the traces, and the host may close the window meanwhile;
    // this panel goes with it.
    const juce::Component::SafePointer<juce::Component> window (dynamic_cast<juce::Component*> (editor));
    editor->showNeuralTraceBrowser (true, ampBrowserMode, true);
    // Once the window is gone no member may be touched, so this check has to come before the slot
    // is read. The pointer is also null when the editor is not a component, and then no trace is
    // selected.
    if (window == nullptr)
        return;
    // A trace program without its identifier reads as none: the browser selects nothing.
    const auto& slot = processor.programState().getProgramMetadata (tracerAmpTraceKey);
    // Read after the browser call returns, so a slot changed during the wait is seen as it now
    // stands.
    const bool filled = slot.isString() && ! slot.getString().isEmpty();
    const Norvex::Program& ampTrace = processor.getTraceProgram (tracerAmpTraceKey);
    editor->showTraceById (filled ? textOf (ampTrace, traceUuidKey) : juce::String());
}

void AmplifierComponent::applyColourScheme()
{
    const bool dark = CorvaneLookAndFeel::getInstance().getColourScheme() == 0;
    const juce::Colour text (dark ? 0xffffffff : 0xff000000);
    const juce::Colour accent (dark ? 0xff43fe65 : 0xff8216b1);
    const juce::Colour face (dark ? 0xff161616 : 0xffb6b6b6);

    if (auto icon = CorvaneResourceLoader::getDrawable ("IconPower.svg"))
    {
        // The copy is taken while the icon is still black. In the dark scheme the next line turns
        // black into white, and a later copy would have no black left to replace with the accent.
        auto lit = icon->createCopy();
        icon->replaceColour (juce::Colours::black, text);
        lit->replaceColour (juce::Colours::black, accent);
        // The button keeps its own copies, so both drawables may go at the end of this block. The
        // last argument is the image for the switched-on state.
        powerButton.setImages (icon.get(), nullptr, nullptr, nullptr, lit.get());
    }
    // The face is the same on and off, which leaves the accent-coloured icon to show that the
    // amplifier is on.
    powerButton.setColour (juce::TextButton::buttonColourId, face);
    powerButton.setColour (juce::TextButton::buttonOnColourId, face);
    powerButton.setColour (juce::ComboBox::outlineColourId, text.withAlpha ((juce::uint8) 0x80));

    traceNameButton.setColour (juce::TextButton::textColourOffId, text);
    traceNameButton.setColour (juce::ComboBox::outlineColourId, text.withAlpha ((juce::uint8) 0x80));
    traceNameButton.setColour (juce::TextButton::buttonColourId, face);

    dualCabinet.applyColourScheme();
    repaint();
}
