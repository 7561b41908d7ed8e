#pragma once

#include "common/core/ControlMap.h"
#include "gui/controls/FilmStripKnob.h"
#include "gui/controls/MidiAwareButtons.h"
#include "gui/controls/ValueLabels.h"
#include "gui/editor/MainPanels.h"
#include "gui/editor/PanelBackground.h"
#include "gui/panels/CabinetV1View.h"
#include "gui/panels/CabinetV2View.h"

#include <array>
#include <memory>

// The amplifier and cabinet view (view 1): ten amplifier knobs (parameters 30 to 39) with readouts,
// the traced amplifier's power button (40) and the name of its trace on a button that opens the
// trace browser, above the single-cabinet view, or the dual-cabinet view while a traced amplifier
// without its own cabinet plays. The background tells the circuit model, a trace with its cabinet
// and a trace of the amplifier alone apart, in the dark and light schemes.
class AmplifierComponent : public EditorPanel
{
public:
    // The panel's picture and the captions last drawn over it.
    const PanelBackground& getBackground() const noexcept { return background; }
    static constexpr int designWidth = 1089;
    static constexpr int designHeight = 637;
    static constexpr int knobCount = 10;
    static constexpr int statusIndex = ControlMap::hostIndex ("AmpStatus");

    // One knob in binding order: picture, parameter, design centre and scale, double-click value
    // and readout (unit, decimals, range).
    struct KnobPlace
    {
        const char* image;
        int parameter;
        int x;
        int y;
        float scale;
        double doubleClickValue;
        const char* unit;
        float maximum;
    };
    static const std::array<KnobPlace, knobCount>& getKnobPlaces();
    // Knobs by their place in getKnobPlaces.
    enum Knob
    {
        gainKnob,
        bassKnob,
        midsKnob,
        trebleKnob,
        masterKnob,
        resonanceKnob,
        presenceKnob,
        levelKnob,
        biasKnob,
        sagKnob
    };

    explicit AmplifierComponent (EditorHost& processor, const juce::String& name = "AmpView");
    ~AmplifierComponent() override;

    void paint (juce::Graphics& g) override;
    // Opens the trace browser on the amplifier's trace (the trace name button only).
    void buttonClicked (juce::Button* button) override;
    void refresh() override;
    void layoutComponents() override;
    void onVisibilityChanged() override;
    void applyColourScheme() override;

    // The background for the current amplifier and scheme.
    juce::String backgroundName() const;

    FilmStripKnob& getKnob (int k) noexcept { return *knobs[(size_t) k]; }
    KnobListeningValueLabel& getValueLabel (int k) noexcept { return labels[(size_t) k]; }
    DrawableButtonMidiAware& getPowerButton() noexcept { return powerButton; }
    juce::TextButton& getTraceNameButton() noexcept { return traceNameButton; }
    CabinetV1View& getSingleCabinetView() noexcept { return singleCabinet; }
    CabinetV2View& getDualCabinetView() noexcept { return dualCabinet; }

private:
    std::array<std::unique_ptr<FilmStripKnob>, knobCount> knobs;
    std::array<KnobListeningValueLabel, knobCount> labels;
    DrawableButtonMidiAware powerButton { "buttonNeuralTracerAmpStatus",
                                          juce::DrawableButton::ImageOnButtonBackground };
    juce::TextButton traceNameButton;
    CabinetV1View singleCabinet;
    CabinetV2View dualCabinet;
    PanelBackground background;

    bool ampIsTrace() const;
    float valueOf (int index) const;
    void openTraceBrowser();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AmplifierComponent)
};
