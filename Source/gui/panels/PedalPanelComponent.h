#pragma once

#include "gui/panels/PedalPanelFrame.h"

// The skeleton every pedal panel shares: the editor base over the processor's application, the parts
// its table makes, and painting, refreshing and laying out by the frame. A panel with controls of
// its own adds them in its constructor and extends refresh and layout. Message thread.
class PedalPanel : public Norvex::juce_ext::AudioApplicationEditor
{
public:
    PedalPanel (EditorHost& processor, const juce::String& componentName, const PedalPanelFrame::PedalTable& table)
        : AudioApplicationEditor (applicationOf (processor), componentName), parts (table)
    {
    }

    ~PedalPanel() override = default;

    void paint (juce::Graphics& g) override { PedalPanelFrame::paint (g, *this, parts); }
    void refresh() override { PedalPanelFrame::refresh (*this, parts); }
    void layoutComponents() override { PedalPanelFrame::layout (*this, parts); }

    PedalPanelFrame::Parts& getParts() noexcept { return parts; }

protected:
    PedalPanelFrame::Parts parts;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PedalPanel)
};

// A pedal panel that is its table and the frame, nothing more: everything a pedal shows, binds and
// stores is a row of its table, so a new pedal is a new table. Choice knobs write the program from
// the panel's slider callback. Message thread.
class ModelPedalPanel : public PedalPanel
{
public:
    ModelPedalPanel (EditorHost& processor, const juce::String& componentName, const PedalPanelFrame::PedalTable& table)
        : PedalPanel (processor, componentName, table)
    {
        PedalPanelFrame::construct (*this, parts, processor);
    }

    void sliderValueChanged (juce::Slider* slider) override
    {
        if (slider != nullptr)
            PedalPanelFrame::storeChoice (*this, parts, *slider);
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModelPedalPanel)
};

// The model pedal panel on one table, as a type of its own for the boards that hold it by member.
template <const PedalPanelFrame::PedalTable& (*pedalTable)()>
class PedalPanelComponent : public ModelPedalPanel
{
public:
    PedalPanelComponent (EditorHost& processor, const juce::String& componentName)
        : ModelPedalPanel (processor, componentName, pedalTable())
    {
    }

    static const PedalPanelFrame::PedalTable& getTable() { return pedalTable(); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PedalPanelComponent)
};
