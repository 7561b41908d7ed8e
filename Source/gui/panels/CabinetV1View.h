#pragma once

#include "common/core/ControlMap.h"
#include "gui/controls/FilmStripKnob.h"
#include "gui/controls/ValueLabels.h"
#include "gui/panels/CabinetMicPad.h"

#include <array>

class EditorHost;

// The single cabinet of the amplifier panel: the speaker's front with a marker where the microphone
// points (dragged over a round pad: X 41, Y 42), the microphone's side picture (dragged down for
// distance 43 and sideways for X; right-dragged for angle 44), and five knobs with readouts for
// distance, angle, resonance, high-pass and low-pass (43 to 47). A right click on the marker learns
// X or Y. Design size 1089 x 637; the pad is the circle of radius 166 around (275, 460), whole
// inside the view. The marker and the side picture tell what they do in tooltips.
class CabinetV1View : public Norvex::juce_ext::AudioApplicationEditor, public juce::TooltipClient
{
public:
    static constexpr int designWidth = 1089;
    static constexpr int designHeight = 637;
    static constexpr int xIndex = ControlMap::hostIndex ("Cab Mic X Position");
    static constexpr int yIndex = ControlMap::hostIndex ("Cab Mic Y Position");
    static constexpr int distanceIndex = ControlMap::hostIndex ("Cab Mic Z Position");
    static constexpr int angleIndex = ControlMap::hostIndex ("Cab Mic Angle");
    static constexpr CabinetMicPad::Geometry pad { 109.0f, 294.0f, 332.0f, static_cast<float> (designHeight) };
    static constexpr const char* markerTip =
        "Microphone position: drag it over the speaker; right-drag up or down to angle it, double-click to centre it. "
        "Right-click for MIDI learn.";
    static constexpr const char* sidePictureTip =
        "Microphone distance: drag it down to move the microphone away, sideways to move it across the speaker; "
        "right-drag to angle it, double-click to reset it.";

    explicit CabinetV1View (EditorHost& processor);
    ~CabinetV1View() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics&) override {}
    void refresh() override;
    void layoutComponents() override;
    // The pictures take no clicks of their own: the view tells their tooltips, by where the pointer is.
    juce::String getTooltip() override;
    juce::String tooltipAt (juce::Point<int> viewPoint) const;

    // Knobs and readouts in the order Distance, Angle, Resonance, High-pass, Low-pass.
    enum Knob
    {
        distanceKnob,
        angleKnob,
        resonanceKnob,
        highPassKnob,
        lowPassKnob,
        knobCount
    };
    FilmStripKnob& getKnob (int knob) { return *knobs[(size_t) knob]; }
    KnobListeningValueLabel& getValueLabel (int knob) { return labels[(size_t) knob]; }
    juce::ImageComponent& getSpeaker() noexcept { return speaker; }
    FilmStripKnob& getSidePicture() noexcept { return sidePicture; }
    FilmStripKnob& getMarker() noexcept { return marker; }

    // Shows the marker's learn menu; JUCE's asynchronous menu unless a test replaces it.
    CabinetMicPad::MenuPresenter showMenu = CabinetMicPad::asynchronousMenus();

private:
    std::array<std::unique_ptr<FilmStripKnob>, knobCount> knobs;
    std::array<KnobListeningValueLabel, knobCount> labels;
    juce::ImageComponent speaker;
    FilmStripKnob sidePicture;
    FilmStripKnob marker;
    bool sideDrag = false;
    bool markerDrag = false;
    bool angleDrag = false;
    bool angleChanged = false;
    float lastX = -1.0f;
    float lastY = -1.0f;
    float xAtPress = 0.0f;
    float yAtPress = 0.0f;
    float distanceAtPress = 0.0f;
    float angleAtPress = 0.0f;
    float lastDistance = -1.0f;
    EditorHost& processor;
    CabinetMicPad::DragGestures gestures { *this };

    float valueOf (int index) const;
    double ratio() const;
    void placePictures (juce::Point<float> shown, float distance);
    void rememberPress();
    void showLearnMenu();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CabinetV1View)
};
