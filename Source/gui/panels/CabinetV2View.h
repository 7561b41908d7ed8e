#pragma once

#include "common/core/ControlMap.h"
#include "gui/controls/FilmStripKnob.h"
#include "gui/controls/MidiAwareButtons.h"
#include "gui/controls/ValueLabels.h"
#include "gui/panels/CabinetMicPad.h"
#include "gui/panels/ComboBoxCycleButtons.h"
#include "gui/panels/InternalCabIRComboBox.h"

#include <array>
#include <functional>
#include <memory>

class EditorHost;

// The cabinet section with two cabinets (parameters 41 to 50 and 51 to 60, balance 61). Each
// cabinet renders a built-in cabinet or an external .wav impulse response, chosen with its two
// status buttons (a lit button picks the source and switches the cabinet on; putting it out
// switches the cabinet off); it shows its speaker with a microphone marker on a round pad, five
// knobs with captions and readouts, a level slider with its readout, a phase button, and a chooser
// of the internal cabinet and one of the external file, each with arrows. The sources, cabinets and
// files are program metadata. Design size 1089 x 637.
class CabinetV2View : public Norvex::juce_ext::AudioApplicationEditor, public juce::TooltipClient
{
public:
    static constexpr int designWidth = 1089;
    static constexpr int designHeight = 637;
    static constexpr int balanceIndex = ControlMap::hostIndex ("CabsBalance");
    // The pads: X 0 to 1 over 196 units from x 160 (cabinet 1) or 735 (cabinet 2), Y from y 420: the
    // speakers (centred on (258, 518) and (833, 518)) stand whole between the choosers and the bottom edge.
    static constexpr CabinetMicPad::Geometry pads[2] { { 160.0f, 420.0f, 196.0f, static_cast<float> (designHeight) },
                                                       { 735.0f, 420.0f, 196.0f, static_cast<float> (designHeight) } };
    static constexpr int speakerCentreY = 518;
    // The design width of a knob caption.
    static constexpr int captionWidth = 76;
    static constexpr const char* markerTip =
        "Microphone position: drag it over the speaker; right-drag up or down to angle it, double-click to centre it. "
        "Right-click for MIDI learn.";

    explicit CabinetV2View (EditorHost& processor);
    ~CabinetV2View() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics&) override {}
    void buttonClicked (juce::Button* button) override;
    void refresh() override;
    void layoutComponents() override;
    void onVisibilityChanged() override;
    // The markers take no clicks of their own: the view tells their tooltip, by where the pointer is.
    juce::String getTooltip() override;
    juce::String tooltipAt (juce::Point<int> viewPoint) const;

    // Colours and theme pictures of every control for the main look-and-feel's scheme (0 dark).
    void applyColourScheme();

    // The cabinet's chooser changed: its text becomes the cabinet's internal cabinet (written only
    // when it differs), and the microphone picture follows.
    void onInternalCabinetChanged (int cabinet);
    // The external chooser of a cabinet changed: Load..., Remove, the reveal item or a listed file.
    void onExternalIRChanged (int cabinet);
    // Rebuilds a cabinet's external chooser for the path: Load..., then for an existing file its
    // folder's .wav files, Remove and the reveal item; remembers the path.
    void updateExternalIRSelector (int cabinet, const juce::String& path);
    // The marker picture of the cabinet's microphone, by the number in its internal cabinet's name.
    void updateMicrophoneImage (int cabinet);

    // The picture of the microphone named by a cabinet name.
    static const char* microphonePictureFor (const juce::String& cabinetName);
    // Whether a stored path names a network location, which the view never touches.
    static bool isNetworkPath (const juce::String& path);
    // The reveal item's text on this system.
    static juce::String revealItemText();

    // What each cabinet's controls are, for the tests and the owner.
    struct Cabinet
    {
        FilmStripKnob* knobs[5]; // Distance, Angle, Resonance, High-pass, Low-pass
        KnobListeningValueLabel* readouts[5];
        AutoResizableLabel* captions[5];
        SliderMidiAware* level;
        AutoResizableLabel* levelLabel;
        DrawableButtonMidiAware* phase;
        juce::ImageComponent* speaker;
        FilmStripKnob* marker;
        DrawableButtonMidiAware* internalStatus;
        DrawableButtonMidiAware* externalStatus;
        InternalCabIRComboBox* internalSelector;
        juce::ComboBox* externalSelector;
        ComboBoxCycleButtons* internalArrows;
        ComboBoxCycleButtons* externalArrows;
    };
    Cabinet cabinet (int index);
    SliderMidiAware& getBalanceSlider() noexcept { return balanceSlider; }
    AutoResizableLabel& getBalanceLabel (bool right) noexcept { return right ? balanceRight : balanceLeft; }
    const juce::String& getRememberedPath (int index) const noexcept { return rememberedPaths[(size_t) index]; }

    // Shows the markers' learn menus; JUCE's asynchronous menu unless a test replaces it.
    CabinetMicPad::MenuPresenter showMenu = CabinetMicPad::asynchronousMenus();
    // Asks for a .wav file to load (an invalid file when cancelled); a modal chooser by default.
    std::function<juce::File()> chooseImpulseResponse;
    // Shows a file in the system's file browser; the desktop opener by default.
    std::function<void (const juce::File&)> revealFile;
    // Tells the user why a chosen response was not loaded; JUCE's asynchronous message box unless a
    // test replaces it.
    std::function<void (const juce::String& title, const juce::String& message)> showRefusal;

private:
    std::array<std::unique_ptr<FilmStripKnob>, 10> knobs;
    juce::OwnedArray<AutoResizableLabel> captions;
    std::array<KnobListeningValueLabel, 10> readouts;
    SliderMidiAware levelSlider1 { juce::Slider::LinearVertical, {} };
    SliderMidiAware levelSlider2 { juce::Slider::LinearVertical, {} };
    SliderMidiAware balanceSlider { juce::Slider::LinearVertical, {} };
    AutoResizableLabel levelLabels[2];
    AutoResizableLabel balanceLeft;
    AutoResizableLabel balanceRight;
    DrawableButtonMidiAware phaseButton1 { "buttonPhase", juce::DrawableButton::ImageOnButtonBackground };
    DrawableButtonMidiAware phaseButton2 { "buttonPhase2", juce::DrawableButton::ImageOnButtonBackground };
    juce::ImageComponent speakers[2];
    std::array<std::unique_ptr<FilmStripKnob>, 2> markers;

    struct PadState
    {
        bool positionDrag = false;
        bool angleDrag = false;
        bool angleChanged = false;
        float lastX = -1.0f;
        float lastY = -1.0f;
        float angleAtPress = 0.0f;
        float lastDistance = -1.0f;
    };
    PadState padStates[2];

    EditorHost& processor;
    DrawableButtonMidiAware internalStatus1 { "buttonInternalIRStatus", juce::DrawableButton::ImageOnButtonBackground };
    DrawableButtonMidiAware externalStatus1 { "buttonExternalIRStatus", juce::DrawableButton::ImageOnButtonBackground };
    DrawableButtonMidiAware internalStatus2 { "buttonInternalIRStatus2",
                                              juce::DrawableButton::ImageOnButtonBackground };
    DrawableButtonMidiAware externalStatus2 { "buttonExternalIRStatus2",
                                              juce::DrawableButton::ImageOnButtonBackground };
    InternalCabIRComboBox internalSelectors[2];
    juce::ComboBox externalSelectors[2];
    ComboBoxCycleButtons internalArrows1 { internalSelectors[0] };
    ComboBoxCycleButtons externalArrows1 { externalSelectors[0] };
    ComboBoxCycleButtons internalArrows2 { internalSelectors[1] };
    ComboBoxCycleButtons externalArrows2 { externalSelectors[1] };
    std::array<juce::String, 2> rememberedPaths;
    // The text each internal chooser last settled on: while it shows another, its change is pending.
    std::array<juce::String, 2> settledCabinets;
    CabinetMicPad::DragGestures gestures { *this };

    float valueOf (int index) const;
    double ratio() const;
    juce::String metadataText (const char* key) const;
    // Stores the entry; a refused one is left as it was and its reason shown.
    void writeMetadata (const char* key, const juce::String& text);
    void placeMarker (int index, bool remember);
    void onStatusClicked (int index, bool internal);
    void showLearnMenu (int index);
    int markerUnder (juce::Point<int> at) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CabinetV2View)
};
