/*
 * Builds and runs the delay pedal, whose face changes with the program's model and with BPM sync.
 * A constant table lists its knobs and captions, and a second one, modelFaces, says what each
 * model shows and where. Choosing a model stores it in the program, then sets visibility, captions
 * and positions from that model's row. refresh goes the other way, from parameters and program to
 * the controls. Taps write the delay time parameter, and showDelayTime swaps the Time and Tempo
 * controls, which share one place.
 */
#include "gui/panels/PedalDelayComponent.h"

#include "common/core/ControlMap.h"
#include "common/images/CorvaneResourceLoader.h"
#include "framework/program/ParameterTextToValueMapper.h"
#include "gui/controls/TempoDivisionNames.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/host/EditorHost.h"
#include "gui/host/HostAdapter.h"

#include <algorithm>

using namespace PedalPanelFrame;

// The text on the delay pedal's face: captions, displays, the selector's text, arrow and outlines.
const juce::Colour DelayPanelTextColour (0xff000000);

namespace
{
constexpr juce::uint32 faceColour = 0xff89a7aa;      // displays and selector
constexpr juce::uint32 highlightColour = 0xff456675; // the selector's highlighted item
constexpr int statusIndex = ControlMap::hostIndex ("Delay Status");
constexpr int timeIndex = ControlMap::hostIndex ("Delay Delay Time");
constexpr int tempoIndex = ControlMap::hostIndex ("Delay Delay Tempo");
constexpr int bpmSyncIndex = ControlMap::hostIndex ("Delay BPM Sync");
constexpr int positionIndex = ControlMap::hostIndex ("Delay Position");
constexpr const char* metadataKey = "DelayModel";

// Leaves image, scale and position at KnobRow's defaults, because layoutForCurrentModel places
// these knobs according to the model.
KnobRow delayKnob (int parameter, NumericMapper mapper)
{
    return { .parameter = parameter, .mapper = mapper };
}

// What a model shows, what it calls and ranges the assignable knobs, and where its knobs stand.
struct ModelFace
{
    // Has to equal one of the names given to models.fill in the constructor, since the row is
    // looked up by the model stored in the program.
    const char* model;
    bool modulation;
    bool filters;
    bool assignables[3];
    // When false, assignable1Mapper is not applied and the readout keeps the range it had before.
    bool rangesAssignable1;
    NumericMapper assignable1Mapper;
    const char* assignableCaptions[3]; // null: unchanged
    // Shared by Mix, Time, Tempo and Feedback: 74 leaves room for a second row of knobs at 145,
    // 109 suits a model with a single row.
    int rowY;
    DesignX mixX, timeX, feedbackX;
    DesignX assignableX[3];
    int assignableY[3];
};

// Filler for knobs that a model hides, so their position does not matter.
constexpr DesignX origin = fixedAt (0.0f);

// The values are positional and must follow the member order of ModelFace. In the Cassette row the
// assignables stand at 65, -65 and 0, so from left to right the lower row reads FLUTTER, CLIP, LP
// FILTER.
const ModelFace modelFaces[] = {
    { "DelayModelDigital",
      true,
      true,
      { false, false, false },
      false,
      {},
      { nullptr, nullptr, nullptr },
      74,
      fromCentre (-65),
      fromCentre (0),
      fromCentre (65),
      { origin, origin, origin },
      { 0, 0, 0 } },
    { "DelayModelAnalog",
      false,
      false,
      { true, false, false },
      true,
      { 0, 0, "Hz", 900, 4500 },
      { "LP FILTER", nullptr, nullptr },
      109,
      fromCentre (-97),
      fromCentre (-33),
      fromCentre (33),
      { fromCentre (97), origin, origin },
      { 109, 0, 0 } },
    { "DelayModelCassette",
      false,
      false,
      { true, true, true },
      true,
      { 0, 0, "Hz", 1000, 2400 },
      { "LP FILTER", "FLUTTER", "CLIP" },
      74,
      fromCentre (-65),
      fromCentre (0),
      fromCentre (65),
      { fromCentre (65), fromCentre (-65), fromCentre (0) },
      { 145, 145, 145 } },
    { "DelayModel50sEcho",
      false,
      false,
      { false, false, false },
      false,
      {},
      { nullptr, nullptr, nullptr },
      109,
      fromCentre (-65),
      fromCentre (0),
      fromCentre (65),
      { origin, origin, origin },
      { 0, 0, 0 } },
};

// Every model-dependent knob at the origin: a model the pedal does not offer, or none.
const ModelFace unknownModel {
    "",     false,  false,  { false, false, false },    false,      {}, { nullptr, nullptr, nullptr }, 0,
    origin, origin, origin, { origin, origin, origin }, { 0, 0, 0 }
};

// The division of a normalised tempo: one 21st of the range each, 1.0 the last.
juce::String divisionName (float normalised)
{
    const auto& names = getTempoDivisionNames();
    // With 21 names, 0.5 gives 10.5 and so index 10, while 1.0 gives 21, one past the end, and is
    // stepped back to 20. The jmax below keeps a negative input or an empty list from producing a
    // negative index.
    int index = static_cast<int> (normalised * static_cast<float> (names.size()));
    if (index >= names.size())
        index -= 1;
    return names[juce::jmax (0, index)];
}

// The default for the pedal's clock. System time can be set back between two taps; buttonClicked
// turns the negative interval that results into 0.
int64_t wallClockMillis()
{
    return juce::Time::currentTimeMillis();
}
} // namespace

// Static because the constructor passes the table to the base class before any member of this
// class exists.
const PedalTable& PedalDelayComponent::getTable()
{
    const NumericMapper percent { 0, 0, "%", 0, 100 };
    // Rows must stay in the order of the Knob and Caption enums, which index parts.knobs and
    // parts.captions directly. PRM1 to PRM3 are placeholders that onModelChanged overwrites for
    // models with captions of their own.
    static const PedalTable table {
        .background = "PedalDelayBlank.png",
        .statusIndex = statusIndex,
        .knobs = { delayKnob (ControlMap::hostIndex ("Delay Mix"), percent),
                   delayKnob (timeIndex, { 0, 0, "ms", 1, 2000 }),
                   { .parameter = tempoIndex, .panelText = true },
                   delayKnob (ControlMap::hostIndex ("Delay Feedback"), percent),
                   delayKnob (ControlMap::hostIndex ("Delay Mod Depth"), percent),
                   delayKnob (ControlMap::hostIndex ("Delay Mod Rate"), { 0, 1, "Hz", 0.1f, 10 }),
                   delayKnob (ControlMap::hostIndex ("Delay HPF"), { 0, 0, "Hz", 20, 1000 }),
                   delayKnob (ControlMap::hostIndex ("Delay LPF"), { 0, 1, "KHz", 1, 22.05f }),
                   delayKnob (ControlMap::hostIndex ("DelayAssignable1"), percent),
                   delayKnob (ControlMap::hostIndex ("DelayAssignable2"), percent),
                   delayKnob (ControlMap::hostIndex ("DelayAssignable3"), percent) },
        .captions = { centredCaption ("DELAY", DelayPanelTextColour, 24, 130),
                      centredCaption ("MIX", DelayPanelTextColour), centredCaption ("TIME", DelayPanelTextColour),
                      centredCaption ("FEEDBACK", DelayPanelTextColour),
                      centredCaption ("MOD DEPTH", DelayPanelTextColour),
                      centredCaption ("MOD RATE", DelayPanelTextColour),
                      centredCaption ("HP FILTER", DelayPanelTextColour),
                      centredCaption ("LP FILTER", DelayPanelTextColour), centredCaption ("PRM1", DelayPanelTextColour),
                      centredCaption ("PRM2", DelayPanelTextColour), centredCaption ("PRM3", DelayPanelTextColour),
                      centredCaption ("BPM", DelayPanelTextColour, 9), centredCaption ("PRE", DelayPanelTextColour, 9),
                      centredCaption ("POWER", DelayPanelTextColour),
                      centredCaption ("TAP TEMPO", DelayPanelTextColour),
                      centredCaption ("SYNC", DelayPanelTextColour, 9),
                      centredCaption ("POST", DelayPanelTextColour, 9) },
    };
    return table;
}

PedalDelayComponent::PedalDelayComponent (EditorHost& processorIn, const juce::String& componentName)
    : PedalPanel (processorIn, componentName, getTable()), processor (processorIn),
      tapButton (CorvaneResourceLoader::getImage ("ButtonFootswitchV3.png"), {}),
      bpmSyncSwitch (CorvaneResourceLoader::getImage ("ButtonMetalToggleHorizontal.png"), true, {}),
      positionSwitch (CorvaneResourceLoader::getImage ("ButtonMetalToggleHorizontal.png"), true, {}),
      models (applicationOf (processorIn), metadataKey), clock (wallClockMillis)
{
    buildCaptions (*this, parts);
    addLed (*this, parts);

    bindFootswitch (*this, parts);
    addMakeVisibleAndBind (bpmSyncSwitch, bpmSyncIndex, -1);
    addMakeVisibleAndBind (positionSwitch, positionIndex, -1);
    addAndMakeVisibleAndListen (tapButton, -1);
    bindKnobs (*this, parts);

    addAndMakeVisible (models.selector, -1);
    // Item ids start at 1 because juce::ComboBox uses 0 for no selection. The middle strings are
    // the keys of modelFaces; the last ones are only shown, so the Cassette model reads "Tape".
    models.fill ({ { 1, "DelayModelDigital", "Digital" },
                   { 2, "DelayModelAnalog", "Analog" },
                   { 3, "DelayModelCassette", "Tape" },
                   { 4, "DelayModel50sEcho", "'50 Echo" } },
                 [this] { onModelChanged(); });

    models.applyStyle (juce::Colour (faceColour), DelayPanelTextColour, juce::Colour (highlightColour));

    // Both displays get the same size and style because they occupy the same spot and
    // showDelayTime shows one at a time.
    for (auto* display : { &timeDisplay, &tempoDisplay })
    {
        display->setFontHeightProportion (CorvaneFonts::interBold (18.0f * 0.6f), 0.6f);
        display->setSize (60, 18);
        display->setMinimumHorizontalScale (1.0f);
        display->setJustificationType (juce::Justification::centred);
        display->setColour (juce::Label::backgroundColourId, juce::Colour (faceColour));
        display->setColour (juce::Label::textColourId, DelayPanelTextColour);
        display->setColour (juce::Label::outlineColourId, DelayPanelTextColour);
    }
    addAndMakeVisible (timeDisplay, -1);
    addAndMakeVisible (tempoDisplay, -1);

    attachValueLabels (parts);
    // Set after attachValueLabels so that this text function is the one that stays on the Tempo
    // knob: it names a note division instead of formatting a number.
    parts.knobs[tempo]->setValueLabel (parts.labels[tempo].get(),
                                       [this] (float position) { return getTempoValueText (position); });
    addValueLabels (*this, parts);

    learnFootswitch (parts, processor.getLearnListener());
    bpmSyncSwitch.setMidiLearnListener (&processor.getLearnListener(), learnTargetFor (bpmSyncIndex));
    positionSwitch.setMidiLearnListener (&processor.getLearnListener(), learnTargetFor (positionIndex));
    learnKnobs (parts, processor.getLearnListener());
    // A control learned on the tap button becomes a tap binding of the delay time.
    tapButton.setMidiLearnListener (&processor.getLearnListener(), tapTargetFor (timeIndex, 1.0f, 2000.0f));

    // Comes last because layoutComponents reaches into the captions, knobs, readouts and selector
    // created above.
    PedalPanelFrame::enableResizing (*this, parts);
}

PedalDelayComponent::~PedalDelayComponent() = default;

// Turns the time between two taps into a normalised delay time. Taps 500 ms apart give 0.25, which
// showDelayTime prints as 500 ms (0.25 * 1999 + 1, truncated). Clicks of other buttons are ignored
// here.
void PedalDelayComponent::buttonClicked (juce::Button* button)
{
    if (button != &tapButton)
        return;
    const int64_t now = clock();
    // The interval becomes the delay time: 2 seconds (or more, or the first tap) is the longest.
    float x = static_cast<float> (now - lastTapTime) / 2000.0f;
    if (x > 1.0f)
        x = 1.0f;
    // Catches zero and negative intervals alike; 0 is the shortest delay, shown as 1 ms.
    if (! (x > 0.0f))
        x = 0.0f;
    if (auto* parameter = getHostParameter (timeIndex))
    {
        // The gesture calls bracket the change so that the host can treat the tap as one complete
        // user edit.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (x);
        parameter->endChangeGesture();
    }
    // Updated on every tap, even when the interval was clamped or the parameter is absent, so a
    // third tap is measured from the second and a tap after a long pause starts a new count.
    lastTapTime = now;
}

void PedalDelayComponent::refresh()
{
    PedalPanel::refresh();
    // The switches are set without notification because they only mirror the parameters here; a
    // notification would make a refresh look like a user's click.
    bpmSyncSwitch.setToggleState (isOn (valueOf (*this, bpmSyncIndex)), juce::dontSendNotification);
    positionSwitch.setToggleState (isOn (valueOf (*this, positionIndex)), juce::dontSendNotification);
    const bool synced = isOn (valueOf (*this, bpmSyncIndex));
    // With sync on, the delay is chosen as a note division, so tapping a time is disabled and the
    // button dimmed.
    tapButton.setEnabled (! synced);
    tapButton.setAlpha (synced ? 0.4f : 1.0f);

    if (models.followProgram())
        layoutForCurrentModel();
    showDelayTime();
}

void PedalDelayComponent::showDelayTime()
{
    const bool synced = isOn (valueOf (*this, bpmSyncIndex));
    // Time and Tempo stand at the same position in every model, so exactly one of each pair may be
    // visible.
    parts.knobs[time]->setVisible (! synced);
    parts.knobs[tempo]->setVisible (synced);
    timeDisplay.setVisible (! synced);
    tempoDisplay.setVisible (synced);
    // Time uses the 1 to 2000 ms range of its knob's mapper: 0 reads 1 ms, 0.5 gives 1000.5 and
    // reads 1000 ms, 1.0 reads 2000 ms.
    if (synced)
        tempoDisplay.setText (divisionName (valueOf (*this, tempoIndex)), juce::dontSendNotification);
    else
        timeDisplay.setText (juce::String (static_cast<int> (valueOf (*this, timeIndex) * 1999.0f + 1.0f)) + " ms",
                             juce::dontSendNotification);
}

juce::String PedalDelayComponent::getTempoValueText (float) const
{
    // Goes through the same function as tempoDisplay, so the knob's readout and the display name
    // the same division.
    return divisionName (valueOf (*this, tempoIndex));
}

void PedalDelayComponent::onModelChanged()
{
    const ModelMapper* chosen = models.takeSelection();
    if (chosen == nullptr)
        return;
    // Stored before anything is looked up, because both the row search below and
    // layoutForCurrentModel ask for the program's model, not for the selector's item.
    models.store (*chosen);

    if (const ModelFace* face = findModelFace (modelFaces, models.getProgramModel()))
    {
        parts.knobs[modDepth]->setVisible (face->modulation);
        parts.knobs[modRate]->setVisible (face->modulation);
        parts.knobs[hpFilter]->setVisible (face->filters);
        parts.knobs[lpFilter]->setVisible (face->filters);
        // The index arithmetic relies on the three assignables being consecutive in Knob, and
        // likewise in Caption further down.
        for (int i = 0; i < 3; ++i)
            parts.knobs[(size_t) (assignable1 + i)]->setVisible (face->assignables[i]);
        // The same parameter reads 900 to 4500 Hz on Analog and 1000 to 2400 Hz on Cassette, so
        // the readout is remapped at each switch between them.
        if (face->rangesAssignable1)
            remapReadout (parts, assignable1, numericMapper (face->assignable1Mapper));
        for (int i = 0; i < 3; ++i)
            if (face->assignableCaptions[i] != nullptr)
                parts.captions[(size_t) (assignable1Caption + i)]->setText (face->assignableCaptions[i],
                                                                            juce::dontSendNotification);
    }

    const std::pair<Caption, Knob> captioned[] = {
        { modDepthCaption, modDepth },      { modRateCaption, modRate },         { hpFilterCaption, hpFilter },
        { lpFilterCaption, lpFilter },      { assignable1Caption, assignable1 }, { assignable2Caption, assignable2 },
        { assignable3Caption, assignable3 }
    };
    // Has to follow the setVisible calls above. isVisible reports the knob's own flag, so this
    // also works while the pedal itself is hidden.
    for (const auto& [caption, knob] : captioned)
        parts.captions[caption]->setVisible (parts.knobs[knob]->isVisible());

    // Runs after the texts have changed, since the layout narrows captions to their text and moves
    // the rows.
    layoutForCurrentModel();
}

void PedalDelayComponent::layoutComponents()
{
    if (! hasDesign (*this))
        return;
    scaleControls (parts);
    bpmSyncSwitch.setTransform (juce::AffineTransform::scale (0.35f));
    positionSwitch.setTransform (juce::AffineTransform::scale (0.35f));
    tapButton.setTransform (juce::AffineTransform::scale (0.175f));
    // Only the size is fixed here; the current position is passed back in and
    // layoutForCurrentModel then sets the real one.
    models.selector.setBounds (models.selector.getX(), models.selector.getY(), 130, 18);
    layoutForCurrentModel();
}

void PedalDelayComponent::layoutForCurrentModel()
{
    // Checked again because refresh and onModelChanged call this method directly, without passing
    // through layoutComponents.
    if (! hasDesign (*this))
        return;
    const float c = designCentre (*this);
    const auto place = [this] (juce::Component& child, DesignX x, int y) { placeAt (*this, child, x, y); };
    const auto caption = [this] (Caption which) -> juce::Component& { return *parts.captions[which]; };
    const auto readout = [this, c] (Knob knob, DesignX x, int y)
    { centreReadout (*this, *parts.labels[knob], x.resolve (c), y); };

    place (parts.footswitch, fromCentre (-97), 235);
    place (tapButton, fromCentre (97), 235);
    place (parts.led, fromCentre (-67), 235);
    place (bpmSyncSwitch, fromCentre (65), 34);
    place (positionSwitch, fromCentre (-65), 34);
    const std::pair<Knob, float> lowerRow[] = {
        { modDepth, -97.0f }, { modRate, -33.0f }, { hpFilter, 33.0f }, { lpFilter, 97.0f }
    };
    // Placed for every model, even where these knobs are hidden. Captions go 35 units below the
    // knobs, at 180, and readouts 40 above, at 105.
    for (const auto& [knob, offset] : lowerRow)
        place (*parts.knobs[knob], fromCentre (offset), 145);
    place (caption (titleCaption), fromCentre (-102), 198);
    place (models.selector, fromCentre (0), 198);
    models.keepReadable();
    place (timeDisplay, fromCentre (102), 198);
    place (tempoDisplay, fromCentre (102), 198);
    place (caption (powerCaption), fromCentre (-97), 260);
    place (caption (tapCaption), fromCentre (97), 260);
    // Both words start on the switch's centre; placeBeside then moves them apart.
    for (auto which : { bpmSyncCaption, syncWordCaption })
        place (caption (which), fromCentre (65), 34);
    for (auto which : { positionCaption, postWordCaption })
        place (caption (which), fromCentre (-65), 34);
    // Each switch between the two words of its caption.
    placeBeside (*this, *parts.captions[bpmSyncCaption], *parts.captions[syncWordCaption], bpmSyncSwitch);
    placeBeside (*this, *parts.captions[positionCaption], *parts.captions[postWordCaption], positionSwitch);
    // Works only while the four captions from modDepthCaption on keep the order of lowerRow.
    for (int i = 0; i < 4; ++i)
        place (caption (static_cast<Caption> (modDepthCaption + i)), fromCentre (lowerRow[i].second), 180);
    for (const auto& [knob, offset] : lowerRow)
        readout (knob, fromCentre (offset), 105);

    // The rows of the program's model.
    const ModelFace* found = findModelFace (modelFaces, models.getProgramModel());
    // The fallback keeps the rest of the layout running when the program names a model without a
    // row.
    const ModelFace& face = found != nullptr ? *found : unknownModel;
    struct Placed
    {
        Knob knob;
        Caption caption;
        DesignX x;
        int y;
    };
    const Placed placed[] = {
        { time, timeCaption, face.timeX, face.rowY },
        { tempo, timeCaption, face.timeX, face.rowY },
        { mix, mixCaption, face.mixX, face.rowY },
        { feedback, feedbackCaption, face.feedbackX, face.rowY },
        { assignable1, assignable1Caption, face.assignableX[0], face.assignableY[0] },
        { assignable2, assignable2Caption, face.assignableX[1], face.assignableY[1] },
        { assignable3, assignable3Caption, face.assignableX[2], face.assignableY[2] },
    };
    // Tempo passes no caption because it shares Time's, which is already placed with the Time
    // knob.
    for (const auto& p : placed)
        placeCaptionedKnob (*this, parts, p.knob, p.knob != tempo ? &caption (p.caption) : nullptr, p.x, p.y);
    narrowCaptionsToText (parts);
    // The title ends before the model selector begins.
    auto& title = caption (titleCaption);
    // Two design units of gap, converted to pixels: at twice the original width that is 4 pixels.
    // The title's right edge is compared only after the captions have been narrowed to their text.
    const int limit = models.selector.getX()
                      - juce::roundToInt (2.0f * static_cast<float> (getWidth())
                                          / static_cast<float> (getResizeHelper()->getOriginalWidth()));
    if (title.getRight() > limit)
        title.setTopLeftPosition (std::max (0, limit - title.getWidth()), title.getY());
    keepCaptionsReadable (*this, parts);
    keepReadable (*this, timeDisplay);
    keepReadable (*this, tempoDisplay);
    // The title and the displays below the lower row's captions where those have grown down to them.
    for (int i = 0; i < 4; ++i)
    {
        // Hidden captions push nothing. If a visible one ends at 200 and overlaps a title starting
        // at 192, the title moves down to 200 and keeps its x.
        const auto& above = caption (static_cast<Caption> (modDepthCaption + i));
        for (juce::Component* below :
             { static_cast<juce::Component*> (&title), static_cast<juce::Component*> (&timeDisplay),
               static_cast<juce::Component*> (&tempoDisplay) })
            if (above.isVisible() && above.getBounds().intersects (below->getBounds()))
                below->setTopLeftPosition (below->getX(), above.getBottom());
    }
}
