#pragma once

#include "common/core/ControlMap.h"
#include "gui/controls/ImageSliders.h"
#include "gui/panels/PedalPanelFrame.h"

#include <array>
#include <memory>

// The six-band graphic equaliser of the stomp board: status 116 and the band levels 117 to 122 on
// vertical faders, each with its readout (-18 to 18 dB) at the top of the pedal.
class PedalGraphicEqComponent : public Norvex::juce_ext::AudioApplicationEditor
{
public:
    static constexpr int bandCount = 6;
    static constexpr int firstBandIndex = ControlMap::hostIndex ("Boost2 Band1 Level");

    PedalGraphicEqComponent (EditorHost& processor, const juce::String& componentName);
    ~PedalGraphicEqComponent() override;

    void paint (juce::Graphics& g) override;
    void refresh() override;
    void layoutComponents() override;

    // Picture, footswitch and lamp; the faders are the panel's own.
    static const PedalPanelFrame::PedalTable& getTable();
    PedalPanelFrame::Parts& getParts() noexcept { return parts; }
    ImageSlider& getFader (int band) { return *faders[(size_t) band]; }
    KnobListeningValueLabel& getFaderLabel (int band) { return faderLabels[(size_t) band]; }

private:
    PedalPanelFrame::Parts parts;
    std::array<std::unique_ptr<ImageSlider>, bandCount> faders;
    std::array<KnobListeningValueLabel, bandCount> faderLabels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PedalGraphicEqComponent)
};
