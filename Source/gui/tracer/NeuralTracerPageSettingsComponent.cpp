/*
 * Lets the user set the traced program's controls, tone stack and cabinet microphone, and writes
 * each edit straight into that program. Knob callbacks, microphone drags and double clicks all end
 * in writeParameter(); a tone stack choice goes into the program's metadata and then starts the
 * runMatchJob callback if one is set. In the other direction refresh() copies the program's values
 * into the controls without notification, so a refresh never comes back as an edit. The trace type
 * stored in the program decides which controls show and where, on every layout and each time the
 * page appears.
 */
#include "gui/tracer/NeuralTracerPageSettingsComponent.h"

#include "common/TraceVocabulary.h"
#include "common/images/CorvaneResourceLoader.h"
#include "framework/juce_ext/JuceText.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/host/EditorHost.h"
#include "gui/host/RigMonitor.h"
#include "gui/host/TraceLibrary.h"
#include "gui/host/TracingSession.h"
#include "gui/lookandfeel/CorvaneButtonStyles.h"
#include "gui/panels/CabinetMicPad.h"
#include "gui/panels/PedalPanelFrame.h"
#include "gui/tracer/CallOutBoxLabelComponent.h"
#include "zezida_voradi/player/NeuralTracePlayer.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

#include <cmath>

namespace
{
const char* const trademarkNotice =
    "All names of amps and pedals are trademarks owned by their respe"
    "ctive manufacturers and are in no way "
    "affiliated with Tolvaris or Corvane. Amp and pedal names are simply used for the purpose of identifying the "
    "hardware chain that is used to create the digital Tone Stack.";

const char* const matchHelpParagraphs[] = {
    "The 'Match Settings To Trace' option allows you to set the control positions (and cabinet microphone position "
    "where relevant) to match that of the original signal chain, allowing the saved Trace to respond to control "
    "changes like the original gear. Most notably, using our Quenlar technology you can select a matching Tone "
    "Stack so that the tone controls behave like that of the original Amp.",
    "To apply these settings, simply set any* of the above controls to the desired values / positions and then "
    "click on 'Match Settings To Trace' to revert the sound of the Trace and apply the new default control "
    "settings.",
    "Please note that certain changes to the above settings may result in a volume drop or increase - please use "
    "the Volume / Level / Master controls to adjust the level accordingly to compensate for this.",
    "*The Gain control cannot be matched by this process.",
};

// Indexed by knob position, so the order has to match the position constants below. The treble
// text is only a starting value, as refresh() switches it between "TREBLE" and "TONE".
const char* const settingsCaptionTexts[NeuralTracerPageSettingsComponent::toneKnobCount] = {
    "BASS", "MIDDLE", "TREBLE", "GAIN", "MASTER", "PRES.", "RESO.", "LEVEL"
};

// Knob positions (construction order) of the tone knobs by screen column.
constexpr int bassPosition = 0, middlePosition = 1, treblePosition = 2, gainPosition = 3, masterPosition = 4,
              presencePosition = 5, resonancePosition = 6, levelPosition = 7;

// One screen column of a tone knob: readout, knob and caption share the same x and differ only in
// their row.
struct Column
{
    // A knob position as knobAt() takes it, not a parameter index.
    int knob;
    // Centre in design pixels. The columns lie 70 apart, so the first amplifier column is 544.5 -
    // 245 = 299.5, cut to 299.
    int x;
};
// An amplifier trace: eight columns from c - 245 to c + 245 (c = 544.5, sums truncated).
constexpr Column amplifierColumns[] = { { gainPosition, 299 },   { bassPosition, 369 },     { middlePosition, 439 },
                                        { treblePosition, 509 }, { presencePosition, 579 }, { resonancePosition, 649 },
                                        { masterPosition, 719 }, { levelPosition, 789 } };
// A stomp trace: five columns from c - 140 to c + 140.
constexpr Column stompColumns[] = { { gainPosition, 404 },
                                    { bassPosition, 474 },
                                    { middlePosition, 544 },
                                    { treblePosition, 614 },
                                    { masterPosition, 684 } };
// Rows shared by both column layouts, in design pixels like the x values.
constexpr int settingsReadoutY = 60;
constexpr int settingsKnobY = 105;
constexpr int captionY = 140;

// Centres of a cabinet knob and its readout in design pixels; each readout sits 30 above its knob.
// Entry k belongs to knob position toneKnobCount + k, so the order is tied to knobAt() and
// knobParameters.
struct CabinetKnobPlace
{
    int x;
    int y;
    int readoutX;
    int readoutY;
};
// Distance, angle, resonance, high-pass, low-pass.
constexpr CabinetKnobPlace cabinetKnobPlaces[] = { { 648, 269, 648, 239 },
                                                   { 603, 269, 603, 239 },
                                                   { 626, 357, 626, 327 },
                                                   { 603, 313, 603, 283 },
                                                   { 648, 313, 648, 283 } };

// Applied as component transforms in layoutComponents(), so the knobs keep their film strip size
// as bounds and are only drawn smaller. backgroundScale is the exception: it goes into the
// picture's size in the constructor.
constexpr float toneKnobScale = 0.33f;
constexpr float cabinetKnobScale = 0.25f;
constexpr float microphoneScale = 0.35f;
constexpr float pointerScale = 0.3f;
constexpr float backgroundScale = 0.37f;

// The pointer's square (its disc is the speaker in the background picture) and the microphone's track.
constexpr CabinetMicPad::Geometry pointerPad { 269.0f, 232.0f, 264.0f,
                                               static_cast<float> (NeuralTracerComponentCommons::pageDesignHeight) };
// The microphone picture moves in a box 96 wide and 48 high. A shown X of 0.5 puts its centre at
// 686 + 96 * 0.5 = 734; distance 0 gives y = 330 and distance 1 gives 378. mouseDrag() passes the
// same two spans to dragShare(), so changing them affects the drag as well as the drawing.
constexpr float microphoneLeft = 686.0f;
constexpr float microphoneAcross = 96.0f;
constexpr float microphoneTop = 330.0f;
constexpr float microphoneDown = 48.0f;

const juce::Colour panelColour (0xff2f2f2f);

// 0 … 1, with anything not above 0 (a NaN too) as 0.
float clampUnit (float value)
{
    // The outer test is written as "greater than 0" because every comparison with a NaN is false,
    // which sends it to the 0 branch. Infinity ends at 1.
    return value > 0.0f ? (value > 1.0f ? 1.0f : value) : 0.0f;
}

// The font height is stored as a proportion of the label's height, so that the text can grow with
// the label: 24 in a label 30 high becomes 0.8. The height must therefore not be zero.
void setUpLabel (AutoResizableLabel& label, const juce::String& text, int width, int height, bool bold,
                 float fontHeight)
{
    label.setText (text, juce::dontSendNotification);
    label.setSize (width, height);
    const auto typeface = bold ? CorvaneFonts::getInterBoldTypeface() : CorvaneFonts::getInterRegularTypeface();
    label.setFontHeightProportion (juce::Font (typeface), fontHeight / static_cast<float> (height));
    label.setJustificationType (juce::Justification::centred);
    // A minimum scale of 1 stops JUCE from squeezing long text horizontally to make it fit.
    label.setMinimumHorizontalScale (1.0f);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
}

// The readout of a tone knob (0 to 10) or of a cabinet knob (its unit and range).
Norvex::ParameterTextToValueMapper readoutMapper (int position)
{
    // Positions 0 to 7 share one mapper; from 8 on the position is shifted to start at 0, so the
    // distance knob asks for cabinet readout 0 and the low-pass knob for readout 4.
    if (position < NeuralTracerPageSettingsComponent::toneKnobCount)
        return Norvex::ParameterTextToValueMapper (0, 1, Norvex::String (""), 0.0f, 10.0f);
    return CabinetMicPad::knobReadoutMapper (position - NeuralTracerPageSettingsComponent::toneKnobCount);
}

FilmStripKnob makeKnob (const char* strip, int frames, bool reverse = false)
{
    return FilmStripKnob (CorvaneResourceLoader::getImage (strip), frames, reverse, juce::String());
}
} // namespace

// The submenus appear in the order of this table, which mixes amplifier and stomp models;
// buildToneStackList() picks those of the current kind. A brand whose models are all of the other
// kind gets no submenu.
const NeuralTracerPageSettingsComponent::ToneStackBrand
    NeuralTracerPageSettingsComponent::toneStackBrands[brandCount] = {
        { "Ampeg", { "TonestackModelAmpegSVT" } },
        { "Bogner", { "TonestackModelBognerUberschall" } },
        { "Boss", { "TonestackModelBossHM2" } },
        { "Diezel", { "TonestackModelDiezelHerbertCh2", "TonestackModelDiezelVH4" } },
        { "Driftwood",
          { "TonestackModelDriftwoodPurpleNightmareClean", "TonestackModelDriftwoodPurpleNightmareLead" } },
        { "EarthQuaker Devices", { "TonestackModelEarthQuakerDevicesPlumes" } },
        { "EVH", { "TonestackModelEVH5150III" } },
        { "Fender",
          { "TonestackModelFenderBassman", "TonestackModelFenderHotRodDeville", "TonestackModelFenderTwin" } },
        { "Hiwatt", { "TonestackModelHiwattCustom100DR103" } },
        { "Horizon Devices", { "TonestackModelHorizonDevicesPrecisionDrive" } },
        { "Ibanez", { "TonestackModelIbanezTS9" } },
        { "Klon", { "TonestackModelKlonCentaur" } },
        { "Marshall", { "TonestackModelJCM800", "TonestackModelMarshallJTM45", "TonestackModelMarshallSL100" } },
        { "Maxon", { "TonestackModelMaxonOD808" } },
        { "Mesa Boogie",
          { "TonestackModelMesaDualRectifier2ChOrange", "TonestackModelMesaDualRectifier2ChRed",
            "TonestackModelMesaTripleCrown" } },
        { "Orange", { "TonestackModelOrangeRockerverbClean", "TonestackModelOrangeRockerverbDirty" } },
        { "Peavey", { "TonestackModelPeavey5150" } },
        { "Soldano", { "TonestackModelSoldanoSLO100" } },
        { "TC Electronic", { "TonestackModelTCIntegratedPreamp" } },
        { "Tech 21", { "TonestackModelTech21BassDriverDI" } },
        { "Vox", { "TonestackModelVoxAC30" } },
        { "Xotic", { "TonestackModelXoticBBPreamp" } },
    };

// Presence and resonance stand in the page's order, the parameters the other way round.
const int NeuralTracerPageSettingsComponent::knobParameters[knobCount] = { 2, 3, 4, 0, 1, 6, 5, 7, 10, 11, 12, 13, 14 };

// Binds the trace library and the tracing session's program by reference, so both must exist
// before the page is built and outlive it. The knobs are made here from their film strips, while
// their callbacks and readouts are attached in the body by position.
NeuralTracerPageSettingsComponent::NeuralTracerPageSettingsComponent (EditorHost& owner, DisplayMode mode)
    : NeuralTracerPageBase (owner, mode), bassKnob (makeKnob ("KnobFooterDarkMode.png", 111)),
      middleKnob (makeKnob ("KnobFooterDarkMode.png", 111)), trebleKnob (makeKnob ("KnobFooterDarkMode.png", 111)),
      gainKnob (makeKnob ("KnobFooterDarkMode.png", 111)), masterKnob (makeKnob ("KnobFooterDarkMode.png", 111)),
      presenceKnob (makeKnob ("KnobFooterDarkMode.png", 111)), resonanceKnob (makeKnob ("KnobFooterDarkMode.png", 111)),
      levelKnob (makeKnob ("KnobFooterDarkMode.png", 111)), cabDistanceKnob (makeKnob ("KnobCabV2.png", 111)),
      cabAngleKnob (makeKnob ("KnobCabV2.png", 111)), cabResonanceKnob (makeKnob ("KnobCabV2.png", 111)),
      cabHighPassKnob (makeKnob ("KnobCabV2.png", 111)), cabLowPassKnob (makeKnob ("KnobCabV2.png", 111)),
      microphoneKnob (makeKnob ("KnobMicrophone.png", 16, true)),
      microphonePointerKnob (makeKnob ("KnobMicrophonePointer.png", 45)),
      traceManager (*owner.library().getTraceLibrary()),
      tracedProgram (owner.library().getTracingSession()->tracingProgram())
{
    // Back to front; the readouts, the info button and the notice's neighbours follow below.
    addAndMakeVisible (backgroundImage);
    addAndMakeVisible (toneStackComboBox);
    for (int k = 0; k < knobCount; ++k)
        addAndMakeVisible (knobAt (k));
    // These two stand outside knobAt(): they picture the microphone's angle and place, and have
    // neither a parameter callback nor a readout of their own.
    addAndMakeVisible (microphoneKnob);
    addAndMakeVisible (microphonePointerKnob);
    for (auto* label : { &titleLabel, &toneStackLabel, &amplifierLabel, &cabinetLabel })
        addAndMakeVisible (label);
    for (auto& caption : captionLabels)
        addAndMakeVisible (caption);
    addAndMakeVisible (matchButton);
    addAndMakeVisible (trademarkLabel);

    const auto background = CorvaneResourceLoader::getImage ("TracerCabSettingsBackground.png");
    backgroundImage.setImage (background);
    backgroundImage.setInterceptsMouseClicks (false, false);
    backgroundImage.setSize (static_cast<int> (backgroundScale * static_cast<float> (background.getWidth())),
                             static_cast<int> (backgroundScale * static_cast<float> (background.getHeight())));
    setUpLabel (titleLabel, {}, 400, 30, true, 24.0f);
    setUpLabel (toneStackLabel, "Tone Stack:", 80, 30, false, 14.0f);
    setUpLabel (amplifierLabel, "Amplifier:", 200, 30, true, 18.0f);
    setUpLabel (cabinetLabel, "Cabinet:", 200, 30, true, 18.0f);

    // Forced, so that the list is filled whatever kind is on record. Later calls rebuild it only
    // when the kind of trace changes.
    buildToneStackList (true);
    toneStackComboBox.setSize (250, 25);
    toneStackComboBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff161616));
    toneStackComboBox.setColour (juce::ComboBox::textColourId, juce::Colours::white);
    toneStackComboBox.setColour (juce::ComboBox::arrowColourId, juce::Colours::white);
    toneStackComboBox.setColour (juce::ComboBox::outlineColourId, juce::Colour (0x00000000));
    toneStackComboBox.setColour (juce::ComboBox::focusedOutlineColourId, juce::Colours::white);
    toneStackComboBox.onChange = [this] { chooseToneStack(); };

    // Links a knob to its parameter and its readout. The callback captures the position and looks
    // the knob up again when it runs, so knobAt() must keep giving the same knob for a position.
    const auto attachKnob = [this] (int position)
    {
        auto& knob = knobAt (position);
        knob.onValueChange = [this, position]
        { writeParameter (knobParameters[position], static_cast<float> (knobAt (position).getValue())); };
        auto& label = valueLabels[(size_t) position];
        // Added hidden, unlike the knobs and captions.
        addChildComponent (label);
        knob.setValueLabel (&label, readoutMapper (position));
    };
    const auto setUpCaption = [this] (int position)
    { setUpLabel (captionLabels[(size_t) position], settingsCaptionTexts[position], 200, 30, false, 14.0f); };

    for (const int position : { bassPosition, middlePosition, treblePosition })
        attachKnob (position);
    for (const int position : { bassPosition, middlePosition, treblePosition })
        setUpCaption (position);

    matchButton.setButtonText ("Match Settings To Trace");
    matchButton.setSize (270, 36);
    matchButton.setLookAndFeel (&CorvaneBoldTextButtonLookAndFeel::getInstance());
    matchButton.onClick = [this]
    {
        // Without a job set, the button does nothing.
        if (runMatchJob)
            runMatchJob ("Matching - please wait...");
    };

    addAndMakeVisible (matchInfoButton);
    matchInfoButton.onClick = [this] { showMatchHelp(); };
    matchInfoButton.setSize (20, 20);
    matchInfoButton.setEdgeIndent (0);
    // If the icon can't be loaded, the button stays in place and clickable but gets no picture.
    if (auto icon = CorvaneResourceLoader::getDrawable ("IconInfo.svg"))
    {
        // The copy has to be taken before the icon is recoloured. Both replacements look for
        // black, and a copy made afterwards would already be white, leaving the hover image
        // without its paler tint (alpha 0xb2, about 70 percent).
        auto over = icon->createCopy();
        icon->replaceColour (juce::Colours::black, juce::Colours::white);
        over->replaceColour (juce::Colours::black, juce::Colours::white.withAlpha (static_cast<juce::uint8> (0xb2)));
        // The button makes its own copies of the drawables, so both may go out of scope here.
        matchInfoButton.setImages (icon.get(), over.get());
    }

    for (const int position : { gainPosition, masterPosition, presencePosition, resonancePosition, levelPosition })
        attachKnob (position);
    for (const int position : { gainPosition, masterPosition, presencePosition, resonancePosition, levelPosition })
        setUpCaption (position);
    for (int position = toneKnobCount; position < knobCount; ++position)
        attachKnob (position);

    // The pictures only show the microphone: the page takes their clicks for its pad.
    microphoneKnob.setInterceptsMouseClicks (false, false);
    // With clicks passed through, mouseDown() and the other mouse handlers of the page get them,
    // with positions relative to the page.
    microphonePointerKnob.setInterceptsMouseClicks (false, false);

    setUpLabel (trademarkLabel, trademarkNotice, 580, 50, false, 14.0f);
    // Has to follow setUpLabel(), which sets every label to centred.
    trademarkLabel.setJustificationType (juce::Justification::centredTop);

    // Opaque obliges paint() to cover the whole area, which its fillAll() does before the panel
    // with its rounded corners is drawn.
    setOpaque (true);
    enableResizing (NeuralTracerComponentCommons::pageDesignWidth, NeuralTracerComponentCommons::pageDesignHeight);
}

NeuralTracerPageSettingsComponent::~NeuralTracerPageSettingsComponent()
{
    runMatchJob = nullptr;
    // The look and feel is a shared instance that the button doesn't own, so the button lets go of
    // it before it is destroyed.
    matchButton.setLookAndFeel (nullptr);
}

// Turns a position into its knob. The array fixes the order that knobParameters, the captions, the
// readouts and cabinetKnobPlaces all rely on, so a new knob must be entered in each of them that
// applies. An index out of range is pulled to the first or last knob instead of reading past the
// array.
FilmStripKnob& NeuralTracerPageSettingsComponent::knobAt (int position)
{
    FilmStripKnob* const knobs[knobCount] = { &bassKnob,        &middleKnob,   &trebleKnob,       &gainKnob,
                                              &masterKnob,      &presenceKnob, &resonanceKnob,    &levelKnob,
                                              &cabDistanceKnob, &cabAngleKnob, &cabResonanceKnob, &cabHighPassKnob,
                                              &cabLowPassKnob };
    return *knobs[juce::jlimit (0, knobCount - 1, position)];
}

// Gives an empty string when the entry is missing or holds no string. layoutForTraceType() then
// falls through to the amplifier columns without a cabinet.
juce::String NeuralTracerPageSettingsComponent::storedTraceType() const
{
    const Norvex::String key ("TraceType");
    if (! tracedProgram.hasMetadata (key))
        return {};
    const auto& value = tracedProgram.getMetadataEntry (key).value;
    return value.isString() ? Norvex::juce_ext::toJuce (value.getString()) : juce::String();
}

// Reads a parameter for display only. The fallback is used when the program has no such parameter
// or holds a NaN or an infinity; a finite value is clamped, so 1.7 shows as 1. The program itself
// keeps what it has.
float NeuralTracerPageSettingsComponent::shownValue (int index, float fallback) const
{
    if (index < 0 || index >= tracedProgram.getNumParameters())
        return fallback;
    const float value = tracedProgram.getParameter (index).value;
    return std::isfinite (value) ? clampUnit (value) : fallback;
}

// The common exit for knob and microphone edits. An index the program doesn't have is left out of
// the program but still reported to the tracing manager. Nothing is clamped here, so callers pass
// a value already in range. The pictures don't move either; they follow in refresh().
void NeuralTracerPageSettingsComponent::writeParameter (int index, float value)
{
    if (index >= 0 && index < tracedProgram.getNumParameters())
        tracedProgram.setParameterValue (index, value);
    tracingManager.reportParameter (index, value);
}

void NeuralTracerPageSettingsComponent::chooseToneStack()
{
    // An id that matches no model leaves the metadata alone, yet the job below still runs.
    if (const auto* entry = findTonestackModelByItemId (toneStackComboBox.getSelectedId()))
    {
        const Norvex::String key (TraceMetadata::TonestackModel.toRawUTF8());
        const Norvex::Variant value { Norvex::String (entry->first.toRawUTF8()) };
        // The entry is created empty first, so that setMetadata() always finds an existing key.
        if (! tracedProgram.hasMetadata (key))
            tracedProgram.addMetadata (key, Norvex::Variant (Norvex::String()));
        tracedProgram.setMetadata (key, value);
        // The manager gets the same key and value as the program, which keeps the two in step.
        tracingManager.reportMetadata (key, value);
    }
    if (runMatchJob)
        runMatchJob ("Configuring tone stack - please wait...");
}

void NeuralTracerPageSettingsComponent::showMatchHelp()
{
    juce::StringArray paragraphs;
    for (const char* paragraph : matchHelpParagraphs)
        paragraphs.add (paragraph);
    CallOutBoxLabelComponent::launch (paragraphs.joinIntoString ("\n\n"), 0.06, *this, matchInfoButton, 0.5f, 0.5f);
}

void NeuralTracerPageSettingsComponent::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    g.fillAll (juce::Colours::black);
    g.setColour (panelColour);
    // The panel takes the middle 60 percent of the width: at 1089 it runs from 217.8 to 871.2.
    g.fillRoundedRectangle (0.2f * w, 0.0f, 0.6f * w, static_cast<float> (getHeight()), 10.0f);
}

// Screen pixels per design pixel, taken from the width alone: a page 2178 wide gives 2. It is 0
// while the page has no width, which mouseDrag() checks before using it.
double NeuralTracerPageSettingsComponent::ratio() const
{
    return static_cast<double> (getWidth()) / NeuralTracerComponentCommons::pageDesignWidth;
}

void NeuralTracerPageSettingsComponent::layoutComponents()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    // Positions 0 to 7 get the tone scale, the cabinet knobs from 8 on the smaller one.
    for (int k = 0; k < knobCount; ++k)
        knobAt (k).setTransform (juce::AffineTransform::scale (k < toneKnobCount ? toneKnobScale : cabinetKnobScale));
    microphoneKnob.setTransform (juce::AffineTransform::scale (microphoneScale));
    microphonePointerKnob.setTransform (juce::AffineTransform::scale (pointerScale));
    helper->setScaledCentre (&titleLabel, 544, 17);
    helper->setScaledCentre (&trademarkLabel, 544, 490);
    layoutForTraceType();
}

// Shows and places everything that depends on the trace type. "Stomp" gives five columns and no
// cabinet; "Amp + Cab" and "Stomp + Amp + Cab" give eight columns and the cabinet; anything else,
// an empty type included, gives eight columns alone. The strings are compared exactly. It runs
// from layoutComponents() and again when the page appears, because the type can change while the
// size stays the same.
void NeuralTracerPageSettingsComponent::layoutForTraceType()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    const auto traceType = storedTraceType();
    const bool stomp = traceType == "Stomp";
    const bool cabinet = traceType == "Amp + Cab" || traceType == "Stomp + Amp + Cab";

    amplifierLabel.setText (stomp ? "Stomp:" : "Amplifier:", juce::dontSendNotification);
    helper->setScaledCentre (&amplifierLabel, 544, 60);

    // These three have no entry in stompColumns, so for a stomp they are hidden and keep their old
    // places.
    for (const int position : { presencePosition, resonancePosition, levelPosition })
    {
        knobAt (position).setVisible (! stomp);
        captionLabels[(size_t) position].setVisible (! stomp);
    }
    toneStackLabel.setVisible (! stomp);
    toneStackComboBox.setVisible (! stomp);
    const auto placeColumn = [&] (const Column& column)
    {
        PedalPanelFrame::centreReadout (*this, valueLabels[(size_t) column.knob], column.x, settingsReadoutY);
        helper->setScaledCentre (&knobAt (column.knob), column.x, settingsKnobY);
        helper->setScaledCentre (&captionLabels[(size_t) column.knob], column.x, captionY);
    };
    if (stomp)
        for (const auto& column : stompColumns)
            placeColumn (column);
    else
        for (const auto& column : amplifierColumns)
            placeColumn (column);
    helper->setScaledBoundsStretched (&toneStackLabel, 379, 150);
    helper->setScaledBoundsStretched (&toneStackComboBox, 459, 155);

    for (juce::Component* part :
         { static_cast<juce::Component*> (&backgroundImage), static_cast<juce::Component*> (&cabinetLabel),
           static_cast<juce::Component*> (&microphoneKnob), static_cast<juce::Component*> (&microphonePointerKnob) })
        part->setVisible (cabinet);
    for (int position = toneKnobCount; position < knobCount; ++position)
        knobAt (position).setVisible (cabinet);
    // Hidden cabinet parts aren't placed. They get their places when the page next appears or is
    // laid out with a cabinet type.
    if (cabinet)
    {
        helper->setScaledCentre (&cabinetLabel, 544, 210);
        helper->setScaledCentre (&backgroundImage, 544, 310);
        for (int k = 0; k < knobCount - toneKnobCount; ++k)
        {
            const auto& place = cabinetKnobPlaces[k];
            helper->setScaledCentre (&knobAt (toneKnobCount + k), place.x, place.y);
            PedalPanelFrame::centreReadout (*this, valueLabels[(size_t) (toneKnobCount + k)], place.readoutX,
                                            place.readoutY);
        }
        // Placed here unconditionally, because a new size moves the pictures even if the values
        // are unchanged; refresh() places them only when a value changes.
        const auto shown =
            CabinetMicPad::shownPosition ({ shownValue (microphoneXIndex, 0.5f), shownValue (microphoneYIndex, 0.5f) });
        const auto pointer = CabinetMicPad::markerPlace (pointerPad, shown);
        helper->setScaledCentre (&microphonePointerKnob, pointer.x, pointer.y);
        helper->setScaledCentre (
            &microphoneKnob, static_cast<int> (microphoneLeft + microphoneAcross * shown.x),
            static_cast<int> (microphoneTop + microphoneDown * shownValue (microphoneDistanceIndex, 0.0f)));
    }

    for (juce::Component* part :
         { static_cast<juce::Component*> (&matchButton), static_cast<juce::Component*> (&matchInfoButton),
           static_cast<juce::Component*> (&trademarkLabel) })
        part->setVisible (! stomp);
    helper->setScaledCentre (&matchButton, 544, 432);
    helper->setScaledCentre (&matchInfoButton, 699, 432);
}

// Fills the tone stack list with the models of the current kind, 1 for a stomp and 0 for an
// amplifier. Clearing drops the selection, so whoever calls it has to select an item again
// afterwards, as onVisibilityChanged() does.
void NeuralTracerPageSettingsComponent::buildToneStackList (bool force)
{
    const int kind = isStompTrace() ? 1 : 0;
    if (kind == toneStackListKind && ! force)
        return;
    toneStackComboBox.clear (juce::dontSendNotification);

    // The generic model of the kind (the amplifier's stands in for a missing one).
    const auto& top =
        getTonestackModelInfo (juce::String (kind == 1 ? "TonestackModelGenericStomp" : "TonestackModelGenericAmp"));
    // Item ids are the model's index plus 1, since JUCE reserves id 0 for "nothing selected": the
    // model with index 0 has id 1. Every place that adds or selects an item must use the same
    // shift.
    toneStackComboBox.addItem (top.displayName, top.index + 1);
    auto* root = toneStackComboBox.getRootMenu();
    root->addSeparator();
    for (const auto& brand : toneStackBrands)
    {
        juce::PopupMenu models;
        int count = 0;
        for (const char* id : brand.models)
        {
            // Unused slots of a brand's model array are null.
            if (id == nullptr)
                continue;
            const auto& info = getTonestackModelInfo (juce::String (id));
            if (info.isStompModel != kind)
                continue;
            models.addItem (info.index + 1, info.displayName, true, false);
            ++count;
        }
        // Counting the accepted models keeps a brand with nothing of this kind from showing an
        // empty submenu.
        if (count > 0)
            root->addSubMenu (brand.name, models, true);
    }
    toneStackListKind = kind;
}

// Brings the controls in line with the program. All values are set without notification; otherwise
// each one would run onValueChange and be written back and reported as if the user had turned the
// knob.
void NeuralTracerPageSettingsComponent::refresh()
{
    const bool stomp = isStompTrace();
    for (int k = 0; k < knobCount; ++k)
    {
        const int index = knobParameters[k];
        // Distance and angle rest at 0 when their parameter can't be read, all others at the
        // middle. The same fallbacks are used for the microphone pictures, so knob and picture
        // agree.
        const bool microphone = index == microphoneDistanceIndex || index == microphoneAngleIndex;
        knobAt (k).setValue (shownValue (index, microphone ? 0.0f : 0.5f), juce::dontSendNotification);
    }

    // For an amplifier, 0 extra controls leaves only the treble knob, captioned "TONE"; 1 adds
    // bass; 2 adds bass and middle. A stomp has both enabled whatever the model says.
    const int layout = getTonestackModelInfo (tracedProgram).extraToneControls;
    bassKnob.setEnabled (stomp || layout == 1 || layout == 2);
    middleKnob.setEnabled (stomp || layout == 2);
    captionLabels[bassPosition].setEnabled (bassKnob.isEnabled());
    captionLabels[middlePosition].setEnabled (middleKnob.isEnabled());
    for (auto* knob : { &bassKnob, &middleKnob })
    {
        const float alpha = knob->isEnabled() ? 1.0f : 0.2f;
        // JUCE keeps alpha in 8 bits, but 0.2 * 255 is exactly 51, so 0.2 reads back unchanged and
        // the comparison settles. A value such as 0.25 would come back slightly different and be
        // set on every refresh.
        if (knob->getAlpha() != alpha)
            knob->setAlpha (alpha);
    }
    captionLabels[treblePosition].setText (! stomp && layout == 0 ? "TONE" : "TREBLE", juce::dontSendNotification);

    const auto shown =
        CabinetMicPad::shownPosition ({ shownValue (microphoneXIndex, 0.5f), shownValue (microphoneYIndex, 0.5f) });
    const float distance = shownValue (microphoneDistanceIndex, 0.0f);
    const float angle = shownValue (microphoneAngleIndex, 0.0f);
    microphoneKnob.setValue (angle, juce::dontSendNotification);
    microphonePointerKnob.setValue (angle, juce::dontSendNotification);
    // The angle only picks a frame of the film strip, so a change of angle alone needs no new
    // placement.
    if (distance != lastDistance || shown != lastPointerPosition)
    {
        if (auto* helper = getResizeHelper())
        {
            const auto pointer = CabinetMicPad::markerPlace (pointerPad, shown);
            helper->setScaledCentre (&microphonePointerKnob, pointer.x, pointer.y);
            helper->setScaledCentre (&microphoneKnob, static_cast<int> (microphoneLeft + microphoneAcross * shown.x),
                                     static_cast<int> (microphoneTop + microphoneDown * distance));
        }
        lastPointerPosition = shown;
        lastDistance = distance;
    }

    titleLabel.setText (displayMode == NeuralTracerComponentCommons::newTracingSession ? "Settings (Optional)"
                                                                                       : "Settings",
                        juce::dontSendNotification);
}

void NeuralTracerPageSettingsComponent::onVisibilityChanged()
{
    if (! isVisible())
        return;
    // Brings the layout up to date with a trace type that may have changed while the page was
    // hidden.
    layoutForTraceType();
    buildToneStackList (false);
    // Must come after the list is built, since a rebuild clears the selection. Without
    // notification, showing the page doesn't start a tone stack job.
    toneStackComboBox.setSelectedId (getTonestackModelInfo (tracedProgram).index + 1, juce::dontSendNotification);
}

// Only switches the raw trace preview off. The knobs, the tone stack and the program's values stay
// as they are.
void NeuralTracerPageSettingsComponent::resetPage()
{
    processor.getRigMonitor().handOverPreviewMetadata (Norvex::TracePlayerKeys::PreviewRawTrace,
                                                       Norvex::Variant (false));
}

// Saves four consecutive parameters starting at microphoneXIndex, which mouseDrag() reads as X, Y,
// distance and angle, so their numbering must stay in that order. A parameter the program lacks
// counts as 0.
void NeuralTracerPageSettingsComponent::rememberPress()
{
    for (size_t i = 0; i < valuesAtPress.size(); ++i)
    {
        const int index = microphoneXIndex + static_cast<int> (i);
        valuesAtPress[i] = index < tracedProgram.getNumParameters() ? tracedProgram.getParameter (index).value : 0.0f;
    }
}

void NeuralTracerPageSettingsComponent::mouseDown (const juce::MouseEvent& event)
{
    const auto at = event.getPosition();
    const auto hits = [at] (const juce::Component& part)
    { return part.isVisible() && CabinetMicPad::isInsideDrawn (part, at); };
    // Where the two pictures overlap, the pointer wins.
    const bool onPointer = hits (microphonePointerKnob);
    if (! onPointer && ! hits (microphoneKnob))
        return;
    // Drags add the whole way since the press to these values, not step by step, so rounding
    // doesn't build up and moving back to the start restores the old setting.
    rememberPress();
    // The left button moves whichever picture was hit, while the right button turns the angle on
    // either of them. One press sets at most one flag.
    if (event.mods.isLeftButtonDown())
        (onPointer ? isDraggingPointer : isDraggingMicrophone) = true;
    else if (event.mods.isRightButtonDown())
        isDraggingAngle = true;
}

void NeuralTracerPageSettingsComponent::mouseDrag (const juce::MouseEvent& event)
{
    const double r = ratio();
    if (r <= 0.0)
        return;
    if (isDraggingMicrophone)
    {
        const float p = CabinetMicPad::dragShare ((float) event.getDistanceFromDragStartX(), microphoneAcross, r);
        const float q = CabinetMicPad::dragShare ((float) event.getDistanceFromDragStartY(), microphoneDown, r);
        // Written before the rim check, so the distance keeps following the mouse even when X is
        // held.
        writeParameter (microphoneDistanceIndex, clampUnit (valuesAtPress[2] + q));
        const float x = clampUnit (valuesAtPress[0] + p);
        // X and Y are turned from 0 to 1 into -1 to 1 around the centre of the disc. With Y at
        // 0.9, down is 0.8: X = 0.9 gives a radius of about 1.13 and is refused, while X = 0.7
        // gives about 0.89 and is written.
        const float across = (x - 0.5f) * 2.0f;
        const float down = (valuesAtPress[1] - 0.5f) * 2.0f;
        // Past the rim of the disc X stays where it is.
        if (std::sqrt (across * across + down * down) > 1.0f)
            return;
        writeParameter (microphoneXIndex, x);
    }
    else if (isDraggingAngle)
    {
        const float q = CabinetMicPad::dragShare ((float) event.getDistanceFromDragStartY(), microphoneDown, r);
        // Subtracted because screen y grows downwards: dragging up raises the angle.
        writeParameter (microphoneAngleIndex, clampUnit (valuesAtPress[3] - q));
    }
    else if (isDraggingPointer)
    {
        // Unlike the other two drags, this one takes the mouse's absolute place on the pad, so the
        // values saved at the press play no part.
        const auto position = CabinetMicPad::positionAt (pointerPad, event.getPosition(), r);
        writeParameter (microphoneXIndex, position.x);
        writeParameter (microphoneYIndex, juce::jlimit (0.0f, CabinetMicPad::shownYLimit, position.y));
    }
}

void NeuralTracerPageSettingsComponent::mouseUp (const juce::MouseEvent&)
{
    // Releasing any button ends every kind of drag.
    isDraggingMicrophone = isDraggingPointer = isDraggingAngle = false;
}

void NeuralTracerPageSettingsComponent::mouseDoubleClick (const juce::MouseEvent& event)
{
    const auto at = event.getPosition();
    const auto hits = [at] (const juce::Component& part)
    { return part.isVisible() && CabinetMicPad::isInsideDrawn (part, at); };
    if (! hits (microphonePointerKnob) && ! hits (microphoneKnob))
        return;
    // Back to the centre of the disc at distance 0 and angle 0, the same values that refresh()
    // falls back on. Cabinet resonance and the two filters keep their settings.
    writeParameter (microphoneXIndex, 0.5f);
    writeParameter (microphoneYIndex, 0.5f);
    writeParameter (microphoneDistanceIndex, 0.0f);
    writeParameter (microphoneAngleIndex, 0.0f);
}
