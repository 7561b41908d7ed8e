#pragma once

#include "gui/controls/FilmStripKnob.h"
#include "gui/controls/Meters.h"
#include "gui/editor/MainPanels.h"
#include "gui/editor/NoteNameLabel.h"
#include "gui/editor/PanelBackground.h"

namespace Norvex
{
struct TuningInfo;
}

// The tuner (view 5): the needle meter and the detected note in the seven-segment face, with the
// tuner's three settings, kept as session values: the reference pitch of A in whole hertz (typed),
// mute and sensitivity. Compact while a browser narrows the main area: the controls move up and only
// the picture's middle half shows. It binds no parameter and never switches the tuner on or off.
class TunerComponent : public EditorPanel
{
public:
    // The panel's picture and the captions last drawn over it.
    const PanelBackground& getBackground() const noexcept { return background; }
    static constexpr int designWidth = 1089;
    static constexpr int designHeight = 637;
    explicit TunerComponent (EditorHost& processor, const juce::String& name = "TunerView");
    ~TunerComponent() override;

    void paint (juce::Graphics& g) override;
    void refresh() override;
    void layoutComponents() override;

    // The note of a note class (0 A to 11 G#), empty outside that range.
    static juce::String noteName (int noteClass);
    // Whether the tuner hears a pitch (no input reads as frequency 0, which is not note A).
    static bool hearsPitch (const Norvex::TuningInfo& info);
    // What the note display shows: the note heard, or "-" while nothing is heard.
    static juce::String shownNote (const Norvex::TuningInfo& info);
    // The tuner's reference pitch in whole hertz, truncated.
    juce::String calibrationText() const;

    VectorSimpleTunerMeter& getMeter() noexcept { return tunerMeter; }
    NoteNameLabel& getNoteLabel() noexcept { return noteLabel; }
    juce::TextEditor& getReferenceEditor() noexcept { return referenceEditor; }
    juce::DrawableButton& getMuteButton() noexcept { return muteButton; }
    FilmStripKnob& getSensitivityKnob() noexcept { return sensitivityKnob; }

    // Set by the editor while a browser narrows the main area; read by paint and layout.
    bool compactLayout = false;

private:
    VectorSimpleTunerMeter tunerMeter { false };
    NoteNameLabel noteLabel;
    juce::TextEditor referenceEditor;
    juce::DrawableButton muteButton { "buttonMute", juce::DrawableButton::ImageFitted };
    FilmStripKnob sensitivityKnob;
    PanelBackground background;

    void storeTypedReference();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TunerComponent)
};
