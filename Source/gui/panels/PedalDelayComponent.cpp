#include "gui/panels/PedalDelayComponent.h"

#include "framework/program/ParameterTextToValueMapper.h"
#include "gui/controls/CorvaneResourceLoader.h"
#include "gui/controls/TempoDivisionNames.h"
#include "gui/fonts/CorvaneFonts.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"

using namespace PedalPanelFrame;

// The text on the delay pedal's face: captions, displays, the selector's text, arrow and outlines.
const juce::Colour DelayPanelTextColour (0xff000000);

namespace
{
constexpr juce::uint32 faceColour = 0xff89a7aa;      // displays and selector
constexpr juce::uint32 highlightColour = 0xff456675; // the selector's highlighted item
constexpr int statusIndex = 75;
constexpr int timeIndex = 76;
constexpr int tempoIndex = 77;
constexpr int bpmSyncIndex = 78;
constexpr int positionIndex = 85;
constexpr const char* metadataKey = "DelayModel";

KnobRow delayKnob (int parameter, NumericMapper mapper)
{
    return { .parameter = parameter, .mapper = mapper };
}

CaptionRow delayCaption (const char* text, int height = 11, int width = 100)
{
    return { .text = text, .width = width, .height = height, .colour = DelayPanelTextColour.getARGB() };
}

// What a model shows, what it calls and ranges the assignable knobs, and where its knobs stand.
struct ModelFace
{
    const char* model;
    bool modulation;
    bool filters;
    bool assignables[3];
    bool rangesAssignable1;
    NumericMapper assignable1Mapper;
    const char* assignableCaptions[3]; // null: unchanged
    int rowY;
    DesignX mixX, timeX, feedbackX;
    DesignX assignableX[3];
    int assignableY[3];
};

constexpr DesignX origin = fixedAt (0.0f);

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

const ModelFace* findFace (const Norvex::String& model)
{
    for (const auto& face : modelFaces)
        if (model == face.model)
            return &face;
    return nullptr;
}

// The division of a normalised tempo: one 21st of the range each, 1.0 the last.
juce::String divisionName (float normalised)
{
    const auto& names = getTempoDivisionNames();
    int index = static_cast<int> (normalised * static_cast<float> (names.size()));
    if (index >= names.size())
        index -= 1;
    return names[juce::jmax (0, index)];
}

int64_t wallClockMillis()
{
    return juce::Time::currentTimeMillis();
}
} // namespace

const PedalTable& PedalDelayComponent::getTable()
{
    const NumericMapper percent { 0, 0, "%", 0, 100 };
    static const PedalTable table {
        .background = "PedalDelayBlank.png",
        .statusIndex = statusIndex,
        .knobs = { delayKnob (80, percent),
                   delayKnob (timeIndex, { 0, 0, "ms", 1, 2000 }),
                   { .parameter = tempoIndex, .panelText = true },
                   delayKnob (79, percent),
                   delayKnob (84, percent),
                   delayKnob (83, { 0, 1, "Hz", 0.1f, 10 }),
                   delayKnob (81, { 0, 0, "Hz", 20, 1000 }),
                   delayKnob (82, { 0, 1, "KHz", 1, 22.05f }),
                   delayKnob (183, percent),
                   delayKnob (184, percent),
                   delayKnob (185, percent) },
        .captions = { delayCaption ("DELAY", 24, 130), delayCaption ("MIX"), delayCaption ("TIME"),
                      delayCaption ("FEEDBACK"), delayCaption ("MOD DEPTH"), delayCaption ("MOD RATE"),
                      delayCaption ("HP FILTER"), delayCaption ("LP FILTER"), delayCaption ("PRM1"),
                      delayCaption ("PRM2"), delayCaption ("PRM3"), delayCaption ("BPM           SYNC", 9),
                      delayCaption ("PRE           POST", 9), delayCaption ("POWER"), delayCaption ("TAP TEMPO") },
    };
    return table;
}

PedalDelayComponent::PedalDelayComponent (CorvaneProfilerAudioProcessor& processorIn, const juce::String& componentName)
    : AudioApplicationEditor (applicationOf (processorIn), componentName), processor (processorIn), parts (getTable()),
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
    models.fill ({ { 1, "DelayModelDigital", "Digital" },
                   { 2, "DelayModelAnalog", "Analog" },
                   { 3, "DelayModelCassette", "Tape" },
                   { 4, "DelayModel50sEcho", "'50 Echo" } },
                 [this] { onModelChanged(); });

    selectorLookAndFeel = std::make_unique<CorvaneBoldComboBoxLookAndFeel>();
    selectorLookAndFeel->setColour (juce::ComboBox::backgroundColourId, juce::Colour (faceColour));
    for (const int id : { (int) juce::ComboBox::textColourId, (int) juce::ComboBox::arrowColourId,
                          (int) juce::ComboBox::outlineColourId, (int) juce::ComboBox::focusedOutlineColourId,
                          (int) juce::PopupMenu::textColourId, (int) juce::PopupMenu::highlightedTextColourId })
        selectorLookAndFeel->setColour (id, DelayPanelTextColour);
    selectorLookAndFeel->setColour (juce::PopupMenu::backgroundColourId, juce::Colour (faceColour));
    selectorLookAndFeel->setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (highlightColour));
    models.selector.setLookAndFeel (selectorLookAndFeel.get());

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
    parts.knobs[tempo]->setValueLabel (parts.labels[tempo].get(),
                                       [this] (float position) { return getTempoValueText (position); });
    addValueLabels (*this, parts);

    learnFootswitch (parts, processor);
    bpmSyncSwitch.setMidiLearnListener (&processor, learnTargetFor (bpmSyncIndex));
    positionSwitch.setMidiLearnListener (&processor, learnTargetFor (positionIndex));
    learnKnobs (parts, processor);
    // A control learned on the tap button becomes a tap binding of the delay time.
    MidiLearnTarget tap;
    tap.target = timeIndex;
    tap.min = 1.0f;
    tap.max = 2000.0f;
    tap.tap = true;
    tapButton.setMidiLearnListener (&processor, tap);

    PedalPanelFrame::enableResizing (*this, parts);
}

PedalDelayComponent::~PedalDelayComponent()
{
    models.selector.setLookAndFeel (nullptr);
    selectorLookAndFeel.reset();
}

float PedalDelayComponent::parameterValue (int index) const
{
    auto* parameter = getHostParameter (index);
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

void PedalDelayComponent::paint (juce::Graphics& g)
{
    PedalPanelFrame::paint (g, *this, parts);
}

void PedalDelayComponent::buttonClicked (juce::Button* button)
{
    if (button != &tapButton)
        return;
    const int64_t now = clock();
    // The interval becomes the delay time: 2 seconds (or more, or the first tap) is the longest.
    float x = static_cast<float> (now - lastTapTime) / 2000.0f;
    if (x > 1.0f)
        x = 1.0f;
    if (! (x > 0.0f))
        x = 0.0f;
    if (auto* parameter = getHostParameter (timeIndex))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (x);
        parameter->endChangeGesture();
    }
    lastTapTime = now;
}

void PedalDelayComponent::refresh()
{
    PedalPanelFrame::refresh (*this, parts);
    bpmSyncSwitch.setToggleState (isOn (parameterValue (bpmSyncIndex)), juce::dontSendNotification);
    positionSwitch.setToggleState (isOn (parameterValue (positionIndex)), juce::dontSendNotification);
    const bool synced = isOn (parameterValue (bpmSyncIndex));
    tapButton.setEnabled (! synced);
    tapButton.setAlpha (synced ? 0.4f : 1.0f);

    if (models.followProgram())
        layoutForCurrentModel();
    showDelayTime();
}

void PedalDelayComponent::showDelayTime()
{
    const bool synced = isOn (parameterValue (bpmSyncIndex));
    parts.knobs[time]->setVisible (! synced);
    parts.knobs[tempo]->setVisible (synced);
    timeDisplay.setVisible (! synced);
    tempoDisplay.setVisible (synced);
    if (synced)
        tempoDisplay.setText (divisionName (parameterValue (tempoIndex)), juce::dontSendNotification);
    else
        timeDisplay.setText (juce::String (static_cast<int> (parameterValue (timeIndex) * 1999.0f + 1.0f)) + " ms",
                             juce::dontSendNotification);
}

juce::String PedalDelayComponent::getTempoValueText (float) const
{
    return divisionName (parameterValue (tempoIndex));
}

void PedalDelayComponent::onModelChanged()
{
    const ModelMapper* chosen = models.takeSelection();
    if (chosen == nullptr)
        return;
    models.store (*chosen);

    if (const ModelFace* face = findFace (models.getProgramModel()))
    {
        parts.knobs[modDepth]->setVisible (face->modulation);
        parts.knobs[modRate]->setVisible (face->modulation);
        parts.knobs[hpFilter]->setVisible (face->filters);
        parts.knobs[lpFilter]->setVisible (face->filters);
        for (int i = 0; i < 3; ++i)
            parts.knobs[(size_t) (assignable1 + i)]->setVisible (face->assignables[i]);
        if (face->rangesAssignable1)
        {
            const auto& m = face->assignable1Mapper;
            auto& label = *parts.labels[assignable1];
            label.setParameter (Norvex::ParameterTextToValueMapper (m.curve, m.decimals, Norvex::String (m.unit),
                                                                    m.minimum, m.maximum));
            label.refreshText();
        }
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
    for (const auto& [caption, knob] : captioned)
        parts.captions[caption]->setVisible (parts.knobs[knob]->isVisible());

    layoutForCurrentModel();
}

void PedalDelayComponent::layoutComponents()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr || helper->getOriginalWidth() <= 0)
        return;
    parts.footswitch.setTransform (juce::AffineTransform::scale (0.175f));
    parts.led.setTransform (juce::AffineTransform::scale (0.35f));
    bpmSyncSwitch.setTransform (juce::AffineTransform::scale (0.35f));
    positionSwitch.setTransform (juce::AffineTransform::scale (0.35f));
    tapButton.setTransform (juce::AffineTransform::scale (0.175f));
    for (auto& knob : parts.knobs)
        knob->setTransform (juce::AffineTransform::scale (0.35f));
    models.selector.setBounds (models.selector.getX(), models.selector.getY(), 130, 18);
    layoutForCurrentModel();
}

void PedalDelayComponent::layoutForCurrentModel()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr || helper->getOriginalWidth() <= 0)
        return;
    const float c = designCentre (*this);
    const auto place = [helper, c] (juce::Component& child, DesignX x, int y)
    { helper->setScaledCentre (&child, x.resolve (c), y); };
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
    for (const auto& [knob, offset] : lowerRow)
        place (*parts.knobs[knob], fromCentre (offset), 145);
    place (caption (titleCaption), fromCentre (-102), 198);
    place (models.selector, fromCentre (0), 198);
    place (timeDisplay, fromCentre (102), 198);
    place (tempoDisplay, fromCentre (102), 198);
    place (caption (powerCaption), fromCentre (-97), 260);
    place (caption (tapCaption), fromCentre (97), 260);
    place (caption (bpmSyncCaption), fromCentre (67), 34);
    place (caption (positionCaption), fromCentre (-63), 34);
    for (int i = 0; i < 4; ++i)
        place (caption (static_cast<Caption> (modDepthCaption + i)), fromCentre (lowerRow[i].second), 180);
    for (const auto& [knob, offset] : lowerRow)
        readout (knob, fromCentre (offset), 105);

    // The rows of the program's model.
    const ModelFace* found = findFace (models.getProgramModel());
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
    for (const auto& p : placed)
        place (*parts.knobs[p.knob], p.x, p.y);
    for (const auto& p : placed)
        if (p.knob != tempo)
            place (caption (p.caption), p.x, p.y + 35);
    for (const auto& p : placed)
        readout (p.knob, p.x, p.y - 40);
}
