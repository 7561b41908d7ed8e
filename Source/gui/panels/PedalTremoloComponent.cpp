/*
 * Runs a tremolo panel whose knobs, captions and positions change with the model stored in the
 * program. Choosing a model stores it, looks up its row in modelFaces, sets visibility and
 * readouts from that row and lays the panel out again; a refresh follows the program and the sync
 * switch instead. Rate and Tempo share one place and take turns by the sync switch. Taps become a
 * rate in hertz that goes to the engines first and then to the host.
 */
#include "gui/panels/PedalTremoloComponent.h"

#include "common/core/ControlMap.h"
#include "common/images/CorvaneResourceLoader.h"
#include "gui/host/EditorHost.h"
#include "gui/host/HostAdapter.h"
#include "gui/host/RigMonitor.h"

using namespace PedalPanelFrame;

// The text on the tremolo pedal's face: captions, the selector's text, arrow and outlines.
const juce::Colour tremoloPanelTextColour (0xff000000);

namespace
{
constexpr int statusIndex = ControlMap::hostIndex ("Tremolo Status");
constexpr int rateIndex = ControlMap::hostIndex ("Tremolo Rate");
constexpr int bpmSyncIndex = ControlMap::hostIndex ("TremoloBpmSync");
// The rate as the plain and the multimode tremolo take it.
constexpr int plainRateParameter = ControlMap::hostControl ("Tremolo Rate").receiverParameter;
constexpr int multimodeRateParameter = ControlMap::hostControl ("Tremolo Rate").twinParameter;
constexpr const char* digitalModel = "TremoloModelDigital";
const NumericMapper digitalRate { 0, 2, "Hz", 1, 10 };
// The Rate knob's readout spans 1 to 10 Hz for the digital model and 0.01 to 100 Hz for the other
// three.
const NumericMapper multimodeRate { 1, 2, "Hz", 0.01f, 100 };

// What a model shows and where: the Rate and Tempo point, Depth, Phase, Assignable 1.
struct ModelFace
{
    const char* model;
    bool phaseShown;
    bool assignableShown;
    // onModelChanged dereferences this for a row it finds, so each row of modelFaces needs a
    // mapper; only unknownModel has none.
    const NumericMapper* rateMapper;
    // Null when the model has no knob that acts as a switch. Otherwise phaseShown picks the knob
    // that gets the texts: Phase when true, Assignable 1 when false.
    const Norvex::ParameterTextToValueMapper& (*switchTexts)(); // Phase (Pump) or Assignable 1
    const char* assignableCaption;
    DesignX rateX;
    int rowY;
    DesignX depthX;
    DesignX phaseX;
    int phaseY;
    DesignX assignableX;
    int assignableY;
};

// The place given to a knob the model doesn't show: it is still laid out, at the design's left
// edge, but stays hidden.
constexpr DesignX origin = fixedAt (0.0f);

// The three models with a third knob put it at y 59 in the centre and the Rate and Depth row at
// 117; the digital model has only the row, at 93. With the caption 35 below and the readout 40
// above, a row at 117 has its caption at 152 and its readout at 77.
const ModelFace modelFaces[] = {
    { digitalModel, false, false, &digitalRate, nullptr, nullptr, fromCentre (-38), 93, fromCentre (38), origin, 0,
      origin, 0 },
    { "TremoloModelPump", true, false, &multimodeRate, PedalSwitchTexts::phases, nullptr, fromCentre (-38), 117,
      fromCentre (38), fromCentre (0), 59, origin, 0 },
    { "TremoloModelVintage", false, true, &multimodeRate, PedalSwitchTexts::types, "TYPE", fromCentre (-38), 117,
      fromCentre (38), origin, 0, fromCentre (0), 59 },
    { "TremoloModelDoppler", false, true, &multimodeRate, PedalSwitchTexts::directions, "DIR.", fromCentre (-38), 117,
      fromCentre (38), origin, 0, fromCentre (0), 59 },
};

// Gives layoutForCurrentModel positions when the program's model has no row. It is never used to
// set readouts, so its null pointers are not followed.
const ModelFace unknownModel { "", false, false, nullptr, nullptr, nullptr, origin, 0, origin, origin, 0, origin, 0 };

// The time source handed to clock in the constructor; buttonClicked reads the time of each tap
// through it.
int64_t wallClockMillis()
{
    return juce::Time::currentTimeMillis();
}
} // namespace

const PedalTable& PedalTremoloComponent::getTable()
{
    const NumericMapper percent { 0, 0, "%", 0, 100 };
    // The order of knobs and captions is the order of the names that index them (rate, depth,
    // tempo and so on), so a new entry has to match those names. No positions are given here
    // because layoutForCurrentModel sets them for the current model.
    static const PedalTable table {
        .background = "PedalTremoloBlank.png",
        .statusIndex = statusIndex,
        .knobs = { { .parameter = rateIndex, .mapper = digitalRate },
                   { .parameter = ControlMap::hostIndex ("Tremolo Depth"), .mapper = percent },
                   { .parameter = ControlMap::hostIndex ("TremoloTempo"), .panelText = true },
                   { .parameter = ControlMap::hostIndex ("TremoloPhase"), .mapper = percent },
                   { .parameter = ControlMap::hostIndex ("TremoloAssignable1"), .mapper = percent },
                   { .parameter = ControlMap::hostIndex ("TremoloAssignable2"), .mapper = percent },
                   { .parameter = ControlMap::hostIndex ("TremoloAssignable3"), .mapper = percent } },
        .captions = { centredCaption ("TREMOLO", tremoloPanelTextColour, 24, 130),
                      centredCaption ("RATE", tremoloPanelTextColour), centredCaption ("DEPTH", tremoloPanelTextColour),
                      centredCaption ("PHASE", tremoloPanelTextColour), centredCaption ("PRM1", tremoloPanelTextColour),
                      centredCaption ("PRM2", tremoloPanelTextColour), centredCaption ("PRM3", tremoloPanelTextColour),
                      centredCaption ("BPM", tremoloPanelTextColour, 9),
                      centredCaption ("POWER", tremoloPanelTextColour),
                      centredCaption ("TAP TEMPO", tremoloPanelTextColour),
                      centredCaption ("SYNC", tremoloPanelTextColour, 9) },
    };
    return table;
}

PedalTremoloComponent::PedalTremoloComponent (EditorHost& processorIn, const juce::String& componentName)
    : PedalPanel (processorIn, componentName, getTable()), processor (processorIn),
      tapButton (CorvaneResourceLoader::getImage ("ButtonFootswitchV3.png"), {}),
      bpmSyncSwitch (CorvaneResourceLoader::getImage ("ButtonMetalToggleHorizontal.png"), true, {}),
      models (applicationOf (processorIn), "TremoloModel"), clock (wallClockMillis)
{
    // Captions are added first and so lie behind the controls; the selector comes after the knobs
    // and so lies in front of them.
    buildCaptions (*this, parts);
    addLed (*this, parts);
    bindFootswitch (*this, parts);
    addMakeVisibleAndBind (bpmSyncSwitch, bpmSyncIndex, -1);
    addAndMakeVisibleAndListen (tapButton, -1);
    bindKnobs (*this, parts);
    addAndMakeVisible (models.selector, -1);
    // The second text of each entry is what the program stores and what modelFaces is searched
    // for, so an entry added here needs a row there with the same text.
    models.fill ({ { 1, "TremoloModelDigital", "Digital" },
                   { 2, "TremoloModelPump", "Pump" },
                   { 3, "TremoloModelVintage", "Vintage" },
                   { 4, "TremoloModelDoppler", "Doppler" } },
                 [this] { onModelChanged(); });
    models.applyStyle (juce::Colour (0xff97bd58), tremoloPanelTextColour, juce::Colour (0xff507925));

    attachValueLabels (parts);
    // The tempo knob's table row leaves its text to the panel, so its readout is attached here
    // with the note divisions as its texts.
    parts.knobs[tempo]->setValueLabel (parts.labels[tempo].get(), PedalSwitchTexts::tempoDivisions());
    addValueLabels (*this, parts);

    learnFootswitch (parts, processor.getLearnListener());
    bpmSyncSwitch.setMidiLearnListener (&processor.getLearnListener(), learnTargetFor (bpmSyncIndex));
    learnKnobs (parts, processor.getLearnListener());
    // A control learned on the tap button becomes a tap binding of the rate.
    tapButton.setMidiLearnListener (&processor.getLearnListener(), tapTargetFor (rateIndex, 0.01f, 100.0f));

    // Comes last because setting the design size lays the panel out, and that layout touches the
    // tap button, the sync switch, the selector and the readouts.
    PedalPanelFrame::enableResizing (*this, parts);
}

PedalTremoloComponent::~PedalTremoloComponent() = default;

void PedalTremoloComponent::buttonClicked (juce::Button* button)
{
    if (button != &tapButton)
        return;
    // Created on the first tap and then kept, so that later taps are measured against earlier
    // ones.
    if (tapTempo == nullptr)
        tapTempo = std::make_unique<Norvex::TapTempo>();
    double meanMs = 0.0;
    // Until the taps yield a mean interval, nothing is sent. A mean of 500 ms gives 1000 / 500 = 2
    // Hz.
    if (! tapTempo->tap (clock(), meanMs))
        return;

    // One cycle per tapped beat, into every engine; each limits it to its own range.
    const auto hertz = static_cast<float> (1000.0 / meanMs);
    // The engines have the new rate from here on, even if the host parameter turns out to be
    // missing below. The returned rates are the ones each engine holds after limiting.
    const auto rates = processor.getRigMonitor().setTremoloRate (multimodeRateParameter, plainRateParameter, hertz);

    auto* parameter = getHostParameter (rateIndex);
    if (parameter == nullptr)
        return;
    // Begin and end frame the change so that the host records the tap as one complete edit.
    parameter->beginChangeGesture();
    // The host takes the rate as the engine that plays the program's model holds it.
    const bool digital = models.getProgramModel() == digitalModel;
    parameter->setValueNotifyingHost (digital ? rates.plain : rates.multimode);
    parameter->endChangeGesture();
}

// The base class refreshes what the table describes. The sync switch and the selector are members
// outside the table, so they are brought up to date here, the switch without a notification that
// would send its value back.
void PedalTremoloComponent::refresh()
{
    PedalPanel::refresh();
    bpmSyncSwitch.setToggleState (isOn (valueOf (*this, bpmSyncIndex)), juce::dontSendNotification);
    if (models.followProgram())
        layoutForCurrentModel();
    // Runs on every refresh, so a sync change coming from the host swaps the two knobs. No new
    // layout is needed for that, since both already sit on the same point.
    showRateOrTempo();
}

// Sync on shows Tempo and dims and disables the tap button, as a tapped rate has no use then; sync
// off shows Rate. A value of exactly 0.5 counts as on.
void PedalTremoloComponent::showRateOrTempo()
{
    const bool synced = isOn (valueOf (*this, bpmSyncIndex));
    tapButton.setEnabled (! synced);
    tapButton.setAlpha (synced ? 0.4f : 1.0f);
    parts.knobs[rate]->setVisible (! synced);
    parts.knobs[tempo]->setVisible (synced);
}

void PedalTremoloComponent::onModelChanged()
{
    const ModelMapper* chosen = models.takeSelection();
    if (chosen == nullptr)
        return;
    // Stored before the lookup below, which reads the model back from the program.
    models.store (*chosen);

    if (const ModelFace* face = findModelFace (modelFaces, models.getProgramModel()))
    {
        const bool synced = isOn (valueOf (*this, bpmSyncIndex));
        parts.knobs[depth]->setVisible (true);
        parts.knobs[rate]->setVisible (! synced);
        parts.knobs[tempo]->setVisible (synced);
        parts.knobs[assignable2]->setVisible (false);
        parts.knobs[assignable3]->setVisible (false);
        parts.knobs[phase]->setVisible (face->phaseShown);
        parts.knobs[assignable1]->setVisible (face->assignableShown);
        // A knob used as a switch shows one position per text.
        if (face->switchTexts != nullptr)
        {
            // Pump shows Phase, so Phase gets the texts; Vintage and Doppler show Assignable 1
            // instead. Digital has no texts and skips this block.
            const Knob switchKnob = face->phaseShown ? phase : assignable1;
            const auto& texts = face->switchTexts();
            parts.knobs[switchKnob]->setNumberOfSteps (texts.slices.size());
            remapReadout (parts, switchKnob, texts);
        }
        remapReadout (parts, rate, numericMapper (*face->rateMapper));
        // A model without a caption text leaves the old one in place, which is not seen because
        // Assignable 1 is hidden for it.
        if (face->assignableCaption != nullptr)
            parts.captions[assignable1Caption]->setText (face->assignableCaption, juce::dontSendNotification);
    }

    // Captions copy the visibility flags of their knobs, so this has to follow the block above.
    // Rate and Tempo share the RATE caption, which shows when either knob does.
    parts.captions[phaseCaption]->setVisible (parts.knobs[phase]->isVisible());
    parts.captions[rateCaption]->setVisible (parts.knobs[rate]->isVisible() || parts.knobs[tempo]->isVisible());
    parts.captions[depthCaption]->setVisible (parts.knobs[depth]->isVisible());
    // Relies on the three assignable knobs, and likewise their captions, having consecutive
    // indices.
    for (int i = 0; i < 3; ++i)
        parts.captions[(size_t) (assignable1Caption + i)]->setVisible (
            parts.knobs[(size_t) (assignable1 + i)]->isVisible());

    layoutForCurrentModel();
}

void PedalTremoloComponent::layoutComponents()
{
    if (! hasDesign (*this))
        return;
    scaleControls (parts);
    bpmSyncSwitch.setTransform (juce::AffineTransform::scale (0.35f));
    tapButton.setTransform (juce::AffineTransform::scale (0.175f));
    // Only the size is set here and the position is kept; placing the selector by its centre
    // afterwards needs the final size.
    models.selector.setBounds (models.selector.getX(), models.selector.getY(), 130, 18);
    layoutForCurrentModel();
}

// Moves every child for the program's model but changes no visibility. It is called on a resize,
// on a model choice and when a refresh finds that the program's model changed.
void PedalTremoloComponent::layoutForCurrentModel()
{
    if (! hasDesign (*this))
        return;
    const auto place = [this] (juce::Component& child, DesignX x, int y) { placeAt (*this, child, x, y); };

    place (parts.footswitch, fromCentre (-38), 235);
    place (*parts.captions[powerCaption], fromCentre (-38), 263);
    place (tapButton, fromCentre (38), 235);
    place (*parts.captions[tapCaption], fromCentre (38), 263);
    place (parts.led, fromCentre (0), 235);
    place (models.selector, fromCentre (0), 172);
    models.keepReadable();
    place (*parts.captions[titleCaption], fromCentre (0), 195);
    place (bpmSyncSwitch, fromCentre (0), 215);
    // Both words start on the switch's centre, which settles their height; placeBeside then moves
    // them to either side.
    for (auto which : { bpmSyncCaption, syncWordCaption })
        place (*parts.captions[which], fromCentre (0), 215);
    // The switch between the two words of its caption.
    placeBeside (*this, *parts.captions[bpmSyncCaption], *parts.captions[syncWordCaption], bpmSyncSwitch);

    // The model is read from the program rather than the selector, so the layout also fits a
    // program that was just loaded.
    const ModelFace* found = findModelFace (modelFaces, models.getProgramModel());
    const ModelFace& face = found != nullptr ? *found : unknownModel;
    placeCaptionedKnob (*this, parts, depth, parts.captions[depthCaption].get(), face.depthX, face.rowY);
    placeCaptionedKnob (*this, parts, rate, parts.captions[rateCaption].get(), face.rateX, face.rowY);
    // No caption is passed because the rate's caption, placed just above, serves this knob too.
    placeCaptionedKnob (*this, parts, tempo, nullptr, face.rateX, face.rowY);
    placeCaptionedKnob (*this, parts, phase, parts.captions[phaseCaption].get(), face.phaseX, face.phaseY);
    placeCaptionedKnob (*this, parts, assignable1, parts.captions[assignable1Caption].get(), face.assignableX,
                        face.assignableY);
    placeCaptionedKnob (*this, parts, assignable2, parts.captions[assignable2Caption].get(), origin, 0);
    placeCaptionedKnob (*this, parts, assignable3, parts.captions[assignable3Caption].get(), origin, 0);
    // Narrowing needs the captions in their final places, and growing them to a readable size must
    // come after it, as the last step of the layout.
    narrowCaptionsToText (parts);
    keepCaptionsReadable (*this, parts);
}
