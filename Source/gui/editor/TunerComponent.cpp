/*
 * Shows what the tuner hears and edits its three settings. On each refresh the tuning info and the
 * smoothed needle position go to the meter and the note label, and mute, reference pitch and
 * sensitivity are read back from the session, or from the tuner where the session holds no fitting
 * value. User input goes the other way, from the controls' callbacks into the session metadata.
 * Refresh therefore sets the controls without notification, and it leaves the reference field
 * alone while that has the keyboard focus.
 */
#include "gui/editor/TunerComponent.h"

#include "common/ProcessorStateKeys.h"
#include "common/images/CorvaneResourceLoader.h"
#include "dsp/effects/pitch/GuitarTuner.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/host/EditorHost.h"
#include "gui/host/RigMonitor.h"

#include <cmath>
#include <sstream>

namespace
{
// The knob is shrunk by a transform in layoutComponents, not by a smaller size.
constexpr float sensitivityKnobScale = 0.3f;
constexpr float tunerNoteHeightShare = 0.8f;
constexpr float referenceHeightShare = 0.65f;
// Pixels the reference field keeps free beside its text for the caret.
constexpr int caretRoom = 4;
const juce::Colour lilac (0xffc78bd5);
const juce::Colour clear (0x00000000);

// Design centres: normal layout, then compact (the mute button, field and note share a row).
struct Centres
{
    juce::Point<int> meter, knob, note, mute, reference;
};
// The compact centres keep their x and move up by 158 to 160 units, about a quarter of the design
// height of 637. That is the part of the picture cut off at the top when its middle half shows, so
// the controls stay on the same spots of the picture.
constexpr Centres normalCentres { { 544, 271 }, { 912, 318 }, { 544, 355 }, { 283, 356 }, { 789, 356 } };
constexpr Centres compactCentres { { 544, 111 }, { 912, 159 }, { 544, 197 }, { 283, 197 }, { 789, 197 } };

// A whole text that reads as a decimal number, as a stream reads one.
bool parseNumber (const juce::String& text, double& number)
{
    // Reaching the end of the stream is what makes the whole text count: "440" is read to its end
    // and passes, "440x" stops at the x and is refused, and an empty text fails at once.
    std::istringstream stream (text.toStdString());
    stream >> number;
    return ! stream.fail() && stream.eof();
}
} // namespace

TunerComponent::TunerComponent (EditorHost& owner, const juce::String& name)
    : EditorPanel (owner, name, designWidth, designHeight, false),
      sensitivityKnob (CorvaneResourceLoader::getImage ("KnobTuner.png"), 129, false, juce::String())
{
    tunerMeter.setColours (lilac.withAlpha ((juce::uint8) 0x80),
                           juce::Colours::greenyellow.withAlpha ((juce::uint8) 0x80), juce::Colours::white, clear,
                           clear);
    tunerMeter.setSize (562, 34);

    noteLabel.setText ({}, juce::dontSendNotification);
    noteLabel.setSize (86, 86);
    noteLabel.setFontHeightProportion (CorvaneFonts::alarmClock (86.0f), tunerNoteHeightShare);
    noteLabel.setJustificationType (juce::Justification::centred);
    noteLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    noteLabel.setColour (juce::Label::outlineColourId, clear);
    noteLabel.setColour (juce::Label::backgroundColourId, clear);

    referenceEditor.setSize (84, 56);
    referenceEditor.setJustification (juce::Justification::centred);
    referenceEditor.setText (calibrationText(), false);
    // With at most three digits and no sign, point or exponent, what a user types is a whole
    // number from 0 to 999; storeTypedReference narrows it to the tuner's range.
    referenceEditor.setInputRestrictions (3, "1234567890");
    referenceEditor.setIndents (0, 0);
    referenceEditor.setSelectAllWhenFocused (true);
    referenceEditor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    referenceEditor.setColour (juce::TextEditor::outlineColourId, clear);
    referenceEditor.setColour (juce::TextEditor::focusedOutlineColourId, clear);
    referenceEditor.setColour (juce::TextEditor::backgroundColourId, clear);
    referenceEditor.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff2f2f2f).contrasting (0.1f));
    referenceEditor.setColour (juce::CaretComponent::caretColourId, lilac.withAlpha ((juce::uint8) 0x80));

    muteButton.setEdgeIndent (0);
    // The button flips its state before onClick runs, so the callback below stores the new state.
    muteButton.setClickingTogglesState (true);
    auto off = CorvaneResourceLoader::getDrawable ("IconTunerMuteOff.svg");
    auto on = CorvaneResourceLoader::getDrawable ("IconTunerMuteOn.svg");
    // The pictures are set as a pair or not at all. The button makes its own copies, so the two
    // local drawables may go at the end of the constructor.
    if (off != nullptr && on != nullptr)
    {
        off->replaceColour (juce::Colours::black, juce::Colours::white);
        on->replaceColour (juce::Colours::black, lilac);
        muteButton.setImages (off.get(), nullptr, nullptr, nullptr, on.get());
    }
    muteButton.setColour (juce::DrawableButton::backgroundOnColourId, clear);
    muteButton.setSize (27, 27);

    compactLayout = false;
    addAndMakeVisible (tunerMeter);
    addAndMakeVisible (noteLabel);
    addAndMakeVisible (referenceEditor);
    addAndMakeVisible (muteButton);
    addAndMakeVisible (sensitivityKnob);
    muteButton.setExplicitFocusOrder (1);

    // Return is the one way a typed pitch reaches the session; Escape puts the tuner's value back
    // and leaves the field.
    referenceEditor.onReturnKey = [this] { storeTypedReference(); };
    referenceEditor.onEscapeKey = [this]
    {
        referenceEditor.setText (calibrationText(), true);
        referenceEditor.giveAwayKeyboardFocus();
    };
    // Leaving without Return stores nothing: the next refresh shows the stored value again.
    referenceEditor.onFocusLost = [this] { referenceEditor.setHighlightedRegion ({ 0, 0 }); };
    muteButton.onClick = [this]
    { processor.programState().setSessionMetadata (tunerMuteKey, Norvex::Variant (muteButton.getToggleState())); };
    sensitivityKnob.onValueChange = [this] {
        processor.programState().setSessionMetadata (tunerSensitivityKey, Norvex::Variant (sensitivityKnob.getValue()));
    };

    setOpaque (false);
    enableResizing (designWidth, designHeight);
}

TunerComponent::~TunerComponent() = default;

juce::String TunerComponent::noteName (int noteClass)
{
    // The table counts semitones up from A, so class 3 is C and class 11 is G#.
    static const char* const names[] = { "A", "A#", "B", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#" };
    return noteClass >= 0 && noteClass < 12 ? juce::String (names[noteClass]) : juce::String();
}

bool TunerComponent::hearsPitch (const Norvex::TuningInfo& info)
{
    // Infinity and NaN count as nothing heard, just as zero and negative frequencies do.
    return std::isfinite (info.frequency) && info.frequency > 0.0;
}

juce::String TunerComponent::shownNote (const Norvex::TuningInfo& info)
{
    return hearsPitch (info) ? noteName (info.noteClass) : juce::String ("-");
}

juce::String TunerComponent::calibrationText() const
{
    // The plain value is in hertz, and the fraction is cut off rather than rounded: 440.9 reads
    // "440".
    const float hertz = processor.getRigMonitor().getTuner().getAppliedSettingPlain (
        Norvex::GuitarTuner::CalibrationFrequencyParameter);
    return juce::String (static_cast<int> (std::trunc (hertz)));
}

void TunerComponent::storeTypedReference()
{
    double typed = 0.0;
    // A text that is no number, such as an empty field, stores nothing and keeps the focus; the
    // field then falls back to the tuner's value.
    if (parseNumber (referenceEditor.getText(), typed))
    {
        const auto& range =
            processor.getRigMonitor().getTuner().getSettingRange (Norvex::GuitarTuner::CalibrationFrequencyParameter);
        // Out-of-range input is pulled to the nearest limit instead of being refused: with a
        // maximum of 480, say, a typed 999 would be stored as 480.
        typed = juce::jlimit (static_cast<double> (range.minimum), static_cast<double> (range.maximum), typed);
        processor.programState().setSessionMetadata (tunerFrequencyKey, Norvex::Variant (typed));
        referenceEditor.giveAwayKeyboardFocus();
    }
    // The processor has applied a stored value already: the field shows it as the tuner took it.
    referenceEditor.setText (calibrationText(), false);
}

void TunerComponent::paint (juce::Graphics& g)
{
    background.draw (g, getLocalBounds(), "TunerView.png", compactLayout);
}

void TunerComponent::refresh()
{
    Norvex::TuningInfo info;
    processor.getRigMonitor().getTuner().getTuningInfo (info);
    // Each call advances the needle's smoothing by one step.
    const double position = processor.getRigMonitor().advanceTuningPosition();
    // With nothing heard the needle rests upright rather than pinned to the flat end.
    tunerMeter.setNeedleShown (hearsPitch (info));
    tunerMeter.setValue (hearsPitch (info) ? static_cast<float> (position) : 0.5f);
    noteLabel.setText (shownNote (info), juce::dontSendNotification);

    // A session the host never stored holds none of the three values: the tuner's own settings show.
    const auto& tuner = processor.getRigMonitor().getTuner();
    const auto& mute = processor.programState().getSessionMetadata (tunerMuteKey);
    // The session holds mute as a boolean, the tuner as a number that means on from 0.5 upwards.
    muteButton.setToggleState (mute.isBool() ? mute.getBool()
                                             : tuner.getAppliedSetting (Norvex::GuitarTuner::MuteParameter) >= 0.5f,
                               juce::dontSendNotification);
    // Writing the field during typing would replace the half-typed digits at the next tick.
    if (! referenceEditor.hasKeyboardFocus (true))
    {
        const auto& frequency = processor.programState().getSessionMetadata (tunerFrequencyKey);
        referenceEditor.setText (frequency.isNumber() ? juce::String (frequency.getDouble(), 0) : calibrationText(),
                                 false);
    }
    const auto& sensitivity = processor.programState().getSessionMetadata (tunerSensitivityKey);
    // A notification here would run onValueChange and store the tuner's own setting as a session
    // value just because it was shown.
    sensitivityKnob.setValue (sensitivity.isNumber()
                                  ? sensitivity.getDouble()
                                  : tuner.getAppliedSetting (Norvex::GuitarTuner::SensitivityParameter),
                              juce::dontSendNotification);
}

void TunerComponent::layoutComponents()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr || helper->getOriginalWidth() <= 0)
        return;
    sensitivityKnob.setTransform (juce::AffineTransform::scale (sensitivityKnobScale));
    // A change of compactLayout takes effect here at the next layout, and in paint at the next
    // repaint.
    const auto& centres = compactLayout ? compactCentres : normalCentres;
    helper->setScaledCentre (&tunerMeter, centres.meter.x, centres.meter.y);
    helper->setScaledCentre (&sensitivityKnob, centres.knob.x, centres.knob.y);
    helper->setScaledCentre (&noteLabel, centres.note.x, centres.note.y);
    helper->setScaledCentre (&muteButton, centres.mute.x, centres.mute.y);
    helper->setScaledCentre (&referenceEditor, centres.reference.x, centres.reference.y);
    // The font follows the field's scaled height: at the design height of 56 it starts at 36.4.
    auto font = CorvaneFonts::alarmClock (static_cast<float> (referenceEditor.getHeight()) * referenceHeightShare);
    // Three digits must show whole: a wider text would scroll the field and hide its first digit.
    const auto border = referenceEditor.getBorder();
    const float room = static_cast<float> (referenceEditor.getWidth() - border.getLeftAndRight() - caretRoom);
    // Eights light all seven segments, so "888" stands for the widest three-digit text.
    const float widest = font.getStringWidthFloat ("888");
    // Text width grows in step with font height, so one division is enough: with 80 free and "888"
    // measuring 100, the height drops from 36.4 to about 29.1.
    if (widest > room && widest > 0.0f)
        font = font.withHeight (font.getHeight() * room / widest);
    // setFont covers text entered later; the digits already in the field need applyFontToAllText.
    referenceEditor.setFont (font);
    referenceEditor.applyFontToAllText (font);
}
