#pragma once

#include "gui/panels/PedalModelSelector.h"
#include "gui/panels/PedalPanelComponent.h"

// The chorus pedal of the effects board: status 96, Rate 97, Depth 98, Level 99 and the assignable
// knobs 180 to 182. The model ("ChorusModel" of the program) decides which knobs show and how Rate
// reads; Juno turns the first assignable knob into a type switch.
class PedalChorusComponent : public PedalPanel
{
public:
    using ModelMapper = PedalModelMapper;

    enum Knob
    {
        rate,
        depth,
        level,
        assignable1,
        assignable2,
        assignable3
    };
    enum Caption
    {
        titleCaption,
        rateCaption,
        depthCaption,
        levelCaption,
        assignable1Caption,
        assignable2Caption,
        assignable3Caption
    };

    PedalChorusComponent (EditorHost& processor, const juce::String& componentName);
    ~PedalChorusComponent() override;

    void refresh() override;
    void layoutComponents() override;

    void layoutForCurrentModel();
    void onModelChanged();

    static const PedalPanelFrame::PedalTable& getTable();
    juce::ComboBox& getModelSelector() noexcept { return models.selector; }

private:
    PedalModelSelector models;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PedalChorusComponent)
};
