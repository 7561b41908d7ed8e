#pragma once

#include "gui/controls/FilmStripKnob.h"
#include "gui/controls/ValueLabels.h"
#include "gui/tracer/NeuralTracerPageBase.h"

#include <array>
#include <functional>

class TraceLibrary;

namespace Norvex
{
class Program;
}

// The trace settings page: the tone stack whose behaviour the trace's tone controls take on, eight
// amplifier knobs (five for a stomp trace), and for traces with a cabinet five cabinet knobs and a
// microphone pad. It keeps no values of its own: every control writes the traced program at once and
// the tracing manager passes the change on to the preview player; the refresh tick shows the program
// again. "Match Settings To Trace" and every tone-stack choice ask the host to run the match job.
// Designed at 1089 x 517. Message thread only.
class NeuralTracerPageSettingsComponent : public NeuralTracerPageBase
{
public:
    // The trace parameters the microphone pad moves.
    enum MicrophoneParameter
    {
        microphoneXIndex = 8,
        microphoneYIndex = 9,
        microphoneDistanceIndex = 10,
        microphoneAngleIndex = 11
    };

    // One sub-menu of the tone-stack list: a brand and its models' identifiers in menu order.
    struct ToneStackBrand
    {
        const char* name;
        std::array<const char*, 3> models; // unused places are null
    };
    static constexpr int brandCount = 22;
    static const ToneStackBrand toneStackBrands[brandCount];

    // The knobs in construction order (bass, middle, treble, gain, master, presence, resonance, level,
    // then distance, angle, resonance, high-pass and low-pass of the cabinet), with the trace
    // parameter each one writes.
    static constexpr int toneKnobCount = 8;
    static constexpr int knobCount = 13;
    static const int knobParameters[knobCount];

    NeuralTracerPageSettingsComponent (EditorHost& processor, DisplayMode mode);
    ~NeuralTracerPageSettingsComponent() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    // Pushes the traced program into the knobs, the tone controls' enablement, the microphone and the
    // title. Moves the microphone controls only when what they show changed.
    void refresh() override;
    void layoutComponents() override;
    void onVisibilityChanged() override;
    bool canProceed() override { return true; }
    // Turns the preview player's raw-trace listening off.
    void resetPage() override;

    // Shows, hides and places the controls for the stored "TraceType".
    void layoutForTraceType();
    // Fills the tone-stack box with the generic model and the brands of the trace's kind (amplifier
    // or stomp); unless forced, only when the kind differs from the one it holds.
    void buildToneStackList (bool force);

    // The knob at its construction-order position (see knobParameters).
    FilmStripKnob& knobAt (int position);

    juce::ImageComponent backgroundImage;
    AutoResizableLabel titleLabel;
    AutoResizableLabel amplifierLabel;
    AutoResizableLabel toneStackLabel;
    AutoResizableLabel cabinetLabel;
    juce::ComboBox toneStackComboBox;
    FilmStripKnob bassKnob, middleKnob, trebleKnob, gainKnob, masterKnob, presenceKnob, resonanceKnob, levelKnob;
    FilmStripKnob cabDistanceKnob, cabAngleKnob, cabResonanceKnob, cabHighPassKnob, cabLowPassKnob;
    FilmStripKnob microphoneKnob;
    FilmStripKnob microphonePointerKnob;

    // The microphone pad: which drag runs, the trace's X, Y, distance and angle at its press, and where
    // the controls were last placed (-1 at first, so the first refresh always places them).
    bool isDraggingMicrophone = false;
    bool isDraggingPointer = false;
    bool isDraggingAngle = false;
    std::array<float, 4> valuesAtPress {};
    juce::Point<float> lastPointerPosition { -1.0f, -1.0f };
    float lastDistance = -1.0f;

    std::array<KnobListeningValueLabel, knobCount> valueLabels;
    std::array<AutoResizableLabel, toneKnobCount> captionLabels;
    juce::TextButton matchButton;
    juce::DrawableButton matchInfoButton { "buttonMatchInfo", juce::DrawableButton::ImageFitted };
    std::function<void (const juce::String& title)> runMatchJob;
    AutoResizableLabel trademarkLabel;
    // The trace kind the tone-stack box was last filled for: 0 amplifier, 1 stomp.
    int toneStackListKind = 0;

private:
    TraceLibrary& traceManager;
    Norvex::Program& tracedProgram;

    // The stored "TraceType", empty when missing.
    juce::String storedTraceType() const;
    bool isStompTrace() const { return storedTraceType() == "Stomp"; }
    // The parameter as the controls show it: within 0 … 1, a value that is not finite as `fallback`.
    float shownValue (int index, float fallback) const;
    // Stores the value into the traced program (marking it modified when it differs) and tells the
    // tracing manager, whether or not it differed.
    void writeParameter (int index, float value);
    void chooseToneStack();
    void showMatchHelp();
    void rememberPress();
    double ratio() const;
};
