/*
 * Shows two cabinets side by side, each with a draggable microphone marker, knobs, level, phase
 * and a choice between an internal cabinet and an external impulse response file, and one balance
 * between them. Two stores lie behind the controls: host parameters, found by an offset from each
 * cabinet's first index, and program metadata, found by a key per cabinet. User actions write to
 * these stores, and refresh reads both and sets the controls silently, so showing a value does not
 * store it again. settledCabinets and rememberedPaths record which stored text each selector was
 * last matched to.
 */
#include "gui/panels/CabinetV2View.h"

#include "common/core/ControlMap.h"
#include "common/desktop/DesktopOpener.h"
#include "common/images/CorvaneResourceLoader.h"
#include "framework/juce_ext/AudioApplication.h"
#include "framework/juce_ext/JuceText.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/host/EditorHost.h"
#include "gui/lookandfeel/CorvaneButtonStyles.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "gui/lookandfeel/CorvaneThemeStyles.h"
#include "gui/panels/PedalPanelFrame.h"

#include <algorithm>
#include <cmath>

using namespace CabinetMicPad;

namespace
{
// Cabinet c's parameters start at its microphone's X position, in this order.
enum CabinetParameter
{
    xParameter,
    yParameter,
    distanceParameter, // the first of the five knobs
    angleParameter,
    resonanceParameter,
    highPassParameter,
    lowPassParameter,
    levelParameter,
    phaseParameter,
    statusParameter
};

// Each cabinet's parameters must be consecutive and in the order of CabinetParameter. The
// assertions below compare only the last offset, so a parameter inserted in a block stops the
// build, while a swap inside it has to be matched in the enum by hand.
constexpr int firstParameter[2] = { ControlMap::hostIndex ("Cab Mic X Position"),
                                    ControlMap::hostIndex ("Cab2MicXPosition") };
static_assert (firstParameter[0] + statusParameter == ControlMap::hostIndex ("CabStatus"));
static_assert (firstParameter[1] + statusParameter == ControlMap::hostIndex ("Cab2Status"));

// With the first cabinet's X at host index 41, angleParameter gives 44. Callers also add a knob
// number from 0 to 4 to the distance index, which relies on the five knob parameters following
// each other.
constexpr int parameterIndex (int c, CabinetParameter parameter)
{
    return firstParameter[c] + parameter;
}

// Each pair is indexed by cabinet number. The mode key holds one of the two mode texts below, and
// refresh treats any text other than internalMode as external.
const char* const modeKeys[] = { "TracerAmpCabIRMode1", "TracerAmpCabIRMode2" };
const char* const internalKeys[] = { "TracerAmpInternalCabIR1", "TracerAmpInternalCabIR2" };
const char* const externalKeys[] = { "TracerAmpExternalCabIR1", "TracerAmpExternalCabIR2" };
constexpr const char* internalMode = "TracerAmpCabIRModeInternal";
constexpr const char* externalMode = "TracerAmpCabIRModeExternal";

constexpr const char* noFileText = "No external IR selected";
constexpr const char* missingFileText = "Error: selected external IR doesn't exist";
constexpr const char* refusedFileText = "Error: selected external IR cannot be played";

// Knob k of a cabinet (member order Distance, Angle, Resonance, High-pass, Low-pass) at this y,
// its caption 21 units below and its readout 30 above.
constexpr int knobY[] = { 404, 454, 604, 504, 554 };
// The speaker picture at the pads' size: 0.33 of its pixels spans a pad 250 units wide.
constexpr float dualSpeakerScale = 0.33f * CabinetV2View::pads[0].size / 250.0f;
constexpr const char* captionTexts[] = { "DISTANCE", "ANGLE", "RESO", "HIPASS", "LOPASS" };
// Ids of the external selector's items. JUCE keeps 0 for no selection, so the commands take 1 to 3
// and the files count up from 4, however many there are.
constexpr int loadItem = 1;
constexpr int removeItem = 2;
constexpr int revealItem = 3;
constexpr int firstFileItem = 4;

juce::Colour schemed (bool light, juce::uint32 lightColour, juce::uint32 darkColour)
{
    return juce::Colour (light ? lightColour : darkColour);
}

// The icon in the text colour for the off state and in the accent colour for the on state.
void setSchemedIcons (const char* icon, bool light, std::initializer_list<juce::DrawableButton*> buttons)
{
    // Without a drawable the buttons keep the images they have.
    auto normal = CorvaneResourceLoader::getDrawable (icon);
    if (normal == nullptr)
        return;
    // The copy is taken while the icon is still black. In the dark scheme the next line turns the
    // black white, and a copy made after it would have no black left to replace with the accent
    // colour.
    auto on = normal->createCopy();
    normal->replaceColour (juce::Colour (0xff000000), schemed (light, 0xff000000, 0xffffffff));
    on->replaceColour (juce::Colour (0xff000000), schemed (light, 0xff8216b1, 0xff43fe65));
    // DrawableButton makes its own copies of the images, so both drawables may go at the end of
    // this function.
    for (auto* button : buttons)
        button->setImages (normal.get(), nullptr, nullptr, nullptr, on.get());
}

// Reads the enabled state, so it has to run after setEnabled. JUCE also reports a component as
// disabled when its parent is, and then it is dimmed too.
void setDimmed (juce::Component& component)
{
    const float alpha = component.isEnabled() ? 1.0f : 0.4f;
    if (component.getAlpha() != alpha)
        component.setAlpha (alpha);
}
} // namespace

// Children are created, styled and bound here; their places are set in layoutComponents and their
// values in refresh. The order of the add calls is also the drawing order, so the speakers come
// first and the markers after them.
CabinetV2View::CabinetV2View (EditorHost& owner)
    : AudioApplicationEditor (applicationOf (owner), "CabinetV2View"),
      markers { std::make_unique<FilmStripKnob> (
                    CorvaneResourceLoader::getImage ("KnobMicrophonePointerSM57Tilted.png"), 45, false, juce::String()),
                std::make_unique<FilmStripKnob> (
                    CorvaneResourceLoader::getImage ("KnobMicrophonePointerSM57Tilted.png"), 45, false,
                    juce::String()) },
      processor (owner), internalSelectors { InternalCabIRComboBox (owner), InternalCabIRComboBox (owner) }
{
    for (auto& knob : knobs)
        knob = std::make_unique<FilmStripKnob> (getKnobFooterImage(), 111, false, juce::String());
    // The chooser, the reveal action and the refusal message are replaceable functions. This
    // default blocks until the dialog closes and returns an empty File on cancel, which
    // onExternalIRChanged does not store.
    chooseImpulseResponse = []
    {
        juce::FileChooser chooser ("Select an Impulse Response .wav file to load...", juce::File(), "*.wav");
        return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
    };
    revealFile = [] (const juce::File& file) { DesktopOpener::showInFolder (file); };
    showRefusal = [] (const juce::String& title, const juce::String& message)
    { juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message); };

    for (auto& speaker : speakers)
    {
        speaker.setImage (CorvaneResourceLoader::getImage ("CabSpeakerFull.png"));
        speaker.setInterceptsMouseClicks (false, false);
        speaker.setVisible (true);
        addChildComponent (speaker, -1);
    }

    // Captions, knobs and readouts are flat lists of ten in which knob k of cabinet c has index 5
    // * c + k. Caption 7 is therefore the second cabinet's knob 2 and reads RESO.
    for (int i = 0; i < 10; ++i)
    {
        auto* caption = captions.add (new AutoResizableLabel());
        // Narrower than the 80 units between the two cabinets' columns, so neighbouring captions stay apart.
        caption->setSize (captionWidth, 20);
        caption->setFontHeightProportion (CorvaneFonts::interBold (20.0f), 0.65f);
        caption->setMinimumHorizontalScale (1.0f);
        caption->setJustificationType (juce::Justification::centred);
        caption->setVisible (true);
        addChildComponent (caption, -1);
    }
    for (int i = 0; i < 10; ++i)
        captions[i]->setText (captionTexts[i % 5], juce::dontSendNotification);

    // The level labels are twice as high as the balance labels because refresh breaks their text
    // at the space, with the number above its unit.
    for (auto* label : { &levelLabels[0], &levelLabels[1], &balanceLeft, &balanceRight })
    {
        const bool level = label == &levelLabels[0] || label == &levelLabels[1];
        label->setSize (50, level ? 40 : 20);
        label->setFontHeightProportion (CorvaneFonts::interRegular (level ? 40.0f : 20.0f), level ? 0.37f : 0.73f);
        label->setMinimumHorizontalScale (1.0f);
        label->setJustificationType (juce::Justification::centred);
        label->setVisible (true);
        addChildComponent (label, -1);
    }

    // The remainder gives both cabinets the same five mappers: knob 8 is the second cabinet's knob
    // 3 and uses the high-pass one.
    for (size_t k = 0; k < knobs.size(); ++k)
        knobs[k]->setValueLabel (&readouts[k], knobReadoutMapper (static_cast<int> (k % 5)));

    SliderMidiAware* levels[] = { &levelSlider1, &levelSlider2 };
    for (int c = 0; c < 2; ++c)
    {
        // Knob k is bound to the parameter k places after distance, the same sum that refresh and
        // the learn targets use.
        for (int k = 0; k < 5; ++k)
            addMakeVisibleAndBind (*knobs[(size_t) (5 * c + k)], parameterIndex (c, distanceParameter) + k, -1);
        addMakeVisibleAndBind (*levels[c], parameterIndex (c, levelParameter), -1);
    }
    addMakeVisibleAndBind (balanceSlider, balanceIndex, -1);
    for (auto& readout : readouts)
        addChildComponent (readout, -1);

    levelSlider1.setSize (20, 180);
    levelSlider2.setSize (20, 180);
    balanceSlider.setSize (200, 20);
    for (auto* slider : { &levelSlider1, &levelSlider2, &balanceSlider })
        slider->setSliderSnapsToMousePosition (true);
    balanceSlider.setSliderStyle (juce::Slider::LinearHorizontal);

    auto& buttonStyle = CorvaneAltTextButtonLookAndFeel::getInstance();
    // With setClickingTogglesState, JUCE flips the button before it reports the click, and
    // onStatusClicked relies on reading the new state. The look and feel is shared and only
    // borrowed; the destructor detaches it.
    auto styleSmallButton = [&buttonStyle] (juce::DrawableButton& button)
    {
        button.setEdgeIndent (0);
        button.setClickingTogglesState (true);
        button.setSize (20, 20);
        button.setLookAndFeel (&buttonStyle);
    };
    addMakeVisibleAndBind (phaseButton1, parameterIndex (0, phaseParameter), -1);
    styleSmallButton (phaseButton1);
    addMakeVisibleAndBind (phaseButton2, parameterIndex (1, phaseParameter), -1);
    styleSmallButton (phaseButton2);

    // The markers let clicks through to the view, which finds the marker under the pointer with
    // markerUnder.
    for (auto& marker : markers)
    {
        marker->setVisible (true);
        addChildComponent (*marker, -1);
        marker->setInterceptsMouseClicks (false, false);
    }

    MidiLearnListener& listener = owner.getLearnListener();
    DrawableButtonMidiAware* phases[] = { &phaseButton1, &phaseButton2 };
    // Two entries per cabinet, internal at 2 * c and external at 2 * c + 1. Both learn the same
    // status parameter, because the mode that tells them apart is metadata and not a host
    // parameter.
    DrawableButtonMidiAware* statuses[] = { &internalStatus1, &externalStatus1, &internalStatus2, &externalStatus2 };
    for (int c = 0; c < 2; ++c)
    {
        for (int k = 0; k < 5; ++k)
            knobs[(size_t) (5 * c + k)]->setMidiLearnListener (
                &listener, PedalPanelFrame::learnTargetFor (parameterIndex (c, distanceParameter) + k));
        levels[c]->setMidiLearnListener (&listener,
                                         PedalPanelFrame::learnTargetFor (parameterIndex (c, levelParameter)));
        phases[c]->setMidiLearnListener (&listener,
                                         PedalPanelFrame::learnTargetFor (parameterIndex (c, phaseParameter)));
        statuses[2 * c]->setMidiLearnListener (&listener,
                                               PedalPanelFrame::learnTargetFor (parameterIndex (c, statusParameter)));
        statuses[2 * c + 1]->setMidiLearnListener (
            &listener, PedalPanelFrame::learnTargetFor (parameterIndex (c, statusParameter)));
    }
    balanceSlider.setMidiLearnListener (&listener, PedalPanelFrame::learnTargetFor (balanceIndex));

    auto addStatusPair =
        [this, &styleSmallButton] (DrawableButtonMidiAware& internal, DrawableButtonMidiAware& external)
    {
        for (auto* button : { &internal, &external })
        {
            // The status buttons are listened to and not bound: two buttons share one parameter,
            // and a click may also have to change the mode. The phase buttons above stand for one
            // parameter each and are bound to it.
            addAndMakeVisibleAndListen (*button, -1);
            styleSmallButton (*button);
        }
    };
    auto addInternalSelector = [this] (int c)
    {
        auto& selector = internalSelectors[c];
        selector.setVisible (true);
        addChildComponent (selector, -1);
        selector.setSize (250, 20);
        // The handler stores the choice. Code that only displays a stored name must therefore set
        // the text without notification.
        selector.onChange = [this, c] { onInternalCabinetChanged (c); };
    };
    addStatusPair (internalStatus1, externalStatus1);
    addInternalSelector (0);
    addInternalSelector (1);
    addStatusPair (internalStatus2, externalStatus2);
    for (int c = 0; c < 2; ++c)
    {
        auto& selector = externalSelectors[c];
        selector.setVisible (true);
        addChildComponent (selector, -1);
        selector.setSize (250, 20);
        selector.onChange = [this, c] { onExternalIRChanged (c); };
        // Fills the list from the stored path and remembers that path, so the first refresh does
        // not read the folder again unless the path has changed.
        updateExternalIRSelector (c, metadataText (externalKeys[c]));
    }
    for (auto* arrows : { &internalArrows1, &externalArrows1, &internalArrows2, &externalArrows2 })
    {
        arrows->setVisible (true);
        addChildComponent (*arrows, -1);
        arrows->setSize (40, 20);
    }

    phaseButton1.setTooltip ("Invert phase");
    phaseButton2.setTooltip ("Invert phase");
    internalSelectors[0].setTooltip ("Internal cabinet 1");
    internalSelectors[1].setTooltip ("Internal cabinet 2");
    externalSelectors[0].setTooltip ("External impulse response 1");
    externalSelectors[1].setTooltip ("External impulse response 2");

    setOpaque (false);
    enableResizing (designWidth, designHeight);
    // Colours the children one by one, so it comes after all of them exist; the captions in
    // particular are looped over as a list.
    applyColourScheme();
}

// Ends a drag that is cut off by closing the editor while the view and its parameters can still be
// reached, then takes the shared look and feel off the buttons before they are destroyed.
CabinetV2View::~CabinetV2View()
{
    gestures.endAll();
    for (auto* button :
         { &phaseButton1, &phaseButton2, &internalStatus1, &externalStatus1, &internalStatus2, &externalStatus2 })
        button->setLookAndFeel (nullptr);
}

// Gathers pointers to one cabinet's controls so that callers need no index sums; the view keeps
// owning them. Any index other than 0 means the second cabinet, whose knob 2, for example, is
// knobs[7].
CabinetV2View::Cabinet CabinetV2View::cabinet (int index)
{
    const int c = index == 0 ? 0 : 1;
    Cabinet result {};
    for (int k = 0; k < 5; ++k)
    {
        result.knobs[k] = knobs[(size_t) (5 * c + k)].get();
        result.readouts[k] = &readouts[(size_t) (5 * c + k)];
        result.captions[k] = captions[5 * c + k];
    }
    result.level = c == 0 ? &levelSlider1 : &levelSlider2;
    result.levelLabel = &levelLabels[c];
    result.phase = c == 0 ? &phaseButton1 : &phaseButton2;
    result.speaker = &speakers[c];
    result.marker = markers[(size_t) c].get();
    result.internalStatus = c == 0 ? &internalStatus1 : &internalStatus2;
    result.externalStatus = c == 0 ? &externalStatus1 : &externalStatus2;
    result.internalSelector = &internalSelectors[c];
    result.externalSelector = &externalSelectors[c];
    result.internalArrows = c == 0 ? &internalArrows1 : &internalArrows2;
    result.externalArrows = c == 0 ? &externalArrows1 : &externalArrows2;
    return result;
}

float CabinetV2View::valueOf (int index) const
{
    return PedalPanelFrame::valueOf (*this, index);
}

// Screen pixels per design unit, by which drags are converted: at 0.5 a drag of 10 pixels covers
// 20 design units.
double CabinetV2View::ratio() const
{
    return static_cast<double> (getWidth()) / designWidth;
}

juce::String CabinetV2View::metadataText (const char* key) const
{
    return Norvex::juce_ext::toJuce (processor.programState().getProgramMetadata (Norvex::String (key)).getString());
}

// Does not report a refusal to its caller. A caller that shows the value reads the metadata again
// afterwards, so the control follows what is stored and not what was asked for.
void CabinetV2View::writeMetadata (const char* key, const juce::String& text)
{
    const auto result = processor.programState().setProgramMetadata (
        Norvex::String (key), Norvex::Variant (Norvex::juce_ext::fromJuce (text)));
    if (result.failed() && showRefusal)
        showRefusal ("The impulse response was not loaded",
                     Norvex::juce_ext::toJuce (result.getMessage()) + "\nThe cabinet keeps the response it plays.");
}

void CabinetV2View::applyColourScheme()
{
    const bool light = CorvaneLookAndFeel::getInstance().getColourScheme() != 0;
    // The casts give the four entries of the braced list one pointer type, which the loop needs to
    // deduce its own.
    for (auto* selector :
         { static_cast<juce::ComboBox*> (&internalSelectors[0]), static_cast<juce::ComboBox*> (&internalSelectors[1]),
           &externalSelectors[0], &externalSelectors[1] })
    {
        selector->setColour (juce::ComboBox::backgroundColourId, schemed (light, 0xffb6b6b6, 0xff161616));
        for (const auto id :
             { juce::ComboBox::textColourId, juce::ComboBox::arrowColourId, juce::ComboBox::focusedOutlineColourId })
            selector->setColour (id, schemed (light, 0xff000000, 0xffffffff));
        selector->setColour (juce::ComboBox::outlineColourId, schemed (light, 0x80000000, 0x80ffffff));
    }
    for (auto& knob : knobs)
        knob->setFilmStrip (getKnobFooterImage(), 111);
    setSchemedIcons ("IconNull.svg", light, { &phaseButton1, &phaseButton2 });
    for (auto* caption : captions)
        caption->setColour (juce::Label::textColourId, schemed (light, 0xff000000, 0xffffffff));
    setSchemedIcons ("IconPower.svg", light,
                     { &internalStatus1, &externalStatus1, &internalStatus2, &externalStatus2 });
    for (auto* button :
         { &phaseButton1, &phaseButton2, &internalStatus1, &externalStatus1, &internalStatus2, &externalStatus2 })
    {
        // The on and off backgrounds are equal, so the accent colour of the icon is what tells a
        // lit button from a dark one.
        button->setColour (juce::TextButton::buttonColourId, schemed (light, 0xffb6b6b6, 0xff161616));
        button->setColour (juce::TextButton::buttonOnColourId, schemed (light, 0xffb6b6b6, 0xff161616));
        button->setColour (juce::ComboBox::outlineColourId, schemed (light, 0x80000000, 0x80ffffff));
    }
    for (auto* label : { &levelLabels[0], &levelLabels[1], &balanceLeft, &balanceRight })
        label->setColour (juce::Label::textColourId, schemed (light, 0xff000000, 0xffffffff));
    for (auto* slider : { &levelSlider1, &levelSlider2, &balanceSlider })
    {
        slider->setColour (juce::Slider::thumbColourId, schemed (light, 0xff8216b1, 0xff43fe65));
        slider->setColour (juce::Slider::backgroundColourId, schemed (light, 0xff6b6b6b, 0xff959595));
        slider->setColour (juce::Slider::trackColourId, schemed (light, 0xff6b6b6b, 0xff959595));
    }
    for (auto* arrows : { &internalArrows1, &externalArrows1, &internalArrows2, &externalArrows2 })
        arrows->applyColourScheme();
}

// Places everything in design units, which the resize helper converts to the current size. Without
// a helper nothing is placed.
void CabinetV2View::layoutComponents()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    const int speakerX[] = { 258, 833 };
    for (int c = 0; c < 2; ++c)
    {
        // The size is computed from the picture in whole units, and a speaker without a picture
        // gets no area at all.
        const auto image = speakers[c].getImage();
        if (image.isValid())
            speakers[c].setSize (static_cast<int> (dualSpeakerScale * static_cast<float> (image.getWidth())),
                                 static_cast<int> (dualSpeakerScale * static_cast<float> (image.getHeight())));
        else
            speakers[c].setSize (0, 0);
        helper->setScaledCentre (&speakers[c], speakerX[c], speakerCentreY);
    }
    for (auto& knob : knobs)
        knob->setTransform (juce::AffineTransform::scale (0.2f));
    const int columns[] = { static_cast<int> (designWidth * 0.5f - 40.0f),
                            static_cast<int> (designWidth * 0.5f + 40.0f) };
    // The member order is not the order from top to bottom: Resonance is knob 2 but stands lowest,
    // at 604, below High-pass at 504 and Low-pass at 554.
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 5; ++k)
        {
            helper->setScaledCentre (knobs[(size_t) (5 * c + k)].get(), columns[c], knobY[k]);
            helper->setScaledCentre (captions[5 * c + k], columns[c], knobY[k] + 21);
            PedalPanelFrame::centreReadout (*this, readouts[(size_t) (5 * c + k)], columns[c], knobY[k] - 30);
        }

    const int sideX[] = { 34, designWidth - 34 };
    SliderMidiAware* levels[] = { &levelSlider1, &levelSlider2 };
    DrawableButtonMidiAware* phases[] = { &phaseButton1, &phaseButton2 };
    for (int c = 0; c < 2; ++c)
    {
        // The readout stands above its slider, not on the slider's top end.
        helper->setScaledCentre (&levelLabels[c], sideX[c], 408);
        helper->setScaledCentre (levels[c], sideX[c], 520);
        helper->setScaledCentre (phases[c], sideX[c], 620);
    }

    // The controls are listed from left to right, so the second cabinet's appear mirrored:
    // selector, arrows, status. The external row repeats the same columns 25 units lower.
    const std::pair<juce::Component*, int> rows[] = {
        { &internalStatus1, 73 },       { &internalArrows1, 108 }, { &internalSelectors[0], 258 },
        { &internalSelectors[1], 833 }, { &internalArrows2, 983 }, { &internalStatus2, 1018 },
    };
    for (const auto& [child, x] : rows)
        helper->setScaledCentre (child, x, 364);
    const std::pair<juce::Component*, int> secondRow[] = {
        { &externalStatus1, 73 },       { &externalArrows1, 108 }, { &externalSelectors[0], 258 },
        { &externalSelectors[1], 833 }, { &externalArrows2, 983 }, { &externalStatus2, 1018 },
    };
    for (const auto& [child, x] : secondRow)
        helper->setScaledCentre (child, x, 389);

    const int middle = static_cast<int> (designWidth * 0.5f);
    helper->setScaledCentre (&balanceSlider, middle, 364);
    // The percentages stand beside the balance slider's ends, clear of it and of the choosers.
    helper->setScaledCentre (&balanceLeft, middle - 127, 364);
    helper->setScaledCentre (&balanceRight, middle + 127, 364);

    // False makes placeMarker skip its comparison. After a resize the values are the same but
    // their pixels are not, and with true the markers would stay where the old size put them.
    placeMarker (0, false);
    placeMarker (1, false);
}

juce::String CabinetV2View::getTooltip()
{
    return tooltipAt (getMouseXYRelative());
}

// Gives text only over a visible marker and an empty string elsewhere.
juce::String CabinetV2View::tooltipAt (juce::Point<int> viewPoint) const
{
    for (const auto& marker : markers)
        if (marker->isVisible() && CabinetMicPad::isInsideDrawn (*marker, viewPoint))
            return markerTip;
    return {};
}

// Refresh passes true, so that a marker is moved only when its place or distance has changed;
// layout passes false, which neither reads nor updates the remembered state.
void CabinetV2View::placeMarker (int c, bool remember)
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    // Only the display is limited here. A stored Y below the part of the pad this view shows
    // appears at the limit, and the parameter keeps its value.
    const auto shown =
        shownPosition (pads[c], { valueOf (parameterIndex (c, xParameter)), valueOf (parameterIndex (c, yParameter)) });
    const float distance = valueOf (parameterIndex (c, distanceParameter));
    auto& state = padStates[c];
    if (remember)
    {
        // Distance sets the marker's scale, and JUCE scales about the parent's origin, so a new
        // distance needs a new placement even when X and Y stand still.
        if (distance == state.lastDistance && shown.y == state.lastY && shown.x == state.lastX)
            return;
        state.lastX = shown.x;
        state.lastY = shown.y;
        state.lastDistance = distance;
    }
    const auto place = markerPlace (pads[c], shown);
    helper->setScaledCentre (markers[(size_t) c].get(), place.x, place.y);
}

// Works in a fixed order: read power and mode, set values, match the selectors to the metadata,
// place the markers, enable what applies, and dim last, since dimming reads the enabled state.
void CabinetV2View::refresh()
{
    bool on[2], internal[2];
    for (int c = 0; c < 2; ++c)
    {
        on[c] = PedalPanelFrame::isOn (valueOf (parameterIndex (c, statusParameter)));
        internal[c] = metadataText (modeKeys[c]) == internalMode;
    }

    SliderMidiAware* levels[] = { &levelSlider1, &levelSlider2 };
    DrawableButtonMidiAware* phases[] = { &phaseButton1, &phaseButton2 };
    for (int c = 0; c < 2; ++c)
    {
        // Silent like the other setters here: these values come from the host and must not go back
        // to it as user changes.
        for (int k = 0; k < 5; ++k)
            knobs[(size_t) (5 * c + k)]->setValue (valueOf (parameterIndex (c, distanceParameter) + k),
                                                   juce::dontSendNotification);
        levels[c]->setValue (valueOf (parameterIndex (c, levelParameter)), juce::dontSendNotification);
        phases[c]->setToggleState (PedalPanelFrame::isOn (valueOf (parameterIndex (c, phaseParameter))),
                                   juce::dontSendNotification);
    }
    balanceSlider.setValue (valueOf (balanceIndex), juce::dontSendNotification);

    // The space becomes a line break, so a text such as -6 dB takes two lines in the narrow label.
    // The label keeps its text when the parameter is missing.
    for (int c = 0; c < 2; ++c)
        if (auto* parameter = getHostParameter (parameterIndex (c, levelParameter)))
            levelLabels[c].setText (parameter->getCurrentValueAsText().replaceCharacter (' ', '\n'),
                                    juce::dontSendNotification);
    const float balance = valueOf (balanceIndex);
    // A balance of 0.25 reads 75% on the left and 25% on the right. Halves round to the even
    // number by default, so 0.125 gives 88% and 12%, which still add up to 100.
    balanceLeft.setText (juce::String (static_cast<int> (std::nearbyint ((1.0f - balance) * 100.0f))) + "%",
                         juce::dontSendNotification);
    balanceRight.setText (juce::String (static_cast<int> (std::nearbyint (balance * 100.0f))) + "%",
                          juce::dontSendNotification);

    for (int c = 0; c < 2; ++c)
    {
        auto parts = cabinet (c);
        // At most one button of a pair is lit. With the cabinet off both are dark, while the mode
        // stays in the metadata.
        parts.internalStatus->setToggleState (on[c] && internal[c], juce::dontSendNotification);
        parts.externalStatus->setToggleState (on[c] && ! internal[c], juce::dontSendNotification);
        // A choice whose handler has not run yet stays shown. The stored cabinet is shown without the
        // change handler, which stores what the user chose: an echo of the stored name queued on one
        // tick would run after a preset loaded meanwhile and write the older cabinet over it.
        if (const auto stored = metadataText (internalKeys[c]);
            internalSelectors[c].getText() == settledCabinets[(size_t) c] && stored != settledCabinets[(size_t) c])
        {
            // If the settled name is A and the user has just picked B, the selector's text is B,
            // so this step is skipped until the handler has settled B. With A still shown and C
            // stored by a preset, C is taken over.
            internalSelectors[c].setText (stored, juce::dontSendNotification);
            settledCabinets[(size_t) c] = stored;
            updateMicrophoneImage (c);
        }
        // Refilling the list looks up the file and reads its folder, so it is done only when the
        // stored path differs from the remembered one.
        const auto path = metadataText (externalKeys[c]);
        if (path != rememberedPaths[(size_t) c])
            updateExternalIRSelector (c, path);
    }

    // The scale runs from 0.45 at distance 0 to 0.5 at distance 1, and is set before placeMarker
    // centres the scaled marker below.
    for (int c = 0; c < 2; ++c)
        markers[(size_t) c]->setTransform (
            juce::AffineTransform::scale (0.45f + 0.05f * valueOf (parameterIndex (c, distanceParameter))));
    for (int c = 0; c < 2; ++c)
    {
        // The marker uses only the first 0.4 of its value range, so a full angle of 1 sets it to
        // 0.4.
        markers[(size_t) c]->setValue (valueOf (parameterIndex (c, angleParameter)) * 0.4f, juce::dontSendNotification);
        placeMarker (c, true);
    }

    // Distance, angle, marker, speaker and the internal selector apply only to the internal mode,
    // and the external selector only to the external one. Resonance, the two filters, level and
    // phase apply in both and follow the power alone.
    for (int c = 0; c < 2; ++c)
    {
        auto parts = cabinet (c);
        const bool internalOn = on[c] && internal[c];
        const bool externalOn = on[c] && ! internal[c];
        for (juce::Component* child :
             std::initializer_list<juce::Component*> { parts.knobs[0], parts.knobs[1], parts.internalSelector,
                                                       parts.internalArrows, parts.marker, parts.speaker })
            child->setEnabled (internalOn);
        parts.externalSelector->setEnabled (externalOn);
        parts.externalArrows->setEnabled (externalOn);
        for (juce::Component* child : std::initializer_list<juce::Component*> {
                 parts.knobs[2], parts.knobs[3], parts.knobs[4], parts.level, parts.phase })
            child->setEnabled (on[c]);
        // Captions take their state from the finished state of their knobs, so these lines must
        // stay below the ones that enable the knobs.
        for (int k = 0; k < 5; ++k)
            parts.captions[k]->setEnabled (parts.knobs[k]->isEnabled());
        parts.levelLabel->setEnabled (parts.level->isEnabled());
    }
    // The balance works as long as either cabinet is on, and its two percentages follow it.
    balanceSlider.setEnabled (on[0] || on[1]);
    balanceLeft.setEnabled (balanceSlider.isEnabled());
    balanceRight.setEnabled (balanceSlider.isEnabled());

    // The knobs, sliders, markers and speakers show their disabled state through transparency.
    for (auto& knob : knobs)
        setDimmed (*knob);
    for (auto* slider : { &levelSlider1, &levelSlider2, &balanceSlider })
        setDimmed (*slider);
    for (int c = 0; c < 2; ++c)
    {
        setDimmed (*markers[(size_t) c]);
        setDimmed (speakers[c]);
    }
}

// Only the four status buttons need handling here; a click on any other button falls through.
void CabinetV2View::buttonClicked (juce::Button* button)
{
    if (button == &internalStatus1 || button == &externalStatus1)
        onStatusClicked (0, button == &internalStatus1);
    else if (button == &internalStatus2 || button == &externalStatus2)
        onStatusClicked (1, button == &internalStatus2);
}

// A click on a lit button turns the cabinet off and leaves its mode stored. A click on a dark one
// selects that mode and turns the cabinet on if needed: with internal lit, clicking external
// changes the mode and leaves the status parameter untouched.
void CabinetV2View::onStatusClicked (int c, bool internal)
{
    auto parts = cabinet (c);
    auto* clicked = internal ? parts.internalStatus : parts.externalStatus;
    auto* other = internal ? parts.externalStatus : parts.internalStatus;
    // JUCE has already flipped the button, so a state of off means that it was lit before the
    // click.
    if (! clicked->getToggleState())
    {
        writeInOwnGesture (*this, parameterIndex (c, statusParameter), 0.0f);
        return;
    }
    // The mode is stored before the power is switched on, so the cabinet does not come on in the
    // mode the user just left. A mode that is already stored is not written again.
    const juce::String mode (internal ? internalMode : externalMode);
    if (metadataText (modeKeys[c]) != mode)
        writeMetadata (modeKeys[c], mode);
    if (valueOf (parameterIndex (c, statusParameter)) < 0.5f)
        writeInOwnGesture (*this, parameterIndex (c, statusParameter), 1.0f);
    // Darkens the partner at once. The next refresh sets both buttons from what is stored, so a
    // refused mode change does not stay on display.
    other->setToggleState (false, juce::dontSendNotification);
}

// The lists of internal cabinets are brought up to date when the view is shown, not on every
// refresh; hiding the view does nothing.
void CabinetV2View::onVisibilityChanged()
{
    if (! isVisible())
        return;
    for (auto& selector : internalSelectors)
        selector.updateItems();
    for (int c = 0; c < 2; ++c)
    {
        const auto name = metadataText (internalKeys[c]);
        // The text goes in after the items have been updated, and settledCabinets gets the same
        // name, so the next refresh finds the two equal and does not mistake the name for a
        // pending choice.
        internalSelectors[c].setText (name, juce::dontSendNotification);
        settledCabinets[(size_t) c] = name;
    }
    updateMicrophoneImage (0);
    updateMicrophoneImage (1);
}

// Marks the choice as settled before storing it. If the store refuses it, the selector and
// settledCabinets agree on the new name while the metadata still holds the old one, and the next
// refresh puts the old one back.
void CabinetV2View::onInternalCabinetChanged (int c)
{
    const auto name = internalSelectors[c].getText();
    settledCabinets[(size_t) c] = name;
    // Refresh shows the stored cabinet through this handler: writing it back unchanged would record
    // an undo action and, after an undo, drop the redo step.
    if (metadataText (internalKeys[c]) != name)
        writeMetadata (internalKeys[c], name);
    // Comes after the write because the picture is chosen from the stored name, not from the
    // selector.
    updateMicrophoneImage (c);
}

// Looks for a microphone number anywhere in the name, and the first row that matches wins, so the
// row order matters: a name with both 57 and 121 gets the picture for 57. A name with none of the
// numbers gets that picture too.
const char* CabinetV2View::microphonePictureFor (const juce::String& cabinetName)
{
    static const std::pair<const char*, const char*> pictures[] = {
        { "57", "KnobMicrophonePointerSM57Tilted.png" },   { "87", "KnobMicrophonePointerU87.png" },
        { "121", "KnobMicrophonePointerR121.png" },        { "421", "KnobMicrophonePointerMD421Tilted.png" },
        { "184", "KnobMicrophonePointerKM184Tilted.png" }, { "112", "KnobMicrophonePointerD112.png" },
        { "52", "KnobMicrophonePointerB52.png" },
    };
    for (const auto& [number, picture] : pictures)
        if (cabinetName.contains (number))
            return picture;
    return "KnobMicrophonePointerSM57Tilted.png";
}

void CabinetV2View::updateMicrophoneImage (int c)
{
    auto& marker = *markers[(size_t) c];
    marker.setFilmStrip (CorvaneResourceLoader::getImage (microphonePictureFor (metadataText (internalKeys[c]))), 45);
    marker.repaint();
    // Frames of another strip may differ in size, so the view is laid out again to centre the
    // marker for the new picture.
    resized();
}

// Judges the text alone and touches no file system. It is needed beside the test for an absolute
// path, because a name such as //server/a.wav begins with a slash and can pass that test.
bool CabinetV2View::isNetworkPath (const juce::String& path)
{
    return path.startsWith ("//") || path.startsWith ("\\\\") || path.contains ("://");
}

juce::String CabinetV2View::revealItemText()
{
#if JUCE_MAC
    return "Show in Finder";
#else
    return "Show in Explorer";
#endif
}

// Rebuilds the whole list for a path. An empty path or one that cannot be used leaves just the
// Load item and a message; an existing local file adds the .wav files of its folder, Remove and
// the reveal item.
void CabinetV2View::updateExternalIRSelector (int c, const juce::String& path)
{
    auto& selector = externalSelectors[c];
    // Cleared silently, since a notification would run onExternalIRChanged in the middle of the
    // rebuild.
    selector.clear (juce::dontSendNotification);
    selector.addItem ("Load...", loadItem);
    // Network names are never looked up: a stored preset must not make the view reach out.
    const bool local = ! path.isEmpty() && ! isNetworkPath (path) && juce::File::isAbsolutePath (path);
    // A File is made from the path only when it is absolute, as JUCE requires; any other path
    // gives an empty File that is not looked up.
    const juce::File file = local ? juce::File (path) : juce::File();
    if (path.isEmpty())
        selector.setTextWhenNothingSelected (noFileText);
    else if (! local || ! file.existsAsFile())
        selector.setTextWhenNothingSelected (missingFileText);
    else
    {
        selector.addSeparator();
        juce::StringArray names;
        // Lists the folder itself without its subfolders. Names lose their extension here, and
        // onExternalIRChanged builds the path again from the folder, the name and .wav.
        for (const auto& found : file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.wav"))
            names.add (found.getFileNameWithoutExtension());
        // Natural order puts IR 2 before IR 10. Sorting comes before the ids are given, so ids and
        // list positions rise together.
        names.sortNatural();
        int id = firstFileItem;
        for (const auto& name : names)
            selector.addItem (name, id++);
        selector.addSeparator();
        selector.addItem ("Remove", removeItem);
        selector.addItem (revealItemText(), revealItem);
        // A stored response the cabinet refuses (a preset or session made elsewhere) is named as
        // refused, with the reason, never as if it played.
        const auto refusal = processor.programState().validateProgramMetadata (
            Norvex::String (externalKeys[c]), Norvex::Variant (Norvex::juce_ext::fromJuce (path)));
        selector.setTooltip (refusal.failed() ? Norvex::juce_ext::toJuce (refusal.getMessage()) : juce::String());
        // A refused file leaves nothing selected, so the message stands in place of a name.
        // Otherwise setText selects the item with that name, without running the handler.
        if (refusal.failed())
            selector.setTextWhenNothingSelected (refusedFileText);
        else
            selector.setText (file.getFileNameWithoutExtension(), juce::dontSendNotification);
    }
    // Remembered in every case, also for an empty or missing file, so that refresh does not repeat
    // the lookup while the stored path stays the same.
    rememberedPaths[(size_t) c] = path;
    auto& arrows = c == 0 ? externalArrows1 : externalArrows2;
    // Load, Remove and the reveal item are not files, and separators are not counted. Five files
    // make 8 items, so the range runs from 1 to 5, the list positions of the files after Load at
    // 0. With Load alone the upper end is -2, below the lower one.
    arrows.setCycleRange (1, selector.getNumItems() - 3);
}

// Commands and files share one list, so picking a command leaves its text in the box. The command
// branches therefore end by rebuilding the list from the stored path, which brings back the
// response's name or message. An id of 0, no selection, does nothing.
void CabinetV2View::onExternalIRChanged (int c)
{
    auto& selector = externalSelectors[c];
    const char* key = externalKeys[c];
    const int id = selector.getSelectedId();
    if (id == loadItem)
    {
        const juce::Component::SafePointer<CabinetV2View> safeThis (this);
        const auto chosen = chooseImpulseResponse ? chooseImpulseResponse() : juce::File();
        // The chooser is modal: the editor may have closed meanwhile.
        if (safeThis == nullptr)
            return;
        // A cancelled dialog gives no existing file, so nothing is written and the line below just
        // restores the display.
        if (chosen.existsAsFile())
            writeMetadata (key, chosen.getFullPathName());
        updateExternalIRSelector (c, metadataText (key));
    }
    else if (id == removeItem)
    {
        // Stores an empty path, for which the rebuilt selector says that no file is selected.
        writeMetadata (key, {});
        updateExternalIRSelector (c, metadataText (key));
    }
    else if (id == revealItem)
    {
        const auto path = metadataText (key);
        // The path is read and tested again at this point, because the metadata may have changed
        // since the list was built.
        if (! isNetworkPath (path) && juce::File::isAbsolutePath (path) && revealFile)
            revealFile (juce::File (path));
        updateExternalIRSelector (c, metadataText (key));
    }
    else if (id >= firstFileItem)
    {
        const auto path = metadataText (key);
        if (isNetworkPath (path) || ! juce::File::isAbsolutePath (path))
            return;
        // The new file is taken from the folder of the path stored now: with /irs/a.wav stored,
        // choosing b writes /irs/b.wav.
        writeMetadata (key,
                       juce::File (path).getParentDirectory().getFullPathName() + "/" + selector.getText() + ".wav");
        // A refused response leaves the entry as it was: the selector shows what plays.
        updateExternalIRSelector (c, metadataText (key));
    }
}

// Tests the marker's rectangle as drawn, including its scale. Where two markers overlap the first
// cabinet wins; -1 means that neither is under the point.
int CabinetV2View::markerUnder (juce::Point<int> at) const
{
    for (int c = 0; c < 2; ++c)
        if (isInsideDrawn (*markers[(size_t) c], at))
            return c;
    return -1;
}

// The press decides which pad a drag belongs to. The flag stays set until the release, so the drag
// goes on when the pointer leaves the marker. A press elsewhere starts nothing.
void CabinetV2View::mouseDown (const juce::MouseEvent& event)
{
    const int c = markerUnder (event.getPosition());
    if (c < 0)
        return;
    auto& state = padStates[c];
    state.angleAtPress = valueOf (parameterIndex (c, angleParameter));
    if (event.mods.isLeftButtonDown())
        state.positionDrag = true;
    else if (event.mods.isRightButtonDown())
        state.angleDrag = true;
}

void CabinetV2View::mouseDrag (const juce::MouseEvent& event)
{
    const double r = ratio();
    for (int c = 0; c < 2; ++c)
    {
        auto& state = padStates[c];
        if (state.angleDrag)
        {
            // Relative to the press: at ratio 1 a drag of 71 pixels covers the whole range, and up
            // raises the angle because screen Y grows downwards. From 0.2, a drag of 35 pixels up
            // gives 0.69.
            gestures.write (parameterIndex (c, angleParameter),
                            state.angleAtPress - dragShare ((float) event.getDistanceFromDragStartY(), 71.0f, r));
            // Set by any drag event of this kind, even one that leaves the value alone, so the
            // release does not open the menu.
            state.angleChanged = true;
        }
        else if (state.positionDrag)
        {
            // Absolute, unlike the angle: the marker's centre goes to the pointer, limited to the
            // view's height and the pad's circle.
            const auto position = positionAt (pads[c], event.getPosition(), r);
            gestures.write (parameterIndex (c, xParameter), position.x);
            gestures.write (parameterIndex (c, yParameter), position.y);
        }
    }
}

void CabinetV2View::mouseUp (const juce::MouseEvent& event)
{
    // The gestures end before a menu can open, so none stays open while the menu waits for an
    // answer.
    gestures.endAll();
    const bool menuClick = event.mods.isPopupMenu() || event.mods.isCtrlDown();
    if (menuClick)
        for (int c = 0; c < 2; ++c)
            if (! padStates[c].angleChanged && isInsideDrawn (*markers[(size_t) c], event.getPosition()))
            {
                showLearnMenu (c);
                break;
            }
    // Cleared for both pads whatever lay under the pointer, but only after the menu test has read
    // angleChanged.
    for (auto& state : padStates)
        state.positionDrag = state.angleDrag = state.angleChanged = false;
}

// Centres the marker and sets distance and angle to 0. Each value has a gesture of its own, apart
// from those of a drag, and is sent even when the parameter already holds it.
void CabinetV2View::mouseDoubleClick (const juce::MouseEvent& event)
{
    const int c = markerUnder (event.getPosition());
    if (c < 0)
        return;
    writeInOwnGesture (*this, parameterIndex (c, xParameter), 0.5f);
    writeInOwnGesture (*this, parameterIndex (c, yParameter), 0.5f);
    writeInOwnGesture (*this, parameterIndex (c, distanceParameter), 0.0f);
    writeInOwnGesture (*this, parameterIndex (c, angleParameter), 0.0f);
}

// Returns at once and keeps the cabinet number for the callback, so the learned index belongs to
// the marker that was clicked. A dismissed menu gives no request and nothing is sent.
void CabinetV2View::showLearnMenu (int c)
{
    // The host may close the editor while the menu is open.
    showMenu (learnMenu(), juce::PopupMenu::Options(),
              [safeThis = juce::Component::SafePointer<CabinetV2View> (this), c] (int result)
              {
                  if (safeThis == nullptr)
                      return;
                  if (const auto request =
                          learnRequestFor (result, parameterIndex (c, xParameter), parameterIndex (c, yParameter)))
                      safeThis->processor.getLearnListener().midiLearnRequested (*request);
              });
}
