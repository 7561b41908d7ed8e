#pragma once

#include "gui/panels/PedalPanelFrame.h"

// A pedal panel that is its table and the frame, nothing more: the compressor, the overdrives and the
// fuzz. Each pedal is one instance of this template on its own table, so each is a class of its own
// deriving directly from the editor base.
template <const PedalPanelFrame::PedalTable& (*pedalTable)()>
class PedalPanelComponent : public Norvex::juce_ext::AudioApplicationEditor
{
public:
    PedalPanelComponent (CorvaneProfilerAudioProcessor& processor, const juce::String& componentName)
        : AudioApplicationEditor (PedalPanelFrame::applicationOf (processor), componentName), parts (pedalTable())
    {
        PedalPanelFrame::construct (*this, parts, processor);
    }

    ~PedalPanelComponent() override = default;

    void paint (juce::Graphics& g) override { PedalPanelFrame::paint (g, *this, parts); }
    void refresh() override { PedalPanelFrame::refresh (*this, parts); }
    void layoutComponents() override { PedalPanelFrame::layout (*this, parts); }

    static const PedalPanelFrame::PedalTable& getTable() { return pedalTable(); }
    PedalPanelFrame::Parts& getParts() noexcept { return parts; }

private:
    PedalPanelFrame::Parts parts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PedalPanelComponent)
};
