#pragma once

#include "gui/controls/FilmStripButtons.h"
#include "gui/controls/FilmStripKnob.h"
#include "gui/controls/Meters.h"
#include "gui/controls/ValueLabels.h"
#include "gui/dialogs/Alerts.h"
#include "gui/dialogs/InputLevelListenerComponent.h"
#include "gui/editor/MainPanels.h"
#include "gui/editor/TransposeSettingsComponent.h"
#include "gui/editor/TunerDisplayButton.h"

class MainViewHost;
class SideViewsHost;

// The input level dialog's readings from the processor: its first input meter (after the input
// gain) and its largest input sample before the gain since the last reset.
class ProcessorInputLevels : public InputLevelSource
{
public:
    explicit ProcessorInputLevels (EditorHost& owner) : processor (owner) {}

    float getInputLevel() const noexcept override;
    float getInputPeak() const noexcept override;
    void resetInputPeak() noexcept override;

private:
    EditorHost& processor;
};

// The bar under the main area, 1093 x 104 at the Medium size. Left to right: input level with its two
// meters, transposer, gate threshold, tuner (which can show a small tuner), the view selectors STOMPS,
// AMP & CAB, EQ, EFFECTS and MIDI, the routing switch and the output level with its two meters, with
// small buttons above some columns for the input level and transpose dialogs, the mini tuner and the
// section locks. It keeps nothing of its own: each refresh reads the processor, each edit writes
// back to it (host parameters, session values or the current program's routing). It reaches the
// editor only through the processor's active editor, as the main area and side views it switches.
// Message thread only.
class FooterComponent : public EditorPanel
{
public:
    static constexpr int designWidth = 1093;
    static constexpr int designHeight = 104;

    explicit FooterComponent (EditorHost& processor, const juce::String& name = "Footer");
    ~FooterComponent() override;

    void paint (juce::Graphics&) override {}
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox*) override {}
    // A click on a view selector's caption, heard from the caption: it switches the view as the
    // selector's picture does.
    void mouseUp (const juce::MouseEvent& event) override;
    void refresh() override;
    void layoutComponents() override;
    void applyColourScheme() override;

    // Lights the selector of the view (0 to 5, 5 the tuner button) and turns the others off; the tuner
    // button shows the mini tuner when the session asks for it, except while it stands for view 5.
    void selectViewButton (int view);
    // Shows the main view in the processor's open editor, then closes the trace browser if it is open.
    static void showEditorView (EditorHost& processor, int view);
    // The open editor's main view, or 6 without an open editor.
    static int getEditorMainView (EditorHost& processor);
    // The design centre x of a column (0 INPUT … 10 OUTPUT); fractions place the small buttons.
    static int columnCentreX (float column);
    // The semitone knob's readout: "-12" to "12".
    static juce::String semitoneValueText (float position);
    // What a meter shows for a peak (already scaled to the meter's full level): lifts quiet signals.
    static float meterLevel (float peak);

    FilmStripToggleButton buttonViewStomps;
    FilmStripToggleButton buttonViewAmpCab;
    FilmStripToggleButton buttonViewEq;
    FilmStripToggleButton buttonViewEffects;
    FilmStripToggleButton buttonViewMidi;
    juce::DrawableButton buttonViewInputLevelListener { "buttonViewInputLevelListener",
                                                        juce::DrawableButton::ImageFitted };
    juce::DrawableButton buttonViewTransposeSettings { "buttonViewTransposeSettings",
                                                       juce::DrawableButton::ImageFitted };
    TunerDisplayButton buttonTuner;
    FilmStripMultiStateButton buttonRouting;
    FilmStripKnob knobInput;
    FilmStripKnob knobOutput;
    FilmStripKnob knobGate;
    FilmStripKnob knobTranspose;
    FilmStripKnob knobTransposeSemitones;
    VectorVerticalMeter meterInputLeft;
    VectorVerticalMeter meterInputRight;
    VectorVerticalMeter meterOutputLeft;
    VectorVerticalMeter meterOutputRight;
    KnobListeningValueLabel labelInputValue;
    KnobListeningValueLabel labelOutputValue;
    KnobListeningValueLabel labelGateValue;
    KnobListeningValueLabel labelTransposeValue;
    KnobListeningValueLabel labelTransposeSemitonesValue;
    ProcessorInputLevels inputLevels;
    // The dialogs' contents, each followed by its window's slot: an open window goes before its content.
    InputLevelListenerComponent inputLevelListener;
    DialogWindowHolder inputLevelListenerWindow;
    TransposeSettingsComponent transposeSettings;
    DialogWindowHolder transposeSettingsWindow;
    juce::OwnedArray<AutoResizableLabel> sectionLabels;
    juce::OwnedArray<AutoResizableLabel> routingLabels;
    juce::DrawableButton buttonLockStomps { "buttonLockStomps", juce::DrawableButton::ImageFitted };
    juce::DrawableButton buttonLockEq { "buttonLockEq", juce::DrawableButton::ImageFitted };
    juce::DrawableButton buttonLockEffects { "buttonLockEffects", juce::DrawableButton::ImageFitted };
    juce::DrawableButton buttonLockRouting { "buttonLockRouting", juce::DrawableButton::ImageFitted };
    juce::DrawableButton buttonEnableMiniTuner { "buttonEnableMiniTuner", juce::DrawableButton::ImageFitted };
    // The editor main view the selectors last followed.
    int lastSeenMainView = -1;
    // Kept by the editor's refresh: set while the Neural Tracer or the library tabs cover the main area.
    bool mainAreaCovered = false;

private:
    // The processor's open window (the editor is both faces), or nullptr without one.
    static MainViewHost* activeMainViews (EditorHost& processor);
    static SideViewsHost* activeSideViews (EditorHost& processor);
    // A view selector's click: switches its section when its view is already shown, else shows it.
    void viewSelectorClicked (int view, int sectionParameter);
    void tunerButtonClicked();
    void openDialog (DialogWindowHolder& window, const juce::String& title, juce::Component& content);
    void routingLockClicked();
    void miniTunerSwitchClicked();
    void refreshRouting();
    void refreshTuner();
    float sessionPosition (const Norvex::String& key);
    bool sessionFlag (const Norvex::String& key);
    float parameterValue (int index) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FooterComponent)
};
