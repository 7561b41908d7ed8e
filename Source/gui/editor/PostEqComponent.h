#pragma once

#include "common/core/ControlMap.h"
#include "framework/program/ParameterTextToValueMapper.h"
#include "gui/controls/FilmStripButtons.h"
#include "gui/controls/FilmStripKnob.h"
#include "gui/controls/ValueLabels.h"
#include "gui/editor/MainPanels.h"
#include "gui/editor/PanelBackground.h"

#include <array>

// The post equaliser (view 2): thirteen knobs over parameters 62 to 74 in two rows and the on/off
// switch of parameter 9, over a picture that itself shows whether the equaliser is on. Compact
// while a browser narrows the main area: the rows move up and only the picture's middle half shows.
class PostEqComponent : public EditorPanel
{
public:
    // The panel's picture and the captions last drawn over it.
    const PanelBackground& getBackground() const noexcept { return background; }
    static constexpr int knobCount = 13;
    static constexpr int statusIndex = ControlMap::hostIndex ("PostEq Status");

    // One knob: its parameter, design column and row (0 upper, 1 lower), readout mapper.
    struct KnobPlace
    {
        int parameter;
        int x;
        int row;
        int decimals;
        const char* unit;
        float minimum;
        float maximum;
    };
    static const std::array<KnobPlace, knobCount>& getKnobPlaces();

    explicit PostEqComponent (EditorHost& processor, const juce::String& name = "PostEqView");
    ~PostEqComponent() override;

    void paint (juce::Graphics& g) override;
    void refresh() override;
    void layoutComponents() override;

    // Attaches the readout, binds the knob, adds the hidden readout and makes the knob learnable.
    void bindKnob (FilmStripKnob& knob, int parameterIndex, KnobListeningValueLabel& label,
                   const Norvex::ParameterTextToValueMapper& mapper);

    FilmStripKnob& getKnob (size_t k) noexcept { return *knobs[k]; }
    KnobListeningValueLabel& getValueLabel (size_t k) noexcept { return labels[k]; }
    FilmStripToggleButton& getSwitch() noexcept { return onOffSwitch; }

    // Set by the editor while a browser narrows the main area; read by paint and layout.
    bool compactLayout = false;

    // The row centres of the current layout.
    int rowY (int row) const noexcept;

private:
    std::array<std::unique_ptr<FilmStripKnob>, knobCount> knobs;
    FilmStripToggleButton onOffSwitch;
    std::array<KnobListeningValueLabel, knobCount> labels;

    PanelBackground background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PostEqComponent)
};
