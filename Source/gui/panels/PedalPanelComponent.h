#pragma once

#include "gui/panels/PedalPanelFrame.h"

// The skeleton every pedal panel shares: the editor base over the processor's application, the parts
// its table makes, and painting, refreshing and laying out by the frame. A panel with controls of
// its own adds them in its constructor and extends refresh and layout. Message thread.
class PedalPanel : public Norvex::juce_ext::AudioApplicationEditor
{
public:
    PedalPanel (CorvaneProfilerAudioProcessor& processor, const juce::String& componentName,
                const PedalPanelFrame::PedalTable& table)
        : AudioApplicationEditor (PedalPanelFrame::applicationOf (processor), componentName), parts (table)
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

// A pedal panel that is its table and the frame, nothing more: the compressor, the overdrives and the
// fuzz. Each pedal is one instance of this template on its own table, so each is a class of its own.
template <const PedalPanelFrame::PedalTable& (*pedalTable)()>
class PedalPanelComponent : public PedalPanel
{
public:
    PedalPanelComponent (CorvaneProfilerAudioProcessor& processor, const juce::String& componentName)
        : PedalPanel (processor, componentName, pedalTable())
    {
        PedalPanelFrame::construct (*this, parts, processor);
    }

    static const PedalPanelFrame::PedalTable& getTable() { return pedalTable(); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PedalPanelComponent)
};
